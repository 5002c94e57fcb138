// Level sets: their names, making, copying, renaming and deleting them, the list, the chosen set
// that play, the demo and the editor follow, a table per set, the move of an earlier version's
// levels.dat, importing and exporting, bad files, two copies of the game and a full disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/level_sets.h"
#include "core/settings.h"
#include "editor/editor_window.h"
#include "fake_disk.h"
#include "frontend/highscores.h"
#include "frontend/name_entry.h"
#include "harness.h"
#include "platform/level_sets.h"
#include "platform/paths.h"
#include "platform/settings_file.h"
#include "playfield/level.h"
#include "shell/level_reset.h"

namespace {

namespace fs = std::filesystem;
// The size of one level in a file, 10280 bytes: 13 columns of 25 kinds (1300 bytes), as many hits
// (1300) and 12 x 20 cells of 8 points digits (7680), with 4 bytes for each number.
constexpr std::size_t kRec = sizeof(LevelRecord);

// Gives an empty string for a file that cannot be opened, just as for an empty one.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes missing parent directories and replaces a file that is there. The stream is a temporary,
// so the bytes are flushed and the file closed when the function returns.
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A cell of a level by column and row, both counted from 0, with what it holds. The messages under
// test count columns and rows from 1.
struct Brick {
    int c, r, kind, hits, points;
};

// Builds a level that is zero everywhere except in the given cells, so a test can tell levels
// apart by a single brick.
LevelRecord levelWith(std::initializer_list<Brick> bricks) {
    LevelRecord rec{};
    for (const Brick& b : bricks) {
        rec.brickKind[b.c][b.r] = b.kind;
        rec.brickHits[b.c][b.r] = b.hits;
        // The points array covers only the 12 x 20 field, while kinds and hits have 13 columns of
        // 25 rows, hence the guard. Digits run from the highest at index 0 to the units at index
        // 7: 100 points set index 5 to 1 and leave the rest at 0.
        if (b.c < 12 && b.r < 20)
            for (int d = 7, p = b.points; d >= 0; --d, p /= 10) rec.brickScore[b.c][b.r][d] = p % 10;
    }
    return rec;
}

// The overload for records joins their memory as it stands, which is also the layout of a levels
// file: no header and no separator.
std::string bytesOf(const std::vector<LevelRecord>& levels) {
    return std::string(reinterpret_cast<const char*>(levels.data()), levels.size() * kRec);
}

// Takes level n, counted from 0, out of a file's bytes. The string must hold at least (n + 1) *
// kRec bytes, as nothing is checked here. memcpy is used because a string's buffer need not be
// aligned for a LevelRecord.
LevelRecord recordOf(const std::string& bytes, std::size_t n = 0) {
    LevelRecord rec{};
    std::memcpy(&rec, bytes.data() + n * kRec, kRec);
    return rec;
}

// The record's arrays fill its 10280 bytes without padding, so comparing raw memory compares
// exactly the values.
bool same(const LevelRecord& a, const LevelRecord& b) { return std::memcmp(&a, &b, kRec) == 0; }

// Counts line ends, so a result of 1 also needs the message to end in a newline if it is a single
// line.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// The files of a directory, sorted: what an operation left behind.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    // The error_code overloads keep a missing directory from throwing: it simply gives an empty
    // list, which tests rely on before any set has been made.
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting lets a test compare the list with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// The game's data with a levels.dat of its own: the game's own set is never to be written, and a
// test that found it written must not have spoilt the build's copy for every test after it.
fs::path privateData(Harness& h) {
    // May be called more than once for a harness: useDirs and Game::begin both do. The second call
    // finds the directory and returns, so changes made to the copy in between are not covered up.
    const fs::path dir = h.userDir() / "gamedata";
    if (fs::exists(dir)) return dir;
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(testDataDir())) {
        const fs::path to = dir / entry.path().filename();
        // Only levels.dat is copied, since only that file is at risk of being written; the other
        // entries are links into the build's data.
        if (entry.path().filename() == "levels.dat") fs::copy_file(entry.path(), to);
        else fs::create_directory_symlink(entry.path(), to);
    }
    h.setDataDir(dir);
    return dir;
}

// The directories as the program sets them, for what needs no window.
void useDirs(Harness& h) {
    // The directories are set before loadSettings reads settings from them. A test that wants its
    // own settings.ini taken in must therefore write it before this call, or load the settings
    // again.
    plat::setDataDir(privateData(h).string());
    plat::setUserDir(h.userDir().string());
    plat::setConfigDir(h.configDir().string());
    loadSettings();
}

// Only names the directory. Until writeBytes or the code under test creates it, it does not exist.
fs::path setsDir(const Harness& h) { return h.userDir() / "sets"; }
fs::path settingsFile(const Harness& h) { return h.configDir() / "settings.ini"; }

void putSettings(const Harness& h, const std::string& text) { writeBytes(settingsFile(h), text); }

// Reads the saved choice back from disk with the game's own parser, so it shows what the next
// start would find and not what is held in memory.
std::optional<std::string> savedSet(const Harness& h) {
    return plat::SettingsText::parse(bytesOf(settingsFile(h))).get("set");
}

// What startLevelSets says, with the directories set as the program sets them.
std::string startSets(const std::string& levelsOption = "") {
    char* text = nullptr;
    std::size_t size = 0;
    // The memory stream sets text and size only when it is flushed or closed, so the string is
    // built after fclose. The buffer then belongs to the caller, who frees it.
    std::FILE* out = open_memstream(&text, &size);
    startLevelSets(levelsOption, out);
    std::fclose(out);
    std::string said(text, size);
    std::free(text);
    return said;
}

std::vector<std::string> setNames() {
    std::vector<std::string> names;
    for (const LevelSet& s : levelSets()) names.push_back(s.name);
    return names;
}

// Read once from the build's data directory and not from a harness's private copy, so comparing
// the private copy with it reveals a write to the game's own set.
const std::string& shipped() {
    static const std::string bytes = bytesOf(testDataDir() / "levels.dat");
    return bytes;
}

// A high-score table with one entry, `best`, at the top.
std::string tableWith(const char* name, std::int64_t best) {
    // The name must be exactly eight characters, capitals or spaces, padded at the end. Letters
    // are stored as 11 for A onwards and a space as 10, so "BOB     " begins 12, 25, 12, 10. The
    // other seven entries have names filled with 37 and scores of zero.
    HighScoreRecord t{};
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) t.names[e][k] = 37;
    for (int k = 0; k < 8; ++k) t.names[0][k] = name[k] == ' ' ? 10 : name[k] - 'A' + 11;
    // Digits are stored highest first: 120450 becomes 0, 0, 1, 2, 0, 4, 5, 0.
    for (int d = 7; d >= 0; --d, best /= 10) t.scores[0][d] = static_cast<std::int32_t>(best % 10);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

