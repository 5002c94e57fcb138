#pragma once
// The game on its title menu with the level sets up, as the program starts it, its own set in a
// data directory of the test's; and the small files the level-set tests write.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/level_sets.h"
#include "editor/editor_window.h"
#include "frontend/set_list.h"
#include "harness.h"
#include "key_presses.h"
#include "platform/settings_file.h"

namespace sets_game {

namespace fs = std::filesystem;
using plat::Key;
using plat::KeyPress;
constexpr std::size_t kRec = sizeof(LevelRecord);

using keypress::chr;
using keypress::key;
using keypress::pad;

inline std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A level with one brick of `kind` at (c, r).
inline std::string levelWith(int c, int r, int kind) {
    LevelRecord rec{};
    rec.brickKind[c][r] = kind;
    rec.brickHits[c][r] = 1;
    rec.brickScore[c][r][6] = 1;
    return std::string(reinterpret_cast<const char*>(&rec), kRec);
}

// A table with `best` at the top, its name in glyphs.
inline std::string tableWith(std::int64_t best) {
    HighScoreRecord t{};
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) t.names[e][k] = 37;
    for (int d = 7; d >= 0; --d, best /= 10) t.scores[0][d] = static_cast<std::int32_t>(best % 10);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

inline std::int64_t bestShown() {
    std::int64_t n = 0;
    for (const std::int32_t d : gs.highScoreTable.scores[0]) n = n * 10 + d;
    return n;
}

inline int differing(const Bitmap& a, const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The game on its title menu with the level sets up, its own set in a data directory of the test's.
struct Game : Harness {
    std::string said;
    fs::path sets() const { return userDir() / "sets"; }
    void begin(int w = 1024, int h = 768) {
        const fs::path dir = userDir() / "gamedata";
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(testDataDir())) {
            const fs::path to = dir / entry.path().filename();
            if (entry.path().filename() == "levels.dat") fs::copy_file(entry.path(), to);
            else fs::create_directory_symlink(entry.path(), to);
        }
        setDataDir(dir);
        levelSets = true;
        ::testing::internal::CaptureStderr();
        startOnMenu(w, h);
        said = ::testing::internal::GetCapturedStderr();
    }
    void gameKey(const KeyPress& k) {
        form().keyDown(k);
        plat::app().processPending();
    }
    std::optional<std::string> savedSet() const {
        return plat::SettingsText::parse(bytesOf(configDir() / "settings.ini")).get("set");
    }
    int indexOf(const std::string& name) const {
        const SetListView* v = setListView();
        for (size_t i = 0; v && i < v->sets.size(); ++i)
            if (v->sets[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The middle of the row of set `i` as the list shows it now.
    plat::Rect rowOf(int i) const {
        const SetListView* v = setListView();
        const SetListLayout l = setListLayout(gs.W, gs.H, v->sets, v->first, v->message, v->refused);
        for (const SetListRow& r : l.rows)
            if (r.set == i) return r.box;
        return {};
    }
    std::string shownText() const {
        const SetListView* v = setListView();
        std::string s;
        for (const HelpItem& item : setListLayout(gs.W, gs.H, v->sets, v->first, v->message, v->refused).items)
            s += item.text + "|";
        return s;
    }
    // The editor, made here when the harness made none, and its input.
    std::unique_ptr<EditorWindow> ownEditor;
    EditorWindow& editor() {
        if (!gs.Form2) ownEditor = std::make_unique<EditorWindow>();
        return *gs.Form2;
    }
    void openEditor() {
        editor();
        showEditor();
        plat::app().processPending();
    }
    void editorKey(const KeyPress& k) {
        editor().keyDown(k);
        plat::app().processPending();
    }
    void press(const plat::Control& c) { clickOn(editor(), c); }
    // A click on cell (c, r) of the editor's grid with the palette's kind.
    void paint(int c, int r) { clickOn(editor(), c * 40 + 13, r * 20 + 7); }
    ~Game() { ownEditor.reset(); }
    std::string drop(const fs::path& file) {
        ::testing::internal::CaptureStderr();
        form().fileDropped(file.string());
        plat::app().processPending();
        return ::testing::internal::GetCapturedStderr();
    }
};

}  // namespace sets_game
