// The editor's level sets: which set it edits, shown under the grid; new, copy, rename and delete,
// named by keys or with a controller's glyph picker, each with its line; names refused with their
// reason and nothing changed; naming given up; the game's own set copied at the first change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sets_game.h"

namespace {

using namespace sets_game;

// Typed on the keyboard: Shift for capitals, as a player types them.
void typeName(Game& g, const std::string& name) {
    // The key carries the capital letter in either case and Shift alone tells them apart: 'T' goes
    // as T with Shift, 'w' as W without. Digits, '-' and '.' pass through toupper unchanged and go
    // without Shift.
    for (const char c : name) {
        KeyPress k;
        if (c == ' ') {
            k.key = Key::Space;
        } else {
            k.key = Key::Character;
            k.character = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            k.shift = std::isupper(static_cast<unsigned char>(c)) != 0;
        }
        g.editorKey(k);
    }
    g.editorKey(key(Key::Return));
}

// Picked with the controller: the d-pad to each glyph from the last, A to type it, Start to end.
void pickName(Game& g, const std::string& name) {
    // The order must match the picker's own, since only relative steps are sent. From A, "TWO-2"
    // takes 19 steps right to T, 3 right to W, 8 left to O, 23 right to '-' and 9 left to 2.
    const std::string glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
    int at = 0;
    for (const char c : name) {
        const int to = static_cast<int>(glyphs.find(c));
        // A glyph not in the list, such as a small letter, makes find return npos, which becomes
        // -1 here. The assertion then leaves pickName before Start is sent, but the calling test
        // runs on.
        ASSERT_GE(to, 0) << c;
        for (; at < to; ++at) g.editorKey(pad(Key::Right));
        for (; at > to; --at) g.editorKey(pad(Key::Left));
        g.editorKey(pad(Key::PadA));
    }
    g.editorKey(pad(Key::PadStart));
}

// The files of a directory but the sets' lock, sorted.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != ".lock") names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// Two levels one after the other, so a copy that kept only the first would not match byte for
// byte.
const std::string kMine = levelWith(2, 3, 4) + levelWith(5, 6, 7);

// A game with the editor open on the player's own set "mine". The set's file and the setting that
// chooses it are written before begin(), so that the game starts with both in place.
struct Begun : Game {
    Begun() {
        writeBytes(sets() / "mine.dat", kMine);
        writeBytes(configDir() / "settings.ini", "set=mine\n");
        begin();
        openEditor();
    }
    std::string status() { return editor().statusText(); }
};

// Each case starts a fresh game on "mine", paints one stroke, runs one command, and then checks
// the message, the chosen set, the files and where the next stroke lands.
TEST(EditorSets, NewCopyRenameAndDeleteEachSayWhatTheyDidAndTheEditorEditsTheResult) {
    struct Case {
        const char* what;
        std::function<void(Begun&)> act;
        const char* edited;  // the set chosen and edited afterwards
        bool copied;         // its file before the paint: the set left's levels (else empty)
        bool mineKept;       // sets/mine.dat still there as it was
        const char* told;
    };
    const Case cases[] = {
        {"New, typed",
         [](Begun& g) {
             g.press(g.editor().newSetButton);
             typeName(g, "Two 2");
         },
         "Two 2", false, true, "made the level set \"Two 2\""},
        {"New, picked with the controller",
         [](Begun& g) {
             g.editorKey(pad(Key::PadX));
             pickName(g, "TWO-2");
         },
         "TWO-2", false, true, "made the level set \"TWO-2\""},
        {"Copy, typed",
         [](Begun& g) {
             g.press(g.editor().copySetButton);
             typeName(g, "two");
         },
         "two", true, true, "copied the level set \"mine\" to \"two\""},
        {"Rename, typed",
         [](Begun& g) {
             g.press(g.editor().renameSetButton);
             typeName(g, "two");
         },
         "two", true, false, "renamed the level set \"mine\" to \"two\""},
        {"Delete", [](Begun& g) { g.press(g.editor().deleteSetButton); }, "Zorblix", false, false,
         "deleted the level set \"mine\"; its levels are kept in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begun g;
        EXPECT_EQ(g.editor().setLine.text, "Set: mine");
        g.paint(0, 0);  // a stroke the history holds, of the set left
        // Read after the stroke, because painting changes the file at once: copies, renames and
        // the deleted set's backup must hold that stroke too, so kMine would no longer match.
        const std::string mine = bytesOf(g.sets() / "mine.dat");
        ::testing::internal::CaptureStderr();
        // Only the command's own output is captured; the same words must reach both stderr and the
        // editor's status line.
        c.act(g);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        EXPECT_NE(g.status().find(c.told), std::string::npos) << g.status();
        EXPECT_EQ(chosenLevelSet(), c.edited);
        EXPECT_EQ(g.savedSet(), c.edited);
        EXPECT_EQ(fs::exists(g.sets() / "mine.dat"), c.mineKept);
        if (c.mineKept) {
            EXPECT_EQ(bytesOf(g.sets() / "mine.dat"), mine);
        } else if (std::string(c.what) == "Delete") {
            // Deleting must leave the levels in mine.dat.bak. A renamed set needs no check here,
            // as its bytes are compared under the new name further down.
            EXPECT_EQ(bytesOf(g.sets() / "mine.dat.bak"), mine);
        }
        EXPECT_EQ(g.editor().undoSteps(), 0u) << "the history was of the set left";
        EXPECT_EQ(gs.editLevel, 1);
        if (std::string(c.edited) == "Zorblix") {
            EXPECT_EQ(g.editor().setLine.text, "Set: Zorblix, the game's own (your first change makes a copy)");
            // After a delete the editor is back on the game's own set, where a stroke would first
            // make a copy. The last test covers that, so the file checks below are skipped.
            continue;
        }
        EXPECT_EQ(g.editor().setLine.text, "Set: " + std::string(c.edited));
        const fs::path file = g.sets() / (std::string(c.edited) + ".dat");
        // Copy and Rename must carry every byte over, while a new set holds nothing until the
        // first stroke.
        EXPECT_EQ(bytesOf(file), c.copied ? mine : "");
        // The next stroke goes into the set now edited, and nowhere else.
        g.paint(6, 8);
        const std::string after = bytesOf(file);
        // Stops the test if the file is shorter than one record, since memcpy below reads kRec
        // bytes whatever the size.
        ASSERT_GE(after.size(), kRec);
        LevelRecord rec{};
        std::memcpy(&rec, after.data(), kRec);
        // The stroke at (6, 8) belongs in column 6, row 8 of the first record, because the editor
        // went back to level 1; 3 is the brick kind expected from it.
        EXPECT_EQ(rec.brickKind[6][8], 3);
        if (c.mineKept) {
            EXPECT_EQ(bytesOf(g.sets() / "mine.dat"), mine);
        }
    }
}

// Every refusal must leave the chosen set, its bytes and the list of files as they were, and give
// its reason in both stderr and the status line.
TEST(EditorSets, ANameThatCannotBeASetsIsRefusedWithItsReasonAndNothingChanges) {
    struct Case {
        const char* what;
        std::function<void(Begun&)> start;
        std::string name;
        const char* told;
    };
    auto newSet = [](Begun& g) { g.press(g.editor().newSetButton); };
    auto rename = [](Begun& g) { g.press(g.editor().renameSetButton); };
    // The clashing names differ from the existing ones in case: "zorblix" and "ZORBLIX" against
    // Zorblix, "Mine" against mine.dat. The comparison must therefore ignore case.
    const Case cases[] = {
        {"nothing typed", newSet, "", "it is empty"},
        {"the game's own name", newSet, "zorblix", "it is the game's own set's name"},
        {"a set's name already", newSet, "Mine", "is there already"},
        {"a space first", newSet, " odd", "it begins or ends with a space"},
        {"a full stop first", newSet, ".hidden", "it begins with a full stop"},
        {"renamed to the game's own", rename, "ZORBLIX", "it is the game's own set's name"},
        {"renamed to nothing", rename, "", "it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begun g;
        writeBytes(g.sets() / "other.dat", levelWith(1, 1, 3));
        // Taken once other.dat is written, so that the later listing shows a file added, lost or
        // renamed, whether or not it is the edited set's.
        const std::vector<std::string> before = filesIn(g.sets());
        c.start(g);
        ::testing::internal::CaptureStderr();
        typeName(g, c.name);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        // Exactly one line: a reason printed twice, or followed by a second message, fails here.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(g.status().find(c.told), std::string::npos) << g.status();
        EXPECT_EQ(chosenLevelSet(), "mine");
        EXPECT_EQ(bytesOf(g.sets() / "mine.dat"), kMine);
        EXPECT_EQ(filesIn(g.sets()), before);
        EXPECT_EQ(g.editor().setLine.text, "Set: mine");
        // Has to come last, because this stroke changes mine.dat, which the checks above compare
        // with kMine.
        g.paint(9, 9);
        EXPECT_NE(bytesOf(g.sets() / "mine.dat"), kMine) << "the editor still edits the set it edited";
    }
}

TEST(EditorSets, NamingGivenUpLeavesEverythingAndALongNameStopsAtItsLastCharacter) {
    struct Case {
        const char* what;
        std::function<void(Begun&)> giveUp;
    };
    const Case cases[] = {
        {"Escape", [](Begun& g) { g.editorKey(key(Key::Escape)); }},
        {"controller B on an empty name",
         [](Begun& g) {
             // Two letters were typed, so two Backspaces leave the name empty before B is pressed.
             g.editorKey(key(Key::Backspace));
             g.editorKey(key(Key::Backspace));
             g.editorKey(pad(Key::PadB));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begun g;
        const std::vector<std::string> before = filesIn(g.sets());
        g.press(g.editor().newSetButton);
        g.editorKey(chr('A'));
        g.editorKey(chr('B'));
        // The letters were sent without Shift, so they show as small ones, with an underscore
        // after the last.
        EXPECT_NE(g.editor().setLine.text.find("New set's name: ab_"), std::string::npos) << g.editor().setLine.text;
        c.giveUp(g);
        EXPECT_EQ(g.editor().naming(), EditorWindow::Naming::None);
        EXPECT_TRUE(g.editor().visible()) << "Escape while naming leaves the editor open";
        EXPECT_EQ(g.editor().setLine.text, "Set: mine");
        EXPECT_EQ(filesIn(g.sets()), before);
        // The same key now closes the editor, which shows that naming had really ended and no
        // longer takes the key for itself.
        g.editorKey(key(Key::Escape));
        EXPECT_FALSE(g.editor().visible());
    }
    Begun g;
    g.press(g.editor().newSetButton);
    // Of the 45 characters typed, the first 40 are kept and the last five dropped; Return still
    // accepts the name instead of refusing it as too long.
    typeName(g, std::string(45, 'x'));
    EXPECT_EQ(chosenLevelSet(), std::string(40, 'x'));
}

// Uses a plain Game, with no set of the player's written or chosen, so the editor opens on the
// game's own. A single stroke must both choose the copy and change the line under the grid.
TEST(EditorSets, TheGamesOwnSetIsShownAsSuchAndTheLineFollowsItsCopyAtTheFirstChange) {
    Game g;
    g.begin();
    g.openEditor();
    EXPECT_EQ(g.editor().setLine.text, "Set: Zorblix, the game's own (your first change makes a copy)");
    g.paint(4, 4);
    EXPECT_EQ(chosenLevelSet(), "Zorblix (copy)");
    EXPECT_EQ(g.editor().setLine.text, "Set: Zorblix (copy)");
}

}  // namespace