TEST(LevelSetNames, WhatAPlayerTypesIsTakenOrRefusedWithOneReason) {
    // refused is a fragment of the expected reason. It is looked for twice: in what setNameProblem
    // returns and in the message of newLevelSet, so both must refuse for the same cause.
    struct Case {
        std::string name;
        const char* refused;  // nullptr: taken
    };
    const Case cases[] = {
        {"three", nullptr},
        {"Über Level 3 — (hard)", nullptr},
        {std::string(40, 'x'), nullptr},
        {[] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\xc3\xa9";
             return s;
         }(),
         nullptr},  // 40 characters of two bytes each
        {"a\\b#c=d", nullptr},
        {"", "it is empty"},
        {std::string(41, 'x'), "longer than 40 characters"},
        {"a/b", "slash"},
        {"../../etc/passwd", "full stop"},
        {".", "full stop"},
        {"..", "full stop"},
        {".hidden", "full stop"},
        {" three", "space"},
        {"three ", "space"},
        {"tab\there", "control character"},
        {"two\nlines", "control character"},
        {std::string("nul\0byte", 8), "control character"},
        {"del\x7f", "control character"},
        {"c1\xc2\x85", "control character"},
        {"right\xe2\x80\xaeto left", "control character"},
        {"\xff\xfe", "not UTF-8"},
        {"over\xc0\xaflong", "not UTF-8"},  // an overlong slash
        {"cut\xe2\x80", "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = plat::setNameProblem(c.name);
        if (!c.refused) {
            EXPECT_EQ(why, "");
            continue;
        }
        EXPECT_NE(why.find(c.refused), std::string::npos) << why;
        // Refused when a set is made of it: one line, and nothing on disk.
        Harness h;
        // Only refused names get this far. Each has a fresh harness, so the count of player sets
        // below starts from none.
        useDirs(h);
        std::string message;
        EXPECT_FALSE(newLevelSet(c.name, &message));
        EXPECT_NE(message.find(c.refused), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // Even the name of 41 characters, if it is quoted, has to leave the message short.
        EXPECT_LT(message.size(), 200u);
        EXPECT_EQ(plat::playerSets().size(), 0u);
    }
}

TEST(LevelSets, NewCopyRenameAndDeleteKeepEveryLevelAndRefuseWhatWouldClash) {
    Harness h;
    useDirs(h);
    std::string m;
    // New: an empty set; a name taken, also but for case, or the game's own, is refused.
    ASSERT_TRUE(newLevelSet("three", &m)) << m;
    EXPECT_EQ(m, "made the level set \"three\"");
    // A new set is a file of no bytes, that is, of no levels; there is no placeholder level in it.
    EXPECT_EQ(bytesOf(setsDir(h) / "three.dat"), "");
    // Names clash without regard to case, and the game's own name is reserved even though it has
    // no file in the sets directory.
    for (const char* taken : {"three", "THREE", "Zorblix", "zorblix"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(newLevelSet(taken, &m));
        EXPECT_NE(m.find("no level set made"), std::string::npos) << m;
    }
    // Copy: byte for byte, from the game's own set or a player's.
    ASSERT_TRUE(copyLevelSet("Zorblix", "mine", &m)) << m;
    EXPECT_EQ(bytesOf(setsDir(h) / "mine.dat"), shipped());
    // Refused because "Three" differs from the existing "three" only in case.
    EXPECT_FALSE(copyLevelSet("mine", "Three", &m));
    EXPECT_FALSE(copyLevelSet("nothing", "four", &m));
    EXPECT_NE(m.find("there is no level set \"nothing\""), std::string::npos) << m;
    EXPECT_EQ(setNames(), (std::vector<std::string>{"Zorblix", "mine", "three"}));

    // Rename: levels and table go together; the game's own keeps its name; a taken name is refused,
    // a change of case alone is not.
    writeBytes(setsDir(h) / "mine.scores", tableWith("ANNA    ", 1234));
    // The .dat and the .scores file have to move as a pair, or the set would lose its table under
    // the new name.
    ASSERT_TRUE(renameLevelSet("mine", "yours", &m)) << m;
    EXPECT_EQ(bytesOf(setsDir(h) / "yours.dat"), shipped());
    EXPECT_EQ(bytesOf(setsDir(h) / "yours.scores"), tableWith("ANNA    ", 1234));
    EXPECT_FALSE(fs::exists(setsDir(h) / "mine.dat"));
    EXPECT_FALSE(renameLevelSet("yours", "three", &m));
    // The target name "mine" is free again after the rename above, so the refusal can only come
    // from the source being the game's own set.
    EXPECT_FALSE(renameLevelSet("Zorblix", "mine", &m));
    EXPECT_FALSE(renameLevelSet("yours", "a/b", &m));
    // The name found to be taken here is the set's own, so a plain check for clashes would wrongly
    // refuse this.
    ASSERT_TRUE(renameLevelSet("yours", "Yours", &m)) << m;
    EXPECT_TRUE(fs::exists(setsDir(h) / "Yours.dat"));

    // Delete: to a backup, never destroyed; a second delete of the same name keeps both.
    ASSERT_TRUE(deleteLevelSet("Yours", &m)) << m;
    EXPECT_NE(m.find((setsDir(h) / "Yours.dat.bak").string()), std::string::npos) << m;
    EXPECT_EQ(bytesOf(setsDir(h) / "Yours.dat.bak"), shipped());
    EXPECT_EQ(bytesOf(setsDir(h) / "Yours.scores.bak"), tableWith("ANNA    ", 1234));
    ASSERT_TRUE(newLevelSet("Yours", &m)) << m;
    // Different content from the first "Yours", so that the two backups can be told apart below.
    writeBytes(setsDir(h) / "Yours.dat", bytesOf({levelWith({{1, 1, 2, 2, 100}})}));
    // The set is found in spite of the small y, and its backup keeps the spelling of the file. As
    // Yours.dat.bak is taken, this one goes to Yours.dat.bak.1.
    ASSERT_TRUE(deleteLevelSet("yours", &m)) << m;
    EXPECT_EQ(bytesOf(setsDir(h) / "Yours.dat.bak"), shipped());
    EXPECT_EQ(bytesOf(setsDir(h) / "Yours.dat.bak.1"), bytesOf({levelWith({{1, 1, 2, 2, 100}})}));
    EXPECT_FALSE(deleteLevelSet("Zorblix", &m));
    EXPECT_FALSE(deleteLevelSet("Yours", &m));
    // m holds the message of the last call, the delete of a set that is already gone.
    EXPECT_NE(m.find("there is no set"), std::string::npos) << m;
    EXPECT_EQ(setNames(), (std::vector<std::string>{"Zorblix", "three"}));
    // Nothing a step made is left half way.
    for (const std::string& f : filesIn(setsDir(h))) EXPECT_EQ(f.find(".new-"), std::string::npos) << f;
}

TEST(LevelSets, TheListGivesEachSetsLevelsAndBestScoreAndLeavesOtherFilesOut) {
    Harness h;
    useDirs(h);
    writeBytes(h.userDir() / "highscores.dat", tableWith("ZORBLIX ", 120450));
    // The four bytes after the third level make no whole level, so the count stays at 3.
    writeBytes(setsDir(h) / "b three.dat", bytesOf({LevelRecord{}, LevelRecord{}, LevelRecord{}}) + "junk");
    writeBytes(setsDir(h) / "b three.scores", tableWith("BOB     ", 51230));
    writeBytes(setsDir(h) / "A one.dat", bytesOf({LevelRecord{}}));
    // Opening a FIFO to read waits for a writer, so a list that opened it like a plain file would
    // hang here. It has to appear as a set with a problem instead.
    ASSERT_EQ(mkfifo((setsDir(h) / "fifo.dat").c_str(), 0644), 0);
    fs::create_directories(setsDir(h) / "folder.dat");
    // Each of these is left out for a reason of its own: another extension, a backup, a half-made
    // file, a hidden name, the reserved name in two spellings, and the lock.
    for (const char* other :
         {"notes.txt", "b three.dat.bak", "b three.dat.new-12", ".hidden.dat", "Zorblix.dat", "ZORBLIX.dat", ".lock"})
        writeBytes(setsDir(h) / other, "x");
    std::string m;
    ASSERT_TRUE(chooseLevelSet("b three", &m)) << m;

    // levels is -1 when the file cannot be read as a set; best is 0 without a table of scores.
    struct Want {
        std::string name;
        std::int64_t levels, best;
        bool readOnly, chosen, readable;
    };
    const std::vector<Want> want = {
        {"Zorblix", 40, 120450, true, false, true}, {"A one", 1, 0, false, false, true},
        {"b three", 3, 51230, false, true, true},   {"fifo", -1, 0, false, false, false},
        {"folder", -1, 0, false, false, false},
    };
    const std::vector<LevelSet> sets = levelSets();
    // Stops the test on a wrong count, as the loop indexes both vectors by the same i.
    ASSERT_EQ(sets.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(sets[i].name, want[i].name);
        EXPECT_EQ(sets[i].levels, want[i].levels);
        EXPECT_EQ(sets[i].best, want[i].best);
        EXPECT_EQ(sets[i].readOnly, want[i].readOnly);
        EXPECT_EQ(sets[i].chosen, want[i].chosen);
        EXPECT_EQ(sets[i].problem.empty(), want[i].readable) << sets[i].problem;
    }
}

// The game started on the title menu with the level sets up, as the program starts it.
struct Game : Harness {
    // What the start wrote to stderr, kept apart so that later captures hold only the output of
    // the step under test.
    std::string said;
    // Holds an editor window only when the start left gs.Form2 empty; editorWindow() dereferences
    // that pointer without a check.
    std::unique_ptr<EditorWindow> own;
    // Separate from construction so that a test can first put sets, tables and settings in place;
    // the start reads them.
    void begin() {
        privateData(*this);
        // This is the Harness flag, which inside this struct hides the free function levelSets().
        levelSets = true;
        ::testing::internal::CaptureStderr();
        startOnMenu(1024, 768);
        said = ::testing::internal::GetCapturedStderr();
        if (!gs.Form2) own = std::make_unique<EditorWindow>();
    }
    ~Game() { own.reset(); }
    void clickStart() { clickButton(1); }
    plat::Form& editorWindow() { return static_cast<plat::Form&>(*gs.Form2); }
    void openEditor() {
        // The queued events are run before returning, so a test can look at the result at once.
        showEditor();
        plat::app().processPending();
    }
    // A click on cell (c, r) of the editor's grid with the palette's kind.
    void paint(int c, int r) {
        // Cells are 40 x 20 pixels and the offsets put the pointer inside one: cell (5, 5) is
        // clicked at (213, 107).
        const int x = c * 40 + 13, y = r * 20 + 7;
        // A whole click, move, press and release, as a player would make it. The tests expect it
        // to leave a brick of kind 3 with one hit and 10 points.
        editorWindow().mouseMove(x, y);
        editorWindow().mouseDown(plat::MouseButton::Left, x, y);
        editorWindow().mouseUp(plat::MouseButton::Left, x, y);
        plat::app().processPending();
    }
};

// Each kind of set, chosen: the game plays its first level, the demo shows it and the editor
// edits it, writing into that set's file (the game's own: into a copy).
TEST(LevelSetChoice, PlayTheDemoAndTheEditorFollowEachKindOfSet) {
    // One brick each, in different cells and of different kinds, so comparing gs.levelData with
    // one of them shows which file was loaded.
    const LevelRecord mine = levelWith({{2, 3, 4, 1, 20}}), gift = levelWith({{7, 1, 6, 1, 40}}),
                      loose = levelWith({{11, 19, 8, 1, 60}});
    // prepare runs before the game starts. chosen is the set expected after the edit, which
    // differs from the set at the start only for the game's own; it is empty for a loose file,
    // which is no set.
    struct Case {
        const char* what;
        std::function<void(Game&)> prepare;
        LevelRecord first;
        std::string edited;  // the file the editor's change goes into, from the user directory
        std::string chosen;
    };
    const Case cases[] = {
        {"the game's own", [](Game&) {}, recordOf(shipped()), "sets/Zorblix (copy).dat", "Zorblix (copy)"},
        {"a player's, saved in settings.ini",
         [&](Game& g) {
             writeBytes(setsDir(g) / "mine.dat", bytesOf({mine, LevelRecord{}}));
             putSettings(g, "sound=off\nset=mine\n");
         },
         mine, "sets/mine.dat", "mine"},
        {"one imported",
         [&](Game& g) {
             writeBytes(g.userDir() / "from a friend" / "gift.dat", bytesOf({gift}));
             // Importing needs the directories before the game has started. begin() later finds
             // the private data in place and keeps it.
             useDirs(g);
             std::string m;
             ASSERT_TRUE(importLevelSet((g.userDir() / "from a friend" / "gift.dat").string(), &m)) << m;
             putSettings(g, "set=gift\n");
         },
         gift, "sets/gift.dat", "gift"},
        {"--levels FILE, over a saved choice",
         [&](Game& g) {
             writeBytes(setsDir(g) / "mine.dat", bytesOf({mine}));
             // The saved choice names a valid set with another first level, so the test fails if
             // it wins over the file given as an option.
             putSettings(g, "set=mine\n");
             writeBytes(g.userDir() / "loose.dat", bytesOf({loose}));
             g.levelsOption = (g.userDir() / "loose.dat").string();
         },
         loose, "loose.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* part : {"play", "demo", "editor"}) {
            SCOPED_TRACE(part);
            // A new game for each part, so that playing or editing cannot change what the next
            // part finds.
            Game g;
            c.prepare(g);
            g.begin();
            // Comparing the const char* itself with a literal would compare addresses, not text.
            const std::string part_(part);
            if (part_ == "play") {
                g.clickStart();
                ASSERT_FALSE(gs.menuActive);
                EXPECT_TRUE(same(gs.levelData, c.first));
            } else if (part_ == "demo") {
                // Lets enough time pass on the idle menu for the demo to begin; the ASSERT makes
                // sure that it did before the level is compared.
                g.advance(30000);
                ASSERT_TRUE(gs.demoMode);
                EXPECT_TRUE(same(gs.levelData, c.first));
            } else {
                g.openEditor();
                EXPECT_TRUE(same(gs.levelData, c.first));
                // Taken before the click, so it is evidence of what the editor's write did or did
                // not touch.
                const std::string before = bytesOf(g.userDir() / "gamedata" / "levels.dat");
                g.paint(5, 5);
                const std::string after = bytesOf(g.userDir() / c.edited);
                // recordOf copies a whole record without checking the length, so a missing or
                // short file has to stop the test here.
                ASSERT_GE(after.size(), kRec);
                EXPECT_EQ(recordOf(after).brickKind[5][5], 3);
                EXPECT_EQ(chosenLevelSet(), c.chosen);
                // The game's own levels are never written.
                EXPECT_EQ(bytesOf(g.userDir() / "gamedata" / "levels.dat"), before);
                EXPECT_EQ(before, shipped());
            }
        }
    }
}

TEST(LevelSetChoice, AChoiceSavedThatIsNoSetCostsOneLineAndTheGameGoesOn) {
    struct Case {
        // told is a part of the one line expected, or empty when nothing may be said. withMyLevels
        // decides the fallback: a choice that is gone leads to "My levels" if that set exists, and
        // otherwise to the game's own.
        const char* what;
        std::string settings;
        bool withMyLevels;
        std::string told;
        std::string chosen;
    };
    const Case cases[] = {
        {"a set since deleted", "set=gone\n", false,
         "there is no level set \"gone\" (set= in settings.ini); playing "
         "\"Zorblix\"",
         "Zorblix"},
        {"a set since deleted, with My levels there", "set=gone\n", true, "playing \"My levels\"", "My levels"},
        {"a path", "set=../../../etc/passwd\n", false, "ignoring set=../../../etc/passwd in ", "Zorblix"},
        {"a name in another case", "set=MY LEVELS\n", true, "", "My levels"},
        {"the game's own", "set=zorblix\n", true, "", "Zorblix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // The settings have to be on disk before useDirs, which loads them.
        putSettings(h, c.settings);
        if (c.withMyLevels) writeBytes(setsDir(h) / "My levels.dat", bytesOf({levelWith({{1, 1, 1, 1, 10}})}));
        useDirs(h);
        ::testing::internal::CaptureStderr();
        // useDirs has loaded the settings already, outside the capture. They are loaded again here
        // so that anything said about them can be counted.
        loadSettings();
        const std::string settingsSaid = ::testing::internal::GetCapturedStderr();
        // The two outputs are joined because the limit of one line holds for both together: a bad
        // choice must not be reported once by the settings and again by the level sets.
        const std::string said = settingsSaid + startSets();
        if (c.told.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(lines(said), 1) << said;
            EXPECT_NE(said.find(c.told), std::string::npos) << said;
        }
        EXPECT_EQ(chosenLevelSet(), c.chosen);
    }
}

// A chosen set whose file went bad since: the list shows it at once, and a game plays on, with
// one line, on what can be read of it (or on the game's own levels).
TEST(LevelSetChoice, ABadFileOfTheChosenSetCostsOneLineAndTheGamePlaysOn) {
    const LevelRecord first = levelWith({{2, 3, 4, 1, 20}});
    // make creates the file of the chosen set at the path it is given. played is the level the
    // game must show, and told is empty where the damage passes without a word.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        LevelRecord played;
        std::string told;
    };
    const Case cases[] = {
        {"cut off in its second level", [&](const fs::path& p) { writeBytes(p, bytesOf({first}) + "half a level"); },
         first, ""},
        {"huge and sparse",
         [&](const fs::path& p) {
             writeBytes(p, bytesOf({first}));
             // Growing the file leaves a hole: 10001 records are about 103 MB in length but take
             // almost no room on the disk.
             fs::resize_file(p, static_cast<std::uintmax_t>(kMaxLevels + 1) * kRec);
         },
         first, "holds 10001 levels; only the first 10000 are played"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, recordOf(shipped()),
         "not a regular file; playing the shipped levels"},
        {"unreadable",
         [&](const fs::path& p) {
             writeBytes(p, bytesOf({first}));
             fs::permissions(p, fs::perms::none);
         },
         recordOf(shipped()), "Permission denied; playing the shipped levels"},
        {"no level to clear", [](const fs::path& p) { writeBytes(p, bytesOf({LevelRecord{}})); }, recordOf(shipped()),
         "has no level with a brick to destroy; playing the shipped levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        // mkfifo does not create missing directories, unlike writeBytes.
        fs::create_directories(setsDir(g));
        c.make(setsDir(g) / "mine.dat");
        putSettings(g, "set=mine\n");
        // In scope while the game opens the file, since the unreadable case depends on file modes
        // being enforced.
        FileModesApply modes;
        g.begin();
        ASSERT_EQ(chosenLevelSet(), "mine");
        // The game's own set and "mine": a bad file does not drop its set from the list.
        EXPECT_EQ(levelSets().size(), 2u);
        ::testing::internal::CaptureStderr();
        // The capture begins after the start, so the line counted is the one said when play
        // begins.
        g.clickStart();
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(gs.menuActive);
        EXPECT_TRUE(same(gs.levelData, c.played));
        if (c.told.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(lines(said), 1) << said;
            EXPECT_NE(said.find(c.told), std::string::npos) << said;
        }
    }
}

// Choosing a set in the game: what the next start finds, and the table shown.
TEST(LevelSetTables, EachSetHasItsOwnTableAndTheGamesOwnKeepsHighscoresDat) {
    Game g;
    writeBytes(g.userDir() / "highscores.dat", tableWith("ZORBLIX ", 120450));
    writeBytes(setsDir(g) / "three.dat", bytesOf({levelWith({{1, 1, 1, 1, 10}})}));
    g.begin();
    EXPECT_EQ(chosenLevelSet(), "Zorblix");
    EXPECT_EQ(gs.highScoreTable.scores[0][2], 1);  // 00120450

    std::string m;
    // The choice is written to settings.ini at once, as savedSet shows below, and not only when
    // the game closes.
    ASSERT_TRUE(chooseLevelSet("three", &m)) << m;
    EXPECT_EQ(m, "playing the level set \"three\"");
    EXPECT_EQ(savedSet(g), "three");
    // The next list drawn is the chosen set's: empty, until a score goes into it.
    g.clickStart();
    // Digit 2 was 1 in the other table. Seeing 0 here, and 37 in the first name, shows that the
    // table was replaced and not merged.
    EXPECT_EQ(gs.highScoreTable.scores[0][2], 0);
    EXPECT_EQ(gs.highScoreTable.names[0][0], 37);
    // A game over with a score for the table: the name entry, ended at once, saves it.
    gs.score[3] = 7;  // 00070000
    // finishNameEntryNow ends the entry without any typing; the score still has to be ranked and
    // saved in the chosen set's table.
    startNameEntry();
    finishNameEntryNow();
    EXPECT_EQ(gs.newEntryRank, 1);
    // The list begins with the game's own set, so index 1 is "three". Reading the best score
    // through the list also shows that it reached the file.
    EXPECT_EQ(levelSets()[1].best, 70000);
    EXPECT_EQ(levelSets()[0].best, 120450);
    EXPECT_EQ(bytesOf(g.userDir() / "highscores.dat"), tableWith("ZORBLIX ", 120450));

    // Back to the game's own set: its table as it was.
    ASSERT_TRUE(chooseLevelSet("Zorblix", &m)) << m;
    // Choosing alone is not relied on to refresh the table in memory; this call loads the one that
    // belongs to the chosen set.
    followChosenTable();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&gs.highScoreTable), sizeof(HighScoreRecord)),
              tableWith("ZORBLIX ", 120450));
    // The rank pointed into the table of "three" and would mark the wrong row in this one.
    EXPECT_EQ(gs.newEntryRank, 0);
}

