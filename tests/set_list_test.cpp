// The list of level sets over the title menu: choosing each kind of set with the mouse, the keys
// and a controller (what the game, the demo and the title's table then follow), going back with
// nothing changed, what each row shows, a long list kept in sight, and set files dropped on the
// game window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/settings_screen.h"
#include "sets_game.h"

namespace {

using namespace sets_game;

// Each way of walking the list, to a set at index `to`, and choosing it.
struct Way {
    const char* name;
    // Opens the list from the title. The test that comes in through the settings screen leaves
    // this out and uses only choose, so choose has to work on a list that is already open,
    // whatever lies under it.
    std::function<void(Game&)> open;
    std::function<void(Game&, int to)> choose;
};
const Way kWays[] = {
    {"mouse", [](Game& g) { g.gameKey(chr('L')); },
     [](Game& g, int to) {
         // The middle of the row's rectangle is used, so the point stays inside the row whatever
         // the list's size. The row must be in sight for this. The move comes before the click
         // because the pick is checked on hovering alone.
         const plat::Rect r = g.rowOf(to);
         const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
         g.mouseMove(x, y);
         EXPECT_EQ(setListView()->picked, to) << "the row under the mouse is picked";
         g.click(x, y);
     }},
    {"keys", [](Game& g) { g.gameKey(chr('L')); },
     [](Game& g, int to) {
         // Twelve is more than the sets listed in the tests that use this, so the walk ends at the
         // top wherever the pick began. It relies on Up stopping there: in a list of three that
         // wrapped round, twelve steps would land back on the starting row.
         for (int n = 0; n < 12; ++n) g.gameKey(key(Key::Up));  // to the top, past it
         for (int n = 0; n < to; ++n) g.gameKey(key(Key::Down));
         g.gameKey(key(Key::Return));
     }},
    {"controller", [](Game& g) { g.gameKey(pad(Key::PadX)); },
     [](Game& g, int to) {
         for (int n = 0; n < 12; ++n) g.gameKey(pad(Key::Up));
         for (int n = 0; n < to; ++n) g.gameKey(pad(Key::Down));
         g.gameKey(pad(Key::PadA));
     }},
};

TEST(SetList, EachKindOfSetChosenByMouseKeysOrControllerIsPlayedShownAndRemembered) {
    struct Kind {
        const char* what;
        const char* name;
        // Runs after the game has begun and must leave the title on top with the list closed,
        // because the way's own open comes next.
        std::function<void(Game&)> prepare;
        std::int64_t best;  // its table's best, shown on the title afterwards
    };
    const Kind kinds[] = {
        {"a player's set", "mine",
         [](Game& g) {
             // Two different levels are written, but the checks below compare only the first
             // record, which is the one the editor, the demo and a new game load.
             writeBytes(g.sets() / "mine.dat", levelWith(2, 3, 4) + levelWith(5, 5, 5));
             writeBytes(g.sets() / "mine.scores", tableWith(4321));
         },
         4321},
        {"one imported by a drop", "gift",
         [](Game& g) {
             writeBytes(g.userDir() / "friend" / "gift.dat", levelWith(7, 1, 6));
             // A drop on the title opens the list. It has to be closed again here, or the L of the
             // mouse and keys ways would shut the list instead of opening it.
             g.drop(g.userDir() / "friend" / "gift.dat");
             g.gameKey(key(Key::Escape));
         },
         0},
        {"the game's own, after another was saved", "Zorblix",
         [](Game& g) {
             // The game's own set is in force from the start, so another is chosen first.
             // Otherwise chosenLevelSet would already give the expected name before the walk had
             // done anything.
             writeBytes(g.sets() / "mine.dat", levelWith(2, 3, 4));
             std::string m;
             chooseLevelSet("mine", &m);
         },
         98765},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        for (const Way& w : kWays) {
            SCOPED_TRACE(w.name);
            Game g;
            // A further set keeps the wanted one from being the only neighbour of the game's own.
            // "another" sorts before "gift" and "mine", so these stand at index 2 and the keys way
            // goes Down twice.
            writeBytes(g.sets() / "another.dat", levelWith(0, 0, 3));
            writeBytes(g.userDir() / "highscores.dat", tableWith(98765));
            g.begin();
            k.prepare(g);
            ASSERT_EQ(screens().top(), Screen::Title);
            w.open(g);
            ASSERT_TRUE(setListShown());
            // If the countdown ran on, a player reading the list for long enough would be thrown
            // into the demo.
            EXPECT_FALSE(g.form().demoTimer.enabled()) << "the idle countdown is held";
            const int to = g.indexOf(k.name);
            ASSERT_GE(to, 0);
            w.choose(g, to);
            EXPECT_FALSE(setListShown());
            EXPECT_EQ(screens().top(), Screen::Title);
            EXPECT_TRUE(g.form().demoTimer.enabled());
            EXPECT_EQ(chosenLevelSet(), k.name);
            // The choice must also be stored, not just held in memory, so the saved name is
            // checked apart from the one in force.
            EXPECT_EQ(g.savedSet(), k.name);
            // "mine" shows 4321 from its own scores file, "gift" has no such file and shows 0, and
            // the game's own set shows 98765 from highscores.dat.
            EXPECT_EQ(bestShown(), k.best) << "the title's table is the chosen set's";
            // The demo, then a game, play its first level.
            const std::string levels = std::string(k.name) == "Zorblix"
                                           ? bytesOf(testDataDir() / "levels.dat")
                                           : bytesOf(g.sets() / (std::string(k.name) + ".dat"));
            // The editor edits it.
            g.editor();
            g.clickButton(7);
            ASSERT_EQ(screens().top(), Screen::Editor);
            EXPECT_EQ(g.editor().setLine.text.rfind("Set: " + std::string(k.name), 0), 0u) << g.editor().setLine.text;
            // kRec is the size of one level record, so this compares the loaded level with the
            // first record of the set's file and ignores the levels after it.
            EXPECT_EQ(std::memcmp(&gs.levelData, levels.data(), kRec), 0);
            g.editorKey(key(Key::Escape));
            ASSERT_EQ(screens().top(), Screen::Title);
            // This is the whole idle countdown, counted from the return to the title. A shorter
            // step would leave the demo unstarted.
            g.advance(30000);
            ASSERT_TRUE(gs.demoMode);
            EXPECT_EQ(std::memcmp(&gs.levelData, levels.data(), kRec), 0);
            // A click ends the demo and gives the title back. Only then is the button that starts
            // a game there to be pressed.
            g.click(400, 300);
            ASSERT_EQ(screens().top(), Screen::Title);
            g.clickButton(1);
            ASSERT_EQ(screens().top(), Screen::Play);
            EXPECT_EQ(std::memcmp(&gs.levelData, levels.data(), kRec), 0);
        }
    }
}

// Each way back is tried on a game of its own, with another set picked but not confirmed. The
// picture, the set in force, the saved choice and the countdown are then compared with how they
// stood before.
TEST(SetList, GoingBackChangesNothingAndPutsTheTitleBackExactly) {
    struct Case {
        const char* name;
        std::function<void(Game&)> back;
    };
    const Case cases[] = {
        {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }},
        {"L again", [](Game& g) { g.gameKey(chr('L')); }},
        {"controller B", [](Game& g) { g.gameKey(pad(Key::PadB)); }},
        {"controller X again", [](Game& g) { g.gameKey(pad(Key::PadX)); }},
        {"a right click",
         [](Game& g) {
             g.mouseDown(plat::MouseButton::Right, 300, 300);
             g.mouseUp(plat::MouseButton::Right, 300, 300);
         }},
        {"a click outside the list", [](Game& g) { g.click(2, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        writeBytes(g.sets() / "mine.dat", levelWith(2, 3, 4));
        g.begin();
        // Twenty of the countdown's thirty seconds are used up before the list opens. If closing
        // the list merely resumed the countdown, the demo would come after ten more seconds and
        // the check at 29999 would fail.
        g.advance(20000);
        const Bitmap before = g.canvas();
        g.gameKey(chr('L'));
        ASSERT_TRUE(setListShown());
        // More than half the pixels must change, which shows that the list was really drawn.
        // Without this, the zero difference after closing could pass with nothing ever shown.
        EXPECT_GT(differing(g.canvas(), before), gs.W * gs.H / 2);
        g.gameKey(key(Key::Down));  // "mine" picked, not chosen
        // Twice the countdown's length passes with the list open, so a timer still running
        // underneath would have started the demo.
        g.advance(60000);
        EXPECT_FALSE(gs.demoMode);
        c.back(g);
        EXPECT_FALSE(setListShown());
        EXPECT_EQ(differing(g.canvas(), before), 0);
        EXPECT_EQ(chosenLevelSet(), "Zorblix");
        // No value at all is expected, not the default's name: backing out must not write a choice
        // the player did not make.
        EXPECT_FALSE(g.savedSet().has_value());
        // The idle countdown starts afresh.
        g.advance(29999);
        EXPECT_FALSE(gs.demoMode);
        // The last millisecond of 30000. Together with the check before it, this pins the
        // countdown to its full length, neither shorter nor longer.
        g.advance(1);
        EXPECT_TRUE(gs.demoMode);
    }
}

TEST(SetList, APressMadeBeforeItOpenedChoosesNothingAndLOpensItOnlyOnTheTitle) {
    Game g;
    writeBytes(g.sets() / "mine.dat", levelWith(2, 3, 4));
    g.begin();
    g.gameKey(chr('L'));
    // The row's place can be read only while the list is open, so it is opened once for that and
    // closed again. Row 1 is "mine", since the game's own set takes row 0.
    const plat::Rect r = g.rowOf(1);
    g.gameKey(key(Key::Escape));
    g.mouseDown(plat::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    g.gameKey(chr('L'));
    // The button went down on the title and comes up over "mine". Acting on the release alone
    // would choose that set, so a choice needs its press inside the open list too.
    g.mouseUp(plat::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(setListShown());
    EXPECT_EQ(chosenLevelSet(), "Zorblix");
    g.gameKey(key(Key::Escape));
    g.clickButton(1);
    ASSERT_EQ(screens().top(), Screen::Play);
    // In play neither L nor the controller's X may bring the list up, as it would cover a running
    // game.
    g.gameKey(chr('L'));
    g.gameKey(pad(Key::PadX));
    EXPECT_EQ(screens().top(), Screen::Play);
}

TEST(SetList, EachRowShowsItsSetsLevelsAndBestAndAnUnreadableSetIsRefusedWithItsLine) {
    Game g;
    writeBytes(g.sets() / "three.dat", levelWith(1, 1, 3) + levelWith(1, 2, 3) + levelWith(1, 3, 3));
    writeBytes(g.sets() / "three.scores", tableWith(5070));
    writeBytes(g.sets() / "empty.dat", "");
    fs::create_directories(g.sets() / "odd.dat");  // a directory where a set's file would be
    writeBytes(g.userDir() / "highscores.dat", tableWith(120450));
    g.begin();
    g.gameKey(chr('L'));
    // The pointer is kept across the key presses below and read again for the refusal, which works
    // while the list stays open. It is not used after the list closes.
    const SetListView* v = setListView();
    ASSERT_NE(v, nullptr);
    struct Want {
        const char* name;
        // A level count of -1 stands for a set that cannot be read, while 0 is a readable set with
        // no level. A best of 0 is drawn as a dash.
        std::int64_t levels, best;
    };
    // The game's own set comes first and the others follow by name, whatever order their files
    // were written in. Both the indexes here and the key steps below depend on that.
    const Want want[] = {{"Zorblix", 40, 120450}, {"empty", 0, 0}, {"odd", -1, 0}, {"three", 3, 5070}};
    ASSERT_EQ(v->sets.size(), std::size(want));
    const std::string shown = g.shownText();
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(v->sets[i].name, want[i].name);
        EXPECT_EQ(v->sets[i].levels, want[i].levels);
        EXPECT_EQ(v->sets[i].best, want[i].best);
        // The bars mark the edges of each piece of text, so a name must match a whole cell and not
        // a part of some longer line.
        EXPECT_NE(shown.find(std::string("|") + want[i].name + "|"), std::string::npos) << shown;
    }
    EXPECT_NE(shown.find("|40|120450|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|3|5070|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|0|-|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|cannot be read|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("▶"), std::string::npos) << "the chosen set is marked";

    // The pick starts on the chosen set at index 0, so two steps down reach "odd" at index 2. One
    // step up from there later gives "empty".
    g.gameKey(key(Key::Down));
    g.gameKey(key(Key::Down));
    g.gameKey(key(Key::Return));
    ASSERT_TRUE(setListShown()) << "an unreadable set is not chosen";
    EXPECT_TRUE(v->refused);
    EXPECT_NE(v->message.find("\"odd\" cannot be played"), std::string::npos) << v->message;
    EXPECT_EQ(chosenLevelSet(), "Zorblix");
    // A set with no level yet can be chosen: the editor makes its first.
    g.gameKey(key(Key::Up));
    g.gameKey(key(Key::Return));
    EXPECT_FALSE(setListShown());
    EXPECT_EQ(chosenLevelSet(), "empty");
}

// Every set in sight as it is walked, at the smallest mode, with more sets than rows.
TEST(SetList, ALongListKeepsThePickedSetInSightAtEveryMode) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Game g;
        // Numbering from 100 keeps every name at three digits, so order by name is also order by
        // number. "set 100" stands at index 1 and "set 129" at index 30, behind the game's own
        // set.
        for (int n = 0; n < 30; ++n)
            writeBytes(g.sets() / ("set " + std::to_string(100 + n) + ".dat"), levelWith(0, 0, 3));
        g.begin(w, h);
        ASSERT_EQ(gs.W, w);
        g.gameKey(chr('L'));
        // Thirty-one entries have indexes 0 to 30. The pass with n = 31 and the last Down press go
        // past the end, where the pick must stay on 30 and still be in sight.
        for (int n = 0; n <= 31; ++n) {
            const SetListView* v = setListView();
            const plat::Rect r = g.rowOf(v->picked);
            EXPECT_FALSE(r.empty()) << "set " << v->picked << " out of sight";
            // With the longest line a dropped file can bring: a path of a thousand characters.
            const SetListLayout l = setListLayout(w, h, v->sets, v->first, std::string(1000, 'w'), true);
            for (const HelpItem& item : l.items) {
                EXPECT_GE(item.box.left, l.panel.left) << item.text;
                EXPECT_LE(item.box.right, l.panel.right) << item.text;
                EXPECT_LE(item.box.bottom, l.panel.bottom) << item.text;
            }
            g.gameKey(key(Key::Down));
        }
        EXPECT_EQ(setListView()->picked, 30);
        g.gameKey(key(Key::Return));
        EXPECT_EQ(chosenLevelSet(), "set 129");
    }
}

TEST(SetList, AFileDroppedIsImportedAndListedAndABadOneRefusedWithItsLine) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* file;
        bool taken;
        // Part of the line expected both from the drop and in the list. A %s stands for the
        // dropped file's full path, which is known only once the game has its folder.
        const char* told;
    };
    const Case cases[] = {
        {"a set of two levels", levelWith(3, 3, 3) + levelWith(4, 4, 4), "two.dat", true,
         "imported %s as the level set \"two\": 2 levels"},
        {"a cut-off level", levelWith(3, 3, 3) + std::string(100, '\0'), "cut.dat", false,
         "not imported: level 2 is cut off"},
        {"nothing in it", "", "none.dat", false, "not imported: it holds no level"},
        {"no level to clear", std::string(kRec, '\0'), "bare.dat", false, "cannot be cleared"},
    };
    for (const Case& c : cases) {
        for (const bool onTitle : {true, false}) {
            // Both screens are tried because a drop on the title opens the list at once, while one
            // in play must keep its line until the list is next opened.
            SCOPED_TRACE(std::string(c.what) + (onTitle ? ", on the title" : ", in play"));
            Game g;
            g.begin();
            const fs::path file = g.userDir() / "downloads" / c.file;
            writeBytes(file, c.bytes);
            if (!onTitle) g.clickButton(1);
            const std::string said = g.drop(file);
            std::string told = c.told;
            if (const size_t at = told.find("%s"); at != std::string::npos) told.replace(at, 2, file.string());
            EXPECT_NE(said.find(told), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            // An accepted file is copied under its own name. A refused one must leave nothing
            // behind, not even the whole first level of "cut.dat".
            EXPECT_EQ(fs::exists(g.sets() / c.file), c.taken);
            EXPECT_EQ(bytesOf(file), c.bytes) << "the dropped file is left as it was";
            if (!onTitle) {
                EXPECT_EQ(screens().top(), Screen::Play) << "a drop does not stop a game";
                // Ends the game within one tick: with a single life left and every ball put far
                // down, the next timer interval loses the last life and returns to the title.
                // Balls are counted from 1.
                gs.lives = 1;
                for (int b = 1; b <= gs.ballCount; ++b) gs.ballY[b] = 9999;
                g.advance(static_cast<std::uint64_t>(g.form().gameTimer.interval()));
                ASSERT_EQ(screens().top(), Screen::Title);
                g.gameKey(chr('L'));
            }
            ASSERT_TRUE(setListShown());
            const SetListView* v = setListView();
            EXPECT_NE(v->message.find(told), std::string::npos) << v->message;
            EXPECT_EQ(v->refused, !c.taken);
            // An imported set is also the picked one, ready to be confirmed. A refused file adds
            // no row, which leaves the game's own set alone in the list.
            if (c.taken) EXPECT_EQ(v->sets[static_cast<size_t>(v->picked)].name, "two");
            else EXPECT_EQ(v->sets.size(), 1u);
            // Shown once: the next opening has no line.
            g.gameKey(key(Key::Escape));
            g.gameKey(chr('L'));
            EXPECT_EQ(setListView()->message, "");
        }
    }
}

// The settings screen's "Level set" entry opens the same list over it; a set chosen there is named
// on the settings screen, and the title's table is that set's once the settings close.
TEST(SetList, OpenedFromTheSettingsItComesBackThereAndTheTitleFollows) {
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.name);
        Game g;
        writeBytes(g.sets() / "mine.dat", levelWith(2, 3, 4));
        writeBytes(g.sets() / "mine.scores", tableWith(4321));
        writeBytes(g.userDir() / "highscores.dat", tableWith(98765));
        g.begin();
        ASSERT_EQ(bestShown(), 98765);
        g.gameKey(chr('O'));
        ASSERT_EQ(screens().top(), Screen::Settings);
        // Finds the entry by its label, so the test does not depend on where it stands among the
        // settings. The view is fetched afresh on each call.
        auto rowOfSets = [] {
            const SettingsView v = settingsView();
            for (size_t i = 0; i < v.rows.size(); ++i)
                if (v.rows[i].label == "Level set") return static_cast<int>(i);
            return -1;
        };
        const int row = rowOfSets();
        // This must stop the test when the entry is missing: -1 would make a huge index once cast,
        // and the loop below would press Down for ever waiting for a row that does not exist.
        ASSERT_GE(row, 0) << "no level set entry";
        EXPECT_EQ(settingsView().rows[static_cast<size_t>(row)].value, chosenLevelSet());
        while (settingsView().selected != row) g.gameKey(key(Key::Down));
        g.gameKey(key(Key::Return));
        ASSERT_TRUE(setListShown());
        w.choose(g, g.indexOf("mine"));
        ASSERT_EQ(screens().top(), Screen::Settings) << "back on the settings";
        EXPECT_EQ(settingsView().rows[static_cast<size_t>(row)].value, "mine");
        // The title's table is checked only after this, once the settings have closed and the
        // title is on top again. Until then just the entry's value has to show the new set.
        g.gameKey(key(Key::Escape));
        ASSERT_EQ(screens().top(), Screen::Title);
        EXPECT_EQ(chosenLevelSet(), "mine");
        EXPECT_EQ(bestShown(), 4321) << "the title's table is the chosen set's";
    }
}

}  // namespace
