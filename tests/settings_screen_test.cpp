// The settings screen: each entry changed by the keys, a controller and the mouse, what is saved
// and what takes effect at once; binding keys (swaps, refusals, the new key steering); Defaults;
// and a settings.ini that cannot take a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/settings.h"
#include "frontend/keys.h"
#include "frontend/screens.h"
#include "frontend/settings_screen.h"
#include "in_game.h"
#include "platform/app.h"
#include "platform/settings_file.h"

namespace {

namespace fs = std::filesystem;
using plat::Key;
using plat::KeyPress;

KeyPress key(Key k) { return KeyPress{k, 0, false}; }
// The same key as from the keyboard but marked as the controller's, so Down can come from the
// d-pad or from the arrows.
KeyPress pad(Key k) {
    KeyPress p = key(k);
    p.pad = true;
    return p;
}
// A letter as the keyboard reports it: what it types and where it is.
KeyPress letter(char c, bool ctrl = false) {
    KeyPress k{Key::Character, c, ctrl};
    k.place = c;
    return k;
}

fs::path settingsFile(const Harness& h) { return h.configDir() / "settings.ini"; }

// A missing file reads as empty text, so a key looked up in it is simply not there.
std::string fileText(const Harness& h) {
    std::ifstream in(settingsFile(h), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the file again at each call, so it tells what is on the disk and not what the game holds
// in memory.
std::optional<std::string> saved(const Harness& h, const std::string& k) {
    return plat::SettingsText::parse(fileText(h)).get(k);
}

// Replaces the whole file and makes its directory first, since opening a stream would not. The
// game sees the text only when it next loads its settings, so call this before startOnMenu or
// follow it with loadSettings.
void putSettings(const Harness& h, const std::string& text) {
    fs::create_directories(h.configDir());
    std::ofstream(settingsFile(h), std::ios::binary) << text;
}

// A whole key stroke. The pending work is run before this returns, so a caller can check the
// screen at once.
void press(Harness& h, const KeyPress& k) {
    h.form().keyDown(k);
    h.form().keyUp(k);
    h.application().processPending();
}

// Finds an entry by its label, so the tests do not depend on the order of the entries. An unknown
// label is noted as a failure and gives row 0, which lets the caller go on with an index it can
// use.
int rowOf(const std::string& label) {
    const SettingsView v = settingsView();
    for (size_t i = 0; i < v.rows.size(); ++i)
        if (v.rows[i].label == label) return static_cast<int>(i);
    ADD_FAILURE() << "no entry " << label;
    return 0;
}

// Takes a fresh view each time, so it shows the value as it stands after the last key.
std::string valueOf(const std::string& label) { return settingsView().rows[static_cast<size_t>(rowOf(label))].value; }

enum class Way { Keys, Controller, Mouse };
const char* wayName(Way w) { return w == Way::Keys ? "keys" : w == Way::Controller ? "controller" : "mouse"; }

// Goes to the entry the way a player of that kind would: arrows or the d-pad from the top, or the
// pointer onto it.
void walkTo(Harness& h, Way way, const std::string& label) {
    // With keys or a controller the walk goes only down, until this row is selected, so it has to
    // be one that Down reaches from where the selection is.
    const int row = rowOf(label);
    if (way == Way::Mouse) {
        const plat::Rect r = settingsView().rows[static_cast<size_t>(row)].box;
        h.mouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else {
        while (settingsView().selected != row) press(h, way == Way::Keys ? key(Key::Down) : pad(Key::Down));
    }
    ASSERT_EQ(settingsView().selected, row);
}

// Return, A or a click on the entry.
void choose(Harness& h, Way way) {
    if (way == Way::Keys) return press(h, key(Key::Return));
    if (way == Way::Controller) return press(h, pad(Key::PadA));
    // The click goes to the middle of the selected entry, so the selection must already be on the
    // right one, by walkTo or by the keys.
    const plat::Rect r = settingsView().rows[static_cast<size_t>(settingsView().selected)].box;
    h.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Looks for the exact event anywhere in the log, however old. A test that wants to know what one
// action did has to clear the log before it.
bool logged(Harness& h, const char* player, int percent) {
    const plat::MediaEvent want{player, "volume", percent};
    return std::find(h.media().begin(), h.media().end(), want) != h.media().end();
}

// Every entry is tried in each of the three ways, with a fresh game each time, so each choose
// starts from a new player's value. For the volumes that is 100 %, the top, so one choose goes
// round to 0; the pace and the two stick entries go from 5 to 6.
TEST(SettingsScreen, EachEntryByEachWayIsSavedAndInForceAtOnce) {
    struct Case {
        const char* label;
        const char* key;
        const char* saved;  // after one choose from what a new player has
        const char* shown;
        // Asks the part of the game that the setting governs, not the settings screen, so a value
        // that is only shown and saved does not pass.
        std::function<bool(Harness&)> inForce;
    };
    const Case cases[] = {
        {"Effects volume", "effects_volume", "0", "0 %", [](Harness& h) { return logged(h, "effects", 0); }},
        {"Music volume", "music_volume", "0", "0 %", [](Harness& h) { return logged(h, "music", 0); }},
        // The harness starts in classic motion.
        {"Motion", "motion", "smooth", "smooth", [](Harness&) { return !motionChoice().classic; }},
        {"Frame cap", "fps", "120", "120",
         [](Harness& h) { return motionChoice().fps == 120 && h.form().refreshPace() == 60; }},
        {"Show the game in", "fullscreen", "on", "the whole screen", [](Harness& h) { return h.backend().fullscreen; }},
        {"Window frame", "frame", "desktop", "the desktop's", [](Harness& h) { return !h.form().borderless; }},
        {"Whole screen picture", "fill", "sharp", "filled, sharp", [](Harness& h) { return h.backend().fill; }},
        {"Intro video before", "intro", "once", "the first of a run", [](Harness&) { return introDue(); }},
        {"Title pointer", "pointer", "direct", "under the pointer", [](Harness&) { return pointsDirectly(); }},
        {"Pause when the window is left", "focus_pause", "off", "off", [](Harness&) { return !pausesWhenLeft(); }},
        {"Key pace", "key_speed", "6", "6", [](Harness&) { return keySpeedPerSecond() == 600; }},
        {"Stick dead zone", "pad_dead_zone", "6", "6", [](Harness& h) { return h.backend().deadZone == 6; }},
        {"Stick sensitivity", "pad_sensitivity", "6", "6", [](Harness& h) { return h.backend().sensitivity == 6; }},
    };
    for (const Way way : {Way::Keys, Way::Controller, Way::Mouse})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " by " + wayName(way));
            Harness h;
            h.startOnMenu(1024, 768);
            // The mouse run opens the screen with the letter too; only reaching and changing the
            // entry is done with the pointer.
            press(h, way == Way::Controller ? pad(Key::PadY) : letter('O'));
            ASSERT_EQ(screens().top(), Screen::Settings);
            walkTo(h, way, c.label);
            // Cleared after the walk, so a volume event found below was caused by the choose.
            h.media().clear();
            choose(h, way);
            EXPECT_EQ(saved(h, c.key), c.saved);
            EXPECT_EQ(valueOf(c.label), c.shown);
            EXPECT_TRUE(c.inForce(h));
            EXPECT_TRUE(settingsView().message.empty()) << settingsView().message;
            // Saved once, kept at the next start.
            loadSettings();
            EXPECT_EQ(valueOf(c.label), c.shown);
        }
}

// One game goes through all the steps, and each expects the value the one before it left: 100, 90,
// 80, 90, 100, then round to 0, still 0 after Left, and 10 after the click. Changing one step
// therefore changes what the later ones must show.
TEST(SettingsScreen, ArrowsStepAndStopAtTheEndsWhileAClickGoesRound) {
    Harness h;
    h.startOnMenu(1024, 768);
    press(h, letter('O'));
    walkTo(h, Way::Keys, "Music volume");
    struct Step {
        std::function<void()> act;
        const char* shown;
    };
    const Step steps[] = {
        {[&] { press(h, key(Key::Right)); }, "100 %"},  // at the top already
        {[&] { press(h, key(Key::Left)); }, "90 %"},   {[&] { press(h, pad(Key::Left)); }, "80 %"},
        {[&] { press(h, pad(Key::Right)); }, "90 %"},  {[&] { press(h, key(Key::Return)); }, "100 %"},
        {[&] { press(h, key(Key::Return)); }, "0 %"},  // round to the bottom
        {[&] { press(h, key(Key::Left)); }, "0 %"},    {[&] { choose(h, Way::Mouse); }, "10 %"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(valueOf("Music volume"), s.shown);
    }
    // The right button steps back.
    const plat::Rect r = settingsView().rows[static_cast<size_t>(rowOf("Music volume"))].box;
    // From the 10 % the steps ended on, one step back is 0 %. The point is 5 pixels inside the
    // entry's corner, and it takes both press and release to make the click.
    h.mouseDown(plat::MouseButton::Right, r.left + 5, r.top + 5);
    h.mouseUp(plat::MouseButton::Right, r.left + 5, r.top + 5);
    EXPECT_EQ(valueOf("Music volume"), "0 %");
    EXPECT_EQ(saved(h, "music_volume"), "0");
    EXPECT_TRUE(logged(h, "music", 0));
}

// The screen lies over the title and puts it back exactly; the pointer shows only while it is up.
TEST(SettingsScreen, OverTheTitleItPutsThePictureBackAndShowsThePointerMeanwhile) {
    Harness h;
    h.startOnMenu(1024, 768);
    // The title as it looked before the screen was opened, for the comparison at the end.
    const plat::Bitmap before = h.canvas();
    press(h, letter('O'));
    EXPECT_FALSE(h.form().pointerHidden);
    const SettingsView v = settingsView();
    // One point inside the panel must have changed. Without this, a screen that drew nothing would
    // also pass the check that the title comes back.
    EXPECT_NE(h.pixel(v.panel.left + 3, v.panel.top + 40), before.pixel(v.panel.left + 3, v.panel.top + 40));
    // No entry may stick out above or below the panel.
    for (const SettingsRow& r : v.rows) {
        EXPECT_GE(r.box.top, v.panel.top);
        EXPECT_LE(r.box.bottom, v.panel.bottom);
    }
    press(h, key(Key::Escape));
    EXPECT_TRUE(h.form().pointerHidden);
    EXPECT_EQ(screens().top(), Screen::Title);
    // Every seventh pixel both ways is compared, one in 49, which is quicker than all of them. The
    // first difference ends the test, so a wrong picture does not fill the log.
    for (int y = 0; y < before.height(); y += 7)
        for (int x = 0; x < before.width(); x += 7) ASSERT_EQ(h.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

// A new key is pressed on a key's entry: a key of another of the four swaps with it, keys the game
// keeps or needs elsewhere are refused, and Escape or a click keeps the key as it was.
TEST(SettingsScreen, BindingAKeySwapsOnAConflictAndRefusesTheKeysThatStay) {
    // A swap changes two entries at once: with P pressed for steering left, left becomes P and the
    // pause gets Left, the key that was given up. In the refused cases both keep what they had.
    struct Case {
        const char* what;
        KeyPress pressed;
        const char* left;   // the key to steer left after it
        const char* pause;  // the pause's key after it
        const char* message;
    };
    const Case cases[] = {
        {"J", letter('J'), "J", "P", ""},
        {"the pause's key", letter('P'), "P", "Left", "P was pause's key: that is now Left"},
        {"F1", key(Key::F1), "Left", "P", "F1 stays as it is"},
        {"Escape", key(Key::Escape), "Left", "P", ""},
        {"A, which steers already", letter('A'), "Left", "P", "A already steers"},
        {"Up, which launches", key(Key::Up), "Left", "P", "Up is taken in play"},
        {"Ctrl+J", letter('J', true), "Left", "P", "keys with Ctrl, Shift or Alt cannot be set"},
        {"a controller's X", pad(Key::PadX), "Left", "P", "that key cannot be set here"},
        {"a key with no name", key(Key::Other), "Left", "P", "that key cannot be set here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.startOnMenu(1024, 768);
        press(h, letter('O'));
        walkTo(h, Way::Keys, "Steer left");
        // Return on a key's entry does not step through values; it makes the entry wait, and the
        // next key pressed is taken as the new binding.
        press(h, key(Key::Return));
        EXPECT_EQ(valueOf("Steer left"), "press a key");
        press(h, c.pressed);
        // While the entry waits, Escape only ends the waiting. The screen itself must still be
        // there.
        EXPECT_EQ(screens().top(), Screen::Settings);
        EXPECT_EQ(valueOf("Steer left"), c.left);
        EXPECT_EQ(valueOf("Pause"), c.pause);
        EXPECT_EQ(settingsView().message, c.message);
        // A refused key writes nothing: key_left must be missing from the file, not saved as its
        // default. The same goes for key_pause, which is saved only when the swap gave it another
        // key.
        const bool changed = std::string(c.left) != "Left";
        EXPECT_EQ(saved(h, "key_left"), changed ? std::optional<std::string>(c.left) : std::nullopt);
        EXPECT_EQ(saved(h, "key_pause"),
                  std::string(c.pause) != "P" ? std::optional<std::string>(c.pause) : std::nullopt);
    }
    // A click while it waits keeps the key too.
    Harness h;
    h.startOnMenu(1024, 768);
    press(h, letter('O'));
    walkTo(h, Way::Mouse, "Launch and fire");
    choose(h, Way::Mouse);
    EXPECT_EQ(valueOf("Launch and fire"), "press a key");
    // Ends the waiting without a key, so the entry shows Space again.
    h.click(5, 5);
    EXPECT_EQ(valueOf("Launch and fire"), "Space");
}

// The bound key steers and the old one no longer does; the F1 help names the new keys.
TEST(SettingsScreen, TheNewKeysSteerLaunchAndPauseInPlay) {
    InGame g;
    putSettings(g, "key_left=J\nkey_right=L\nkey_launch=K\nkey_pause=Down\n");
    // The game is already running when the file is written, so the settings have to be loaded by
    // hand.
    loadSettings();
    // Holds a key for 200 milliseconds and tells how many pixels the paddle moved: negative to the
    // left, positive to the right, 0 if the key does not steer.
    auto held = [&](const KeyPress& k) {
        // All three positions are set together, so each measurement starts from 400 with nothing
        // left over from the one before.
        gs.paddleX = gs.drawnPaddleX = gs.askedPaddleX = 400;
        g.frame();
        g.form().keyDown(k);
        g.advance(200);
        g.form().keyUp(k);
        // A few frames after the release let the drawn paddle come to rest before it is read.
        for (int f = 0; f < 3; ++f) g.frame();
        return gs.drawnPaddleX - 400;
    };
    EXPECT_EQ(held(letter('J')), -100);  // 500 pixels a second for 0.2 s
    EXPECT_EQ(held(letter('L')), 100);
    EXPECT_EQ(held(key(Key::Left)), 0);
    EXPECT_EQ(held(key(Key::Right)), 0);
    // Put back to not launched, so that the next keys show which of them launches: first the old
    // key, which must do nothing, then the new one.
    gs.ballLaunched = false;
    g.form().keyDown(key(Key::Space));
    EXPECT_FALSE(gs.ballLaunched);
    g.form().keyDown(letter('K'));
    EXPECT_TRUE(gs.ballLaunched);
    // The old pause key is tried before the new one, while the game is still running; after a
    // pause the check would prove nothing.
    g.form().keyDown(letter('P'));
    g.application().processPending();
    EXPECT_FALSE(g.paused());
    g.form().keyDown(key(Key::Down));
    g.application().processPending();
    EXPECT_TRUE(g.paused());
    // The help's first line must name the bound letters, left before right.
    EXPECT_EQ(helpLineKeys(0)[0], "J");
    EXPECT_EQ(helpLineKeys(0)[1], "L");
}

TEST(SettingsScreen, DefaultsPutsEveryEntryBack) {
    Harness h;
    // The file moves the entries away from their defaults. The whole screen is not in it; it is
    // switched on at the backend below, so Defaults has to undo a state that did not come from the
    // file.
    putSettings(h,
                "# mine\neffects_volume=20\nmusic_volume=30\nmotion=smooth\nfps=30\nfill=sharp\nintro=never\n"
                "focus_pause=off\n"
                "key_speed=9\nframe=desktop\npointer=direct\npad_dead_zone=0\npad_sensitivity=10\nkey_left=J\nkey_"
                "right=L\nkey_launch="
                "K\nkey_pause=Down\n");
    h.startOnMenu(1024, 768);
    h.backend().fullscreen = true;
    // The volumes in the file were already passed to the players while the game started.
    EXPECT_TRUE(logged(h, "effects", 20));
    EXPECT_TRUE(logged(h, "music", 30));
    EXPECT_EQ(h.backend().deadZone, 0);  // as the file has them, from the start
    EXPECT_FALSE(h.form().borderless);
    EXPECT_EQ(h.backend().sensitivity, 10);
    press(h, letter('O'));
    walkTo(h, Way::Controller, "Defaults");
    // Emptied so that the 100 % events looked for below must come from Defaults.
    h.media().clear();
    choose(h, Way::Controller);
    const std::pair<const char*, const char*> shown[] = {
        {"Effects volume", "100 %"},
        {"Music volume", "100 %"},
        {"Motion", "smooth"},
        {"Frame cap", "display's rate"},
        {"Show the game in", "a window"},
        {"Window frame", "none"},
        {"Whole screen picture", "whole pixels"},
        {"Intro video before", "every game and demo"},
        {"Title pointer", "the classic hand"},
        {"Pause when the window is left", "on"},
        {"Key pace", "5"},
        {"Stick dead zone", "5"},
        {"Stick sensitivity", "5"},
        {"Steer left", "Left"},
        {"Steer right", "Right"},
        {"Launch and fire", "Space"},
        {"Pause", "P"},
    };
    for (const auto& [label, value] : shown) EXPECT_EQ(valueOf(label), value) << label;
    // Defaults writes each default into the file and does not take the keys out, so all of them
    // must be found there.
    const std::pair<const char*, const char*> file[] = {
        {"effects_volume", "100"}, {"music_volume", "100"}, {"motion", "smooth"},     {"fps", "display"},
        {"fullscreen", "off"},     {"fill", "whole"},       {"intro", "always"},      {"focus_pause", "on"},
        {"key_speed", "5"},        {"key_left", "Left"},    {"key_right", "Right"},   {"key_launch", "Space"},
        {"key_pause", "P"},        {"pad_dead_zone", "5"},  {"pad_sensitivity", "5"}, {"pointer", "classic"},
        {"frame", "none"},
    };
    for (const auto& [k, value] : file) EXPECT_EQ(saved(h, k), value) << k;
    // Searching backwards from position 0 can only match at the very start: the player's comment
    // is still the first line.
    EXPECT_EQ(fileText(h).rfind("# mine\n", 0), 0u);
    EXPECT_TRUE(logged(h, "effects", 100));
    EXPECT_TRUE(logged(h, "music", 100));
    EXPECT_FALSE(h.backend().fullscreen);
    EXPECT_FALSE(h.backend().fill);
    EXPECT_EQ(h.backend().deadZone, 5);
    EXPECT_EQ(h.backend().sensitivity, 5);
    EXPECT_TRUE(h.form().borderless);
}

// A settings.ini that cannot take a change: the change holds for the run, the screen says so and
// stderr once, and not a byte of the file moves.
TEST(SettingsScreen, AFileThatCannotBeWrittenCostsOneLineAndNothingOfIt) {
    struct Case {
        const char* what;
        std::string text;
        bool readOnly;
    };
    const Case cases[] = {
        {"read-only", "music_volume=50\n# mine\n", true},
        {"too large to read", "music_volume=50\n# " + std::string(70 * 1024, 'x') + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileModesApply modes;
        Harness h;
        putSettings(h, c.text);
        if (c.readOnly) fs::permissions(settingsFile(h), fs::perms::owner_read);
        // Closing the file alone would not be enough, since a file can be replaced by renaming
        // another over it when the directory is writable. The file's mode is changed first, then
        // the directory's.
        if (c.readOnly) fs::permissions(h.configDir(), fs::perms::owner_read | fs::perms::owner_exec);
        h.startOnMenu(1024, 768);
        press(h, letter('O'));
        walkTo(h, Way::Keys, "Effects volume");
        ::testing::internal::CaptureStderr();
        // Two changes, so two saves that fail, from 100 % to 90 and then 80. The terminal must
        // still get only one line.
        press(h, key(Key::Left));
        press(h, key(Key::Left));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
        EXPECT_EQ(valueOf("Effects volume"), "80 %");
        // The change is in force although it could not be saved.
        EXPECT_TRUE(logged(h, "effects", 80));
        EXPECT_EQ(settingsView().message.rfind("Not saved: ", 0), 0u) << settingsView().message;
        EXPECT_EQ(screens().top(), Screen::Settings);
        // The owner can write to the directory again, so that it can be cleared away afterwards.
        fs::permissions(h.configDir(), fs::perms::owner_all);
        EXPECT_EQ(fileText(h), c.text);
        // A failed save must not keep the player on the screen.
        press(h, key(Key::Escape));
        EXPECT_EQ(screens().top(), Screen::Title);
    }
}

// A damaged file: its bad lines and values stay as they were beside the changes.
TEST(SettingsScreen, ADamagedFileKeepsItsLinesBesideTheChanges) {
    Harness h;
    // Each line is bad in its own way: no equals sign, a volume that is not one of the steps, a
    // key with Ctrl, and a word the intro setting does not know. That makes four lines on stderr.
    const std::string text = "this is no setting\nmusic_volume=55\nkey_left=Ctrl+J\nintro=sometimes\n";
    putSettings(h, text);
    ::testing::internal::CaptureStderr();
    h.startOnMenu(1024, 768);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;  // the line, then each bad value
    press(h, letter('O'));
    // A bad value counts as no value: the entry shows its default, not the 55 from the file.
    EXPECT_EQ(valueOf("Music volume"), "100 %");
    EXPECT_EQ(valueOf("Steer left"), "Left");
    walkTo(h, Way::Keys, "Effects volume");
    press(h, key(Key::Left));
    // The new key goes to the end, and the four bad lines stand before it unchanged.
    EXPECT_EQ(fileText(h), text + "effects_volume=90\n");
}

// From the pause the screen stands in for the dialog, and the game waits until it is continued.
TEST(SettingsScreen, FromThePauseTheGameWaitsAndTheChangesHold) {
    InGame g;
    g.form().keyDown(letter('P'));
    g.application().processPending();
    ASSERT_TRUE(g.paused());
    // While the game is paused the dialog takes the keys, so the letter goes to it and not to the
    // main form.
    g.f3->keyDown(letter('O'));
    g.application().processPending();
    ASSERT_EQ(screens().top(), Screen::Settings);
    EXPECT_TRUE(g.form().visible());
    EXPECT_FALSE(g.f3->visible());
    walkTo(g, Way::Keys, "Music volume");
    press(g, key(Key::Left));
    EXPECT_TRUE(logged(g, "music", 90));
    // The game's timer must stay off all the time the settings are open.
    EXPECT_FALSE(g.form().gameTimer.enabled());
    // Escape goes back one step, to the pause and not into play. Only Return on the dialog starts
    // the timer again.
    press(g, key(Key::Escape));
    EXPECT_TRUE(g.paused());
    g.f3->keyDown(key(Key::Return));
    g.application().processPending();
    EXPECT_TRUE(g.form().gameTimer.enabled());
}

// What the entries that change play's surroundings do there.
TEST(SettingsEffects, TheIntroAndThePauseWhenTheWindowIsLeft) {
    // The settings are tried over two games in a row, because "once" differs from "always" only
    // from the second game on: 1 intro against 2.
    struct Case {
        const char* settings;
        int introsInTwoGames;
        bool pausesWhenLeft;
    };
    const Case cases[] = {
        {"", 2, true},
        {"intro=always\nfocus_pause=on\n", 2, true},
        {"intro=once\n", 1, true},
        {"intro=never\nfocus_pause=off\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        InGame g;
        putSettings(g, c.settings);
        loadSettings();
        // Drops what was logged while the game was set up, so only the intros of the two games
        // below are counted.
        g.media().clear();
        for (int game = 0; game < 2; ++game) {
            // Each game starts from the title, as it would for a player.
            screens().reset(Screen::Title);
            startGame();
        }
        int intros = 0;
        // Adds 1 for each event that plays a video and waits for it.
        for (const plat::MediaEvent& e : g.media()) intros += e.action == "playwait";
        EXPECT_EQ(intros, c.introsInTwoGames);
        // Tells the form that the window has lost the focus. The pause, if there is one, comes
        // with the pending work.
        g.form().focusChanged(false);
        g.application().processPending();
        EXPECT_EQ(g.paused(), c.pausesWhenLeft);
        // The timer runs exactly when the game is not paused.
        EXPECT_EQ(g.form().gameTimer.enabled(), !c.pausesWhenLeft);
    }
}

}  // namespace

namespace {

// Smooth motion switched to classic from the pause: the refreshes between frames stop at the next
// frame, and back to smooth they start again.
TEST(SettingsEffects, MotionSwitchedInTheMiddleOfAGame) {
    InGame g(5, /*smooth=*/true);
    g.launch();
    // Without this the first check below could pass just because the timer had never been on.
    ASSERT_TRUE(g.form().refreshTimer.enabled());
    // Return on the entry turns motion to the other kind, so the order matters: the game starts
    // smooth, goes to classic in the first round and back in the second.
    for (const bool classic : {true, false}) {
        SCOPED_TRACE(classic ? "to classic" : "to smooth");
        g.form().keyDown(letter('P'));
        g.application().processPending();
        g.f3->keyDown(letter('O'));
        g.application().processPending();
        walkTo(g, Way::Keys, "Motion");
        press(g, key(Key::Return));
        EXPECT_EQ(motionChoice().classic, classic);
        press(g, key(Key::Escape));
        g.f3->keyDown(key(Key::Return));
        g.application().processPending();
        // The refresh timer follows the new choice when a frame runs, not when the key is pressed,
        // so the frames have to come before the check.
        g.frame();
        g.frame();
        EXPECT_EQ(g.form().refreshTimer.enabled(), !classic);
    }
}

}  // namespace