// --levels FILE keeps the game's own table, unless FILE is one of the sets: that set, table and all.
TEST(LevelSetTables, LevelsNamingASetsFilePlaysThatSetWithItsTable) {
    Harness h;
    useDirs(h);
    writeBytes(setsDir(h) / "three.dat", bytesOf({levelWith({{1, 1, 1, 1, 10}})}));
    writeBytes(h.userDir() / "loose.dat", bytesOf({levelWith({{1, 1, 1, 1, 10}})}));
    // Both cases run on one harness, so the second start also has to undo the choice and the table
    // of the first.
    struct Case {
        fs::path file;
        std::string chosen;
        fs::path table;
    };
    for (const Case& c : {Case{setsDir(h) / "three.dat", "three", setsDir(h) / "three.scores"},
                          Case{h.userDir() / "loose.dat", "", h.userDir() / "highscores.dat"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(startSets(c.file.string()), "");
        EXPECT_EQ(plat::levelsFile(), c.file.string());
        EXPECT_EQ(chosenLevelSet(), c.chosen);
        // Code that asks for highscores.dat is led to the table of the set being played, so this
        // path decides where scores are read and saved.
        EXPECT_EQ(plat::resolvePath("highscores.dat"), c.table.string());
    }
}

// A score whose save failed belongs to the set it was made in, even when another one is chosen
// before it could be saved.
TEST(LevelSetTables, AScoreNotYetSavedGoesToItsOwnSetsTable) {
    Game g;
    writeBytes(g.userDir() / "highscores.dat", tableWith("ZORBLIX ", 120450));
    writeBytes(setsDir(g) / "three.dat", bytesOf({levelWith({{1, 1, 1, 1, 10}})}));
    putSettings(g, "set=three\n");
    g.begin();
    ASSERT_EQ(chosenLevelSet(), "three");
    // The table cannot be written: a directory has its name.
    fs::remove(setsDir(g) / "three.scores");
    // A directory under the table's name makes the save fail for whoever runs the test, which
    // permission bits would not do for root.
    fs::create_directories(setsDir(g) / "three.scores");
    gs.score[2] = 5;  // 00500000
    // With an empty table in memory, the score is certain to earn a place.
    gs.highScoreTable = HighScoreRecord{};
    ::testing::internal::CaptureStderr();
    startNameEntry();
    finishNameEntryNow();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("high scores not saved"), std::string::npos) << said;
    // The failed save keeps the entry in memory for another try; without it, the rest of the test
    // would prove nothing.
    ASSERT_EQ(gs.unsavedEntries.size(), 1u);

    std::string m;
    // The choice changes while the entry is still waiting, so a retry that used the table of the
    // current set would put it into the wrong file.
    ASSERT_TRUE(chooseLevelSet("Zorblix", &m)) << m;
    // Takes the obstacle away: remove deletes an empty directory as well as a file.
    fs::remove(setsDir(g) / "three.scores");
    ASSERT_TRUE(saveHighScores());
    EXPECT_EQ(gs.unsavedEntries.size(), 0u);
    EXPECT_EQ(bytesOf(g.userDir() / "highscores.dat"), tableWith("ZORBLIX ", 120450));
    const std::string three = bytesOf(setsDir(g) / "three.scores");
    // An exact size: the saved file is one whole table and nothing more.
    ASSERT_EQ(three.size(), sizeof(HighScoreRecord));
    EXPECT_EQ(levelSets()[1].best, 500000);
}

// An earlier version's levels.dat becomes "My levels" at the first start, byte for byte, with a
// copy of the scores; a link takes its place; no later start moves anything or says a word.
TEST(LevelSetMigration, ThePlayersLevelsBecomeMyLevelsOnceByteForByte) {
    // Two whole levels and 11 bytes of a third. Moving by levels would drop that tail; moving by
    // bytes keeps it.
    const std::string own = bytesOf({levelWith({{3, 3, 2, 2, 100}}), levelWith({{4, 4, 5, 1, 30}})}) + "a cut level";
    // name is the set the old file becomes. It is "My levels 2" where the first name is taken, as
    // the set there must not be replaced.
    struct Case {
        const char* what;
        std::function<void(Harness&)> make;
        std::string bytes;   // what the set holds
        bool myLevelsThere;  // a set of that name exists already
        std::string name;
    };
    const Case cases[] = {
        {"a file of levels and a cut one", [&](Harness& h) { writeBytes(h.userDir() / "levels.dat", own); }, own, false,
         "My levels"},
        {"an empty file", [](Harness& h) { writeBytes(h.userDir() / "levels.dat", ""); }, "", false, "My levels"},
        {"the shipped levels, never edited", [](Harness& h) { writeBytes(h.userDir() / "levels.dat", shipped()); },
         shipped(), false, "My levels"},
        {"a link to a file elsewhere",
         [&](Harness& h) {
             writeBytes(h.userDir() / "elsewhere" / "mine.dat", own);
             fs::create_symlink("elsewhere/mine.dat", h.userDir() / "levels.dat");
         },
         own, false, "My levels"},
        {"with a set called My levels already", [&](Harness& h) { writeBytes(h.userDir() / "levels.dat", own); }, own,
         true, "My levels 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // The old file has to be in place before the first start, since that is when the move
        // happens.
        c.make(h);
        writeBytes(h.userDir() / "highscores.dat", tableWith("ANNA    ", 9800));
        if (c.myLevelsThere) writeBytes(setsDir(h) / "My levels.dat", "theirs");
        useDirs(h);
        const std::string said = startSets();
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find("your levels.dat is now the level set \"" + c.name + "\", byte for byte"),
                  std::string::npos)
            << said;
        const fs::path set = setsDir(h) / (c.name + ".dat");
        EXPECT_EQ(bytesOf(set), c.bytes);
        // The scores are copied and not moved: the set gets the table, and the game's own set
        // keeps it too.
        EXPECT_EQ(bytesOf(setsDir(h) / (c.name + ".scores")), tableWith("ANNA    ", 9800));
        EXPECT_EQ(bytesOf(h.userDir() / "highscores.dat"), tableWith("ANNA    ", 9800));
        // The old name leads to the set, for an earlier version of the game and --levels.
        EXPECT_TRUE(fs::is_symlink(h.userDir() / "levels.dat"));
        // Reads through the new link, so it also proves that the link leads to the right set.
        EXPECT_EQ(bytesOf(h.userDir() / "levels.dat"), c.bytes);
        if (std::string(c.what) == "a link to a file elsewhere") {
            // Where levels.dat was itself a link, the player's real file keeps its place and its
            // content; the set has a copy of the bytes.
            EXPECT_EQ(bytesOf(h.userDir() / "elsewhere" / "mine.dat"), own);
        }
        // This holds in the last case as well, where the moved file is "My levels 2" and the set
        // that was there before is the one played.
        EXPECT_EQ(chosenLevelSet(), "My levels");  // a start with no choice saved plays them
        if (c.myLevelsThere) {
            EXPECT_EQ(bytesOf(setsDir(h) / "My levels.dat"), "theirs");
        }

        // Never again, however often the game starts.
        for (int start = 0; start < 2; ++start) {
            // By now levels.dat is a link into the sets directory. Taking it for old levels again
            // would add another set at each start.
            EXPECT_EQ(startSets(), "");
            EXPECT_EQ(plat::playerSets().size(), c.myLevelsThere ? 2u : 1u);
        }
    }
}

TEST(LevelSetMigration, NoFileMeansNoSetAndADamagedOneStaysWhereItIs) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> make;
        std::string told;  // "": nothing said
    };
    const Case cases[] = {
        {"no levels.dat", [](Harness&) {}, ""},
        {"a FIFO", [](Harness& h) { ASSERT_EQ(mkfifo((h.userDir() / "levels.dat").c_str(), 0644), 0); },
         "not a regular file"},
        {"a directory", [](Harness& h) { fs::create_directories(h.userDir() / "levels.dat"); }, "Is a directory"},
        {"a link to nothing", [](Harness& h) { fs::create_symlink("gone.dat", h.userDir() / "levels.dat"); },
         "it is a link to a file that is not there"},
        {"unreadable",
         [](Harness& h) {
             writeBytes(h.userDir() / "levels.dat", "mine");
             fs::permissions(h.userDir() / "levels.dat", fs::perms::none);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        c.make(h);
        useDirs(h);
        // symlink_status does not follow links, so a link to nothing is seen as a link and not as
        // a missing file.
        const auto before = fs::symlink_status(h.userDir() / "levels.dat").type();
        for (int start = 0; start < 2; ++start) {
            // Renewed for each start and in scope while startSets tries the file, for the case
            // that depends on its mode.
            FileModesApply modes;
            const std::string said = startSets();
            if (c.told.empty()) {
                EXPECT_EQ(said, "");
            } else {
                // Said at every start while it stays so: the player may mend it.
                EXPECT_EQ(lines(said), 1) << said;
                // The message has to give the reason as well as say that the file stays, so the
                // player knows what to mend.
                EXPECT_NE(said.find("is not made a level set and stays where it is: " + c.told), std::string::npos)
                    << said;
            }
        }
        // The file must still be the same kind of thing after two starts: not removed, and not
        // replaced by a link.
        EXPECT_EQ(fs::symlink_status(h.userDir() / "levels.dat").type(), before);
        EXPECT_EQ(plat::playerSets().size(), 0u);
        EXPECT_EQ(chosenLevelSet(), "Zorblix");
    }
}

// Moving the file needs no room on the disk: a full one still moves it whole.
TEST(LevelSetMigration, AFullDiskStillMovesTheLevelsWhole) {
    Harness h;
    const std::string own = bytesOf({levelWith({{3, 3, 2, 2, 100}})});
    writeBytes(h.userDir() / "levels.dat", own);
    useDirs(h);
    // Created after the player's file is written and the directories are set up, so that only the
    // start meets the full disk.
    FakeDisk disk;
    disk.setFree(0);
    const std::string said = startSets();
    EXPECT_NE(said.find("is now the level set \"My levels\""), std::string::npos) << said;
    EXPECT_EQ(bytesOf(setsDir(h) / "My levels.dat"), own);
    // Files being made have ".new-" in their names; none may be left over once the move is done.
    for (const std::string& f : filesIn(setsDir(h))) EXPECT_EQ(f.find(".new-"), std::string::npos) << f;
}

// The editor: the game's own set is never written; the first change makes a copy and goes on in it.
TEST(LevelSetCopyOnChange, TheFirstChangeToTheGamesOwnSetGoesIntoACopy) {
    // If the first copy's name is taken, the new copy gets the number 2 and the older file must
    // stay as it is.
    struct Case {
        const char* what;
        bool copyThere;  // an earlier copy has the first name
        std::string name;
    };
    for (const Case& c :
         {Case{"the first copy", false, "Zorblix (copy)"}, Case{"a copy made before", true, "Zorblix (copy) 2"}}) {
        SCOPED_TRACE(c.what);
        Game g;
        if (c.copyThere) writeBytes(setsDir(g) / "Zorblix (copy).dat", "an older copy");
        g.begin();
        g.openEditor();
        EXPECT_EQ(gs.Form2->statusText(), "");  // no warning for a set that is only read
        ::testing::internal::CaptureStderr();
        // Row 19 is the last row of the field, counted from 0.
        g.paint(0, 19);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find("your changes go into a copy of it, the level set \"" + c.name + "\""), std::string::npos)
            << said;
        EXPECT_NE(gs.Form2->statusText().find("COPIED"), std::string::npos) << gs.Form2->statusText();
        // The second change has to go into the same copy. A new copy for each change would leave
        // this brick out of the file compared below.
        g.paint(1, 19);
        // The expected file is the shipped one with two cells changed, so the comparison also
        // proves that the copy took over all the other levels unaltered.
        std::string want = shipped();
        LevelRecord first = recordOf(want);
        for (int col : {0, 1}) {
            first.brickKind[col][19] = 3;
            first.brickHits[col][19] = 1;
            // Index 6 is the tens digit, so a 1 there alone gives 10 points.
            for (int d = 0; d < 8; ++d) first.brickScore[col][19][d] = d == 6;
        }
        std::memcpy(want.data(), &first, kRec);
        EXPECT_EQ(bytesOf(setsDir(g) / (c.name + ".dat")), want);
        EXPECT_EQ(bytesOf(g.userDir() / "gamedata" / "levels.dat"), shipped());
        EXPECT_EQ(chosenLevelSet(), c.name);
        // The copy is saved as the choice too, so the next start goes on in it and not in the
        // game's own set.
        EXPECT_EQ(savedSet(g), c.name);
        if (c.copyThere) {
            EXPECT_EQ(bytesOf(setsDir(g) / "Zorblix (copy).dat"), "an older copy");
        }
        // Opened again, the editor edits the copy, and no second copy is made.
        gs.Form2->exitEditor();
        // Opening the editor again must find the copy as the chosen set, or this change would
        // start a further copy.
        g.openEditor();
        g.paint(2, 19);
        EXPECT_EQ(recordOf(bytesOf(setsDir(g) / (c.name + ".dat"))).brickKind[2][19], 3);
        EXPECT_EQ(plat::playerSets().size(), c.copyThere ? 2u : 1u);
    }
}

TEST(LevelSetCopyOnChange, ACopyThatDoesNotFitIsReportedAndTheNextChangeWithRoomMakesIt) {
    Game g;
    g.begin();
    g.openEditor();
    {
        // The inner block ends the shortage: the fake disk is gone when the second change is made.
        FakeDisk disk;
        disk.setFree(100000);  // less than the forty levels
        ::testing::internal::CaptureStderr();
        g.paint(0, 19);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
        EXPECT_NE(gs.Form2->statusText().find("NOT SAVED"), std::string::npos) << gs.Form2->statusText();
    }
    // The lock file may stay; a half-made copy may not.
    for (const std::string& f : filesIn(setsDir(g))) EXPECT_EQ(f, ".lock");
    // The choice moves to the copy only once the copy exists, so after the failure it is still the
    // game's own set.
    EXPECT_EQ(chosenLevelSet(), "Zorblix");
    EXPECT_EQ(bytesOf(g.userDir() / "gamedata" / "levels.dat"), shipped());
    // The change waits in the editor and goes with the next one that arrives.
    ::testing::internal::CaptureStderr();
    g.paint(1, 19);
    ::testing::internal::GetCapturedStderr();
    const LevelRecord first = recordOf(bytesOf(setsDir(g) / "Zorblix (copy).dat"));
    // The first change was refused by the disk, yet it is in the file: the second save wrote the
    // whole edited level and not just the last click.
    EXPECT_EQ(first.brickKind[0][19], 3);
    EXPECT_EQ(first.brickKind[1][19], 3);
}

TEST(LevelSetShare, ImportAndExportRoundTripByteForByte) {
    Harness h;
    useDirs(h);
    // The second level holds only a brick of kind 9 with no hits and the fourth is empty, so
    // neither can be cleared. One level that can is enough for the import, which then merely names
    // the others.
    const std::string three = bytesOf({levelWith({{0, 0, 1, 4, 200}}), levelWith({{5, 5, 9, 0, 1000}}),
                                       levelWith({{6, 6, 3, 1, 10}}), LevelRecord{}});
    writeBytes(h.userDir() / "share" / "three.dat", three);
    std::string m;
    // The set is named after the file without its extension; an empty optional means the import
    // was refused.
    const std::optional<std::string> name = importLevelSet((h.userDir() / "share" / "three.dat").string(), &m);
    ASSERT_EQ(name, "three") << m;
    EXPECT_NE(m.find("as the level set \"three\": 4 levels; levels 2 and 4 cannot be cleared"), std::string::npos) << m;
    EXPECT_EQ(bytesOf(setsDir(h) / "three.dat"), three);
    // Again: a name taken gets a number.
    EXPECT_EQ(importLevelSet((h.userDir() / "share" / "three.dat").string(), &m), "three 2") << m;
    // The game's own set shared: named like it, so numbered.
    writeBytes(h.userDir() / "share" / "zorblix.dat", shipped());
    // The name clashes with the game's own set although the case differs, so it gets a number like
    // any other taken name.
    EXPECT_EQ(importLevelSet((h.userDir() / "share" / "zorblix.dat").string(), &m), "zorblix 2") << m;

    const fs::path out = h.userDir() / "out" / "three-again.dat";
    // Exporting does not create directories, as the refusal for "no such dir" below confirms.
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(exportLevelSet("three", out.string(), &m)) << m;
    EXPECT_EQ(m, "exported the level set \"three\" to " + out.string() + ": 4 levels");
    EXPECT_EQ(bytesOf(out), three);
    ASSERT_TRUE(exportLevelSet("Zorblix", (h.userDir() / "out" / "ours.dat").string(), &m)) << m;
    EXPECT_EQ(bytesOf(h.userDir() / "out" / "ours.dat"), shipped());
    // Exported back in, the same bytes.
    EXPECT_EQ(importLevelSet(out.string(), &m), "three-again") << m;
    EXPECT_EQ(bytesOf(setsDir(h) / "three-again.dat"), three);

    // An existing file is never overwritten, whatever it holds.
    writeBytes(h.userDir() / "out" / "notes.txt", "my notes");
    EXPECT_FALSE(exportLevelSet("three", (h.userDir() / "out" / "notes.txt").string(), &m));
    EXPECT_NE(m.find("is there already"), std::string::npos) << m;
    EXPECT_EQ(bytesOf(h.userDir() / "out" / "notes.txt"), "my notes");
    // The file there is an earlier export of the same set with the same bytes, and it is refused
    // all the same.
    EXPECT_FALSE(exportLevelSet("three", out.string(), &m));
    EXPECT_FALSE(exportLevelSet("nothing", (h.userDir() / "out" / "n.dat").string(), &m));
    EXPECT_FALSE(exportLevelSet("three", (h.userDir() / "no such dir" / "n.dat").string(), &m));
    // The full listing shows that the refused exports left no partial or temporary file.
    EXPECT_EQ(filesIn(h.userDir() / "out"), (std::vector<std::string>{"notes.txt", "ours.dat", "three-again.dat"}));
}

// A bad file is refused with one line naming its first bad level; nothing of it is kept.
TEST(LevelSetShare, BadFilesAreRefusedNamingTheFirstBadLevel) {
    // Makes a file of good levels and overwrites one 4-byte number in it. level counts from 1, as
    // the messages do, and offset is within that level: poked(2, kindAt(3, 5), 12) writes at 10280
    // + 320 = 10600.
    auto poked = [](int level, std::size_t offset, std::int32_t value, int levels = 3) {
        std::vector<LevelRecord> v(static_cast<std::size_t>(levels), levelWith({{1, 1, 1, 1, 10}}));
        std::string bytes = bytesOf(v);
        std::memcpy(bytes.data() + static_cast<std::size_t>(level - 1) * kRec + offset, &value, 4);
        return bytes;
    };
    // Cells are stored column by column with 25 rows each, so column 3, row 5 is number 80 and
    // lies at byte 320.
    auto kindAt = [](int c, int r) { return static_cast<std::size_t>((c * 25 + r) * 4); };
    // The digits follow the kinds and the hits, 1300 bytes each, and have 20 rows to a column:
    // digit 7 of column 1, row 1 lies at 2600 + 175 * 4 = 3300.
    auto digitAt = [](int c, int r, int d) { return static_cast<std::size_t>(2600 + ((c * 20 + r) * 8 + d) * 4); };
    const std::string good = bytesOf({levelWith({{1, 1, 1, 1, 10}})});
    struct Case {
        const char* what;
        std::string file;  // its name in the share folder
        std::function<void(const fs::path&)> make;
        std::string told;
    };
    const Case cases[] = {
        {"an empty file", "empty.dat", [](const fs::path& p) { writeBytes(p, ""); }, "it holds no level"},
        {"a level cut off", "cut.dat", [&](const fs::path& p) { writeBytes(p, good + good + good.substr(0, 4000)); },
         "level 3 is cut off (4000 of its 10280 bytes)"},
        {"a kind without a picture, in two levels", "kind.dat",
         [&](const fs::path& p) {
             std::string b = poked(2, kindAt(3, 5), 12);
             // Damages the first cell of the third level as well; the message has to name level 2
             // only, the first bad one.
             std::memcpy(b.data() + 2 * kRec + kindAt(0, 0), "\xff\xff\xff\xff", 4);
             writeBytes(p, b);
         },
         "level 2 has a brick of kind 12 at column 4, row 6 (kinds are 0 to 9)"},
        {"a brick outside the field", "outside.dat",
         [&](const fs::path& p) { writeBytes(p, poked(1, kindAt(12, 3), 2)); },
         "level 1 has something at column 13, row 4, outside the field"},
        {"hits below the field", "hits.dat",
         [&](const fs::path& p) { writeBytes(p, poked(3, 1300 + kindAt(2, 22), 1)); },
         "level 3 has something at column 3, row 23, outside the field"},
        {"a negative points digit", "negative.dat",
         [&](const fs::path& p) { writeBytes(p, poked(2, digitAt(1, 1, 7), -5)); },
         "level 2 has a brick at column 2, row 2 with a points digit of -5"},
        {"a points digit past what the editor sets", "huge.dat",
         [&](const fs::path& p) { writeBytes(p, poked(1, digitAt(1, 1, 0), 101)); },
         "level 1 has a brick at column 2, row 2 with a points digit of 101"},
        {"no level to clear", "idle.dat",
         [](const fs::path& p) {
             // A brick of kind 9 without hits is nothing to destroy, so with an empty level beside
             // it the file offers nothing to play.
             writeBytes(p, bytesOf({levelWith({{1, 1, 9, 0, 1000}}), LevelRecord{}}));
         },
         "none of its 2 levels can be cleared"},
        {"more levels than a set holds (sparse)", "huge-sparse.dat",
         [&](const fs::path& p) {
             writeBytes(p, good);
             // Playing such a file only costs a warning, but importing it is refused outright. The
             // part added is a hole, so the test needs little room on the disk.
             fs::resize_file(p, static_cast<std::uintmax_t>(kMaxLevels + 1) * kRec);
         },
         "it holds 10001 levels, more than the 10000 a set may hold"},
        {"a FIFO", "fifo.dat", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"a directory", "folder.dat", [](const fs::path& p) { fs::create_directories(p); }, "Is a directory"},
        {"missing", "missing.dat", [](const fs::path&) {}, "No such file or directory"},
        {"unreadable", "secret.dat",
         [&](const fs::path& p) {
             writeBytes(p, good);
             fs::permissions(p, fs::perms::none);
         },
         "Permission denied"},
        {"a name that is no set's", ".hidden.dat", [&](const fs::path& p) { writeBytes(p, good); },
         "its name makes no level set's name (it begins with a full stop); rename the file"},
        {"a name with a control character", "bell\a.dat", [&](const fs::path& p) { writeBytes(p, good); },
         "its name makes no level set's name (it holds a control character)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        useDirs(h);
        const fs::path file = h.userDir() / "share" / c.file;
        // Needed for the cases whose make does not create the directory itself, such as mkfifo.
        fs::create_directories(file.parent_path());
        c.make(file);
        const std::vector<std::string> before = filesIn(setsDir(h));
        std::string m;
        {
            // Limited to the import, so that the setup and the checks run as usual.
            FileModesApply modes;
            EXPECT_FALSE(importLevelSet(file.string(), &m));
        }
        // The file named as given, but for a control character, which would steer the terminal.
        std::string shownFile = file.string();
        // Only one case has a control character in its name; for the others this changes nothing.
        std::replace(shownFile.begin(), shownFile.end(), '\a', '?');
        EXPECT_EQ(m.rfind(shownFile + " not imported: ", 0), 0u) << m;
        EXPECT_NE(m.find(c.told), std::string::npos) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
        EXPECT_LT(m.size(), 300u) << m;
        std::vector<std::string> after = filesIn(setsDir(h));
        // A refused import may still have created the lock file, which is no part of any set.
        after.erase(std::remove(after.begin(), after.end(), ".lock"), after.end());
        EXPECT_EQ(after, before);
    }
}

TEST(LevelSetShare, ResetActsOnTheChosenSetAndTheGamesOwnHasNothingToReset) {
    Harness h;
    useDirs(h);
    const std::string mine = bytesOf({levelWith({{3, 3, 2, 2, 100}})});
    writeBytes(setsDir(h) / "mine.dat", mine);
    // The game's own set goes first and must be left alone with a return code of 0; then "mine" is
    // really replaced. The checks after the loop look at both files at the end.
    for (const char* chosen : {"Zorblix", "mine"}) {
        SCOPED_TRACE(chosen);
        std::string m;
        ASSERT_TRUE(chooseLevelSet(chosen, &m)) << m;
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        EXPECT_EQ(resetChosenLevels(out, stderr), 0);
        std::fclose(out);
        const std::string said(text, size);
        std::free(text);
        EXPECT_NE(said.find(std::string(chosen) == "mine" ? "kept your levels as" : "nothing to reset"),
                  std::string::npos)
            << said;
    }
    EXPECT_EQ(bytesOf(h.userDir() / "gamedata" / "levels.dat"), shipped());
    EXPECT_EQ(bytesOf(setsDir(h) / "mine.dat"), shipped());
    // The player's levels have to be kept beside the set, under the first backup name.
    EXPECT_EQ(bytesOf(setsDir(h) / "mine.dat.bak"), mine);
}

TEST(LevelSetsTwoCopies, AnotherCopyHoldingTheSetsLockIsWaitedForASecondThenGivenUpOn) {
    Harness h;
    useDirs(h);
    std::string m;
    ASSERT_TRUE(newLevelSet("first", &m)) << m;
    // Opened without O_CREAT, so it works only because making "first" has left the lock file
    // behind.
    const int other = ::open((setsDir(h) / ".lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // flock belongs to the open file and not to the process, so a lock taken through this
    // descriptor blocks the game's own attempt just as another program's would.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The four operations that add, rename or remove a set all have to take this lock; one that
    // skipped it would succeed here.
    for (const std::function<bool()>& step : std::vector<std::function<bool()>>{
             [&] { return newLevelSet("second", &m); }, [&] { return renameLevelSet("first", "third", &m); },
             [&] { return deleteLevelSet("first", &m); }, [&] { return copyLevelSet("Zorblix", "fourth", &m); }}) {
        EXPECT_FALSE(step());
        EXPECT_NE(m.find("another program keeps the level sets locked"), std::string::npos) << m;
    }
    // Neither a new name nor a missing one: the refused steps changed nothing.
    EXPECT_EQ(setNames(), (std::vector<std::string>{"Zorblix", "first"}));
    for (const std::string& f : filesIn(setsDir(h))) EXPECT_EQ(f.find(".new-"), std::string::npos) << f;
    ::close(other);
    // Closing the descriptor released the lock, so the same request now goes through.
    ASSERT_TRUE(newLevelSet("second", &m)) << m;
}

// A copy of a set never takes in half of another copy's write: it waits for the writer's lock.
TEST(LevelSetsTwoCopies, ACopyOfASetWaitsForAnEditorsWriteAndGivesUpOnALockKeptForGood) {
    Harness h;
    useDirs(h);
    writeBytes(setsDir(h) / "mine.dat", bytesOf({levelWith({{3, 3, 2, 2, 100}})}));
    const int editor = ::open((setsDir(h) / "mine.dat").c_str(), O_RDWR);
    // This lock is on the set's own file, not on the .lock of the directory: it guards the content
    // of one set while it is being written.
    ASSERT_EQ(::flock(editor, LOCK_EX), 0);
    std::string m;
    EXPECT_FALSE(copyLevelSet("mine", "copy", &m));
    EXPECT_NE(m.find("another program keeps it locked"), std::string::npos) << m;
    // Exporting reads the set too, so it is held up by the same lock, and it must not leave an
    // empty target behind.
    EXPECT_FALSE(exportLevelSet("mine", (h.userDir() / "out.dat").string(), &m));
    EXPECT_FALSE(fs::exists(h.userDir() / "out.dat"));
    ::close(editor);
    EXPECT_TRUE(copyLevelSet("mine", "copy", &m)) << m;
}

// Another copy of the game renames or deletes the set this one is editing: the editor writes into
// no file that lost its name, and what it wrote before is in the set under its new name.
TEST(LevelSetsTwoCopies, ASetRenamedOrDeletedUnderTheEditorLosesNoLevel) {
    for (const char* what : {"renamed", "deleted"}) {
        SCOPED_TRACE(what);
        Game g;
        writeBytes(setsDir(g) / "mine.dat", bytesOf({levelWith({{3, 3, 2, 2, 100}})}));
        putSettings(g, "set=mine\n");
        g.begin();
        g.openEditor();
        // Saved while the file still has its name, so this brick has to turn up in the renamed or
        // deleted file.
        g.paint(0, 0);
        std::string m;
        // The other copy's own calls, on the same directory.
        ASSERT_TRUE(std::string(what) == "renamed" ? plat::renameSet("mine", "theirs", &m)
                                                   : plat::deleteSet("mine", &m).has_value())
            << m;
        ::testing::internal::CaptureStderr();
        // The path the editor works with no longer leads to the file it had opened. Creating a new
        // mine.dat here would split the player's levels over two files, so the change has to be
        // refused.
        g.paint(1, 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("was moved, deleted or replaced"), std::string::npos) << said;
        EXPECT_NE(gs.Form2->statusText().find("NOT SAVED"), std::string::npos);
        // Where the old content is now: under the new name, or in the backup that deleting makes.
        const fs::path now = setsDir(g) / (std::string(what) == "renamed" ? "theirs.dat" : "mine.dat.bak");
        const LevelRecord kept = recordOf(bytesOf(now));
        EXPECT_EQ(kept.brickKind[0][0], 3);
        // The brick the set had before it was edited.
        EXPECT_EQ(kept.brickKind[3][3], 2);
        // The refused change must not reach the file by way of a descriptor that is still open.
        EXPECT_EQ(kept.brickKind[1][0], 0);
    }
}

TEST(LevelSetsFullDisk, ACopyOrImportThatDoesNotFitLeavesNothingBehind) {
    struct Case {
        // The two cases fail at different moments: with 65536 bytes free, the 40 levels (411200
        // bytes) stop part of the way, while the other disk refuses only when the data is to be
        // flushed. Ignoring the result of the flush would pass the first case and fail the second.
        const char* what;
        std::function<void(FakeDisk&)> fill;
    };
    const Case cases[] = {
        {"the disk fills during the copy", [](FakeDisk& d) { d.setFree(65536); }},
        {"the disk cannot keep the copy", [](FakeDisk& d) { d.setFlushesFail(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        useDirs(h);
        writeBytes(h.userDir() / "share" / "big.dat", shipped());
        const fs::path out = h.userDir() / "out.dat";
        std::string copied, imported, exported;
        {
            // Lives only for the three attempts, so the listing and the second copy below work on
            // a disk with room.
            FakeDisk disk;
            c.fill(disk);
            EXPECT_FALSE(copyLevelSet("Zorblix", "mine", &copied));
            EXPECT_FALSE(importLevelSet((h.userDir() / "share" / "big.dat").string(), &imported));
            EXPECT_FALSE(exportLevelSet("Zorblix", out.string(), &exported));
        }
        for (const std::string& m : {copied, imported, exported})
            EXPECT_NE(m.find("No space left on device"), std::string::npos) << m;
        // Nothing but the lock file: a copy that was begun has to be removed when it fails.
        for (const std::string& f : filesIn(setsDir(h))) EXPECT_EQ(f, ".lock");
        EXPECT_FALSE(fs::exists(out));
        // Temporary files of the export would be beside out.dat, so the whole directory is
        // compared.
        EXPECT_EQ(filesIn(h.userDir()), (std::vector<std::string>{"gamedata", "sets", "share"}));
        // With room again, each is whole.
        EXPECT_TRUE(copyLevelSet("Zorblix", "mine", &copied)) << copied;
        // The name "mine" was not used up by the failed attempt, and the copy is complete this
        // time.
        EXPECT_EQ(bytesOf(setsDir(h) / "mine.dat"), shipped());
    }
}

}  // namespace
