// Remembered settings in the game: the title menu's switches saved as the player turns them and
// put back at the next start, bad settings files, and the command line over the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/level_sets.h"
#include "core/settings.h"
#include "harness.h"
#include "platform/paths.h"
#include "platform/settings_file.h"

namespace {

namespace fs = std::filesystem;

fs::path settingsFile(const Harness& h) { return h.configDir() / "settings.ini"; }

// The command line `zorblix ARGS...`, parsed.
bool parse(std::vector<std::string> args, CommandLine& out) {
    // The first argument of a program is its own name, so one is put in front. The list was passed
    // by value, so the caller's stays as it was.
    args.insert(args.begin(), "zorblix");
    // The pointers lead into the strings of args, which therefore must not change or move until
    // the parsing is done. The loop takes each string by reference, since a pointer into a copy
    // would dangle.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), out);
}

// Has to come before the game loads its settings, or the text has no effect on it.
void putSettings(const Harness& h, const std::string& text) {
    fs::create_directories(h.configDir());
    std::ofstream(settingsFile(h), std::ios::binary) << text;
}

// Gives an empty string when there is no file, which the tests without a file rely on.
std::string savedText(const Harness& h) {
    std::ifstream in(settingsFile(h), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::string> saved(const Harness& h, const std::string& key) {
    return plat::SettingsText::parse(savedText(h)).get(key);
}

// Counts newlines, so text after the last newline is not counted as a line.
int countLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// What the title menu is: the switches' places and states, the game's flags, the tune and the picture.
struct MenuState {
    // Filled by std::copy from the game's own arrays, which does not check the room here, so the
    // two sizes have to stay in step.
    int x[9], state[9];
    bool soundOn, musicOn, tunePlaying;
    plat::Bitmap picture;
};

// Takes everything at one moment, so that two starts of the game can be compared piece by piece.
MenuState menuState(Harness& h) {
    MenuState m{};
    std::copy(std::begin(gs.buttonX), std::end(gs.buttonX), m.x);
    std::copy(std::begin(gs.buttonState), std::end(gs.buttonState), m.state);
    m.soundOn = gs.soundOn;
    m.musicOn = gs.musicOn;
    m.tunePlaying = h.form().musicPlayer.playing();
    m.picture = h.canvas();
    return m;
}

// Different sizes give -1, so they can never be taken for 0, the result for two equal pictures.
int pixelsThatDiffer(const plat::Bitmap& a, const plat::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The first game clicks a switch off and keeps its state and its file. The second starts from that
// file alone and must look and sound the same without a click.
TEST(RememberedSwitches, AClickedSwitchIsSavedAndTheNextStartIsAsTheClickLeftIt) {
    struct Case {
        const char *key, *other;
        // The button that is clicked to turn the switch off and the one that turns it on again: 3
        // and 4 for the sound, 5 and 6 for the music.
        int button, partner;
    };
    for (const Case c : {Case{"sound", "music", 3, 4}, Case{"music", "sound", 5, 6}}) {
        SCOPED_TRACE(c.key);
        std::string file;
        MenuState clicked;
        {
            // The braces end the first game before the second begins, since both use the same
            // global game state.
            Harness h;
            h.startOnMenu();
            h.clickButton(c.button);
            h.mouseMove(100, 100);  // off the buttons: none lit
            clicked = menuState(h);
            file = savedText(h);
            EXPECT_EQ(saved(h, c.key), "off");
            // Only the switch that was turned is written. The other must not turn up in the file
            // with its default.
            EXPECT_EQ(saved(h, c.other), std::nullopt);
        }
        Harness h;
        putSettings(h, file);
        h.startOnMenu();
        // The pointer goes to the same place as in the first game, so that a lit button cannot
        // make the pictures differ.
        h.mouseMove(100, 100);
        const MenuState started = menuState(h);
        EXPECT_TRUE(std::equal(std::begin(started.x), std::end(started.x), clicked.x));
        EXPECT_TRUE(std::equal(std::begin(started.state), std::end(started.state), clicked.state));
        EXPECT_EQ(started.soundOn, clicked.soundOn);
        EXPECT_EQ(started.musicOn, clicked.musicOn);
        EXPECT_EQ(started.tunePlaying, clicked.tunePlaying);
        EXPECT_EQ(pixelsThatDiffer(started.picture, clicked.picture), 0);
        // With the music off the tune must never have been started. That it is not playing now
        // would not show this, as it could have been started and stopped again.
        if (c.button == 5) {
            for (const auto& e : h.media()) EXPECT_FALSE(e.player == "musicPlayer" && e.action == "play");
        }

        // Switched back on, the file says so and the game follows.
        h.clickButton(c.partner);
        EXPECT_EQ(saved(h, c.key), "on");
        // Both are on: this switch was just turned back and the other was never off.
        EXPECT_TRUE(gs.soundOn);
        EXPECT_TRUE(gs.musicOn);
        EXPECT_TRUE(h.form().musicPlayer.playing());
    }
}

// Hovering over buttons, a click at a spot away from the switches and five seconds of waiting
// change no setting, so not even the directory may be made.
TEST(RememberedSwitches, WithoutASwitchTurnedNothingIsWritten) {
    Harness h;
    h.startOnMenu();
    for (int n : {1, 3, 5, 7, 8}) h.hoverButton(n);
    h.click(100, 700);
    h.advance(5000);
    EXPECT_FALSE(fs::exists(h.configDir()));
}

TEST(RememberedSwitches, AnUnwritableConfigDirectoryCostsOneLineAndTheGameGoesOn) {
    const FileModesApply modes;
    Harness h;
    fs::create_directories(h.configDir());
    // Reading and entering are still allowed, so the game can look for the file, but it can create
    // nothing there.
    fs::permissions(h.configDir(), fs::perms::owner_read | fs::perms::owner_exec);
    h.startOnMenu();
    // Button 3 turns the sound off and button 4 on again, so this order makes both clicks real
    // changes.
    for (const bool on : {false, true}) {
        ::testing::internal::CaptureStderr();
        h.clickButton(on ? 4 : 3);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(gs.soundOn, on);
        // Each click that cannot be saved gets its own line, and the switch works all the same.
        EXPECT_EQ(countLines(err), 1) << err;
        EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
        EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
    }
    EXPECT_FALSE(h.application().terminated());
    EXPECT_FALSE(fs::exists(settingsFile(h)));
    fs::permissions(h.configDir(), fs::perms::owner_all);
}

// A settings.ini the game cannot read whole is the player's still: the game plays with its
// defaults, and every switch turned says in one line that it was not saved and leaves every byte.
TEST(RememberedSwitches, AFileTooLargeToReadIsKeptByteForByte) {
    Harness h;
    // The settings stand before the long comment, so a reader that stopped at its limit and used
    // what it had would turn the music off. The whole file has to be ignored instead.
    const std::string text = "scale=1\nmotion=classic\nmusic=off\n# " + std::string(70 * 1024, 'x') + "\n";
    putSettings(h, text);
    ::testing::internal::CaptureStderr();
    h.startOnMenu();
    const std::string started = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(started), 1) << started;
    // On, although the file says off: nothing in it was used.
    EXPECT_TRUE(gs.musicOn);
    // Three ways to change a setting, each of which tries to save and must fail on its own with
    // one line.
    struct Press {
        const char* key;
        std::function<void()> press;
    };
    const Press presses[] = {
        {"S",
         [&] {
             h.form().keyDown(plat::KeyPress{plat::Key::Character, 'S', false});
         }},
        {"M",
         [&] {
             h.form().keyDown(plat::KeyPress{plat::Key::Character, 'M', false});
         }},
        // What the backend does once F11 has switched the window.
        {"F11", [] { rememberSetting("fullscreen", true); }},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        ::testing::internal::CaptureStderr();
        p.press();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(err), 1) << err;
        EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
        EXPECT_NE(err.find(settingsFile(h).string()), std::string::npos) << err;
        EXPECT_EQ(savedText(h), text);
        // One entry in the directory: no temporary file was left by the failed save.
        EXPECT_EQ(std::distance(fs::directory_iterator(h.configDir()), fs::directory_iterator()), 1);
    }
    // The switches still work for this run.
    EXPECT_FALSE(gs.soundOn);
    EXPECT_FALSE(gs.musicOn);
    EXPECT_FALSE(h.application().terminated());
}

TEST(RememberedSettings, WhatIsBadIsIgnoredWithALineAndTheRestUsed) {
    struct Case {
        const char* what;
        // Puts the file, or what stands in its place, into the game's directory before the start.
        // The binary case gives its length, 12, because a zero byte would end the string early: 10
        // for the first line and 2 for the junk.
        std::function<void(const Harness&)> make;
        bool soundOn, musicOn;
        // A part of the one line expected on stderr. Many bad lines are summed up in it as a
        // number, not told one by one.
        std::string told;  // "": nothing on stderr
    };
    const Case cases[] = {
        {"a bad value", [](const Harness& h) { putSettings(h, "sound=off\nmusic=loud\n"); }, false, true,
         "ignoring music=loud in "},
        {"a line of nonsense", [](const Harness& h) { putSettings(h, "music=off\nnonsense\n"); }, true, false,
         "that is not key=value (line 2)"},
        {"3,000 lines of nonsense",
         [](const Harness& h) {
             std::string text = "music=off\n";
             for (int i = 0; i < 3000; ++i) text += "nonsense\n";
             // A good key after all the nonsense shows that the file is read to its end.
             putSettings(h, text + "sound=off\n");
         },
         false, false, "ignoring 3000 lines of "},
        {"a form feed in a comment", [](const Harness& h) { putSettings(h, "# mine\f\nmusic=off\n"); }, true, false,
         ""},
        {"a byte order mark", [](const Harness& h) { putSettings(h, "\xEF\xBB\xBFmusic=off\n"); }, true, false, ""},
        {"keys of someone else's", [](const Harness& h) { putSettings(h, "# mine\ncolour=blue\nmusic=off\n"); }, true,
         false, ""},
        {"binary junk", [](const Harness& h) { putSettings(h, std::string("music=off\n\0\x02", 12)); }, true, false,
         "ignoring 1 line of "},
        {"a directory in its place", [](const Harness& h) { fs::create_directories(settingsFile(h)); }, true, true,
         ": Is a directory"},
        // The player sees enough of a value to find it, not a screenful.
        {"a value of 60,000 digits",
         [](const Harness& h) { putSettings(h, "music=off\nfps=" + std::string(60000, '7') + "\n"); }, true, false,
         "ignoring fps=" + std::string(40, '7') + "\u2026 in "},
        {"a value of one letter and 60,000 bytes that would go on with it",
         [](const Harness& h) { putSettings(h, "music=off\nfps=\xc3" + std::string(60000, '\x80') + "\n"); }, true,
         false, "ignoring fps=\xc3\x80\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        c.make(h);
        ::testing::internal::CaptureStderr();
        h.startOnMenu();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(gs.soundOn, c.soundOn);
        EXPECT_EQ(gs.musicOn, c.musicOn);
        // The tune has to follow the setting too, not just the flag.
        EXPECT_EQ(h.form().musicPlayer.playing(), c.musicOn);
        if (!c.told.empty()) {
            EXPECT_EQ(countLines(err), 1) << err;
            // This bound matters for the two values of 60,000 bytes: the first is cut after 40
            // digits. The second is made of bytes that each look like the middle of a letter, so
            // looking for the next letter to cut at would run through all of them.
            EXPECT_LT(err.size(), 300u);
            EXPECT_NE(err.find(c.told), std::string::npos) << err;
            EXPECT_NE(err.find(settingsFile(h).string()), std::string::npos) << err;
        } else {
            // A form feed, a byte order mark and keys the game does not know are no reason for a
            // complaint.
            EXPECT_EQ(err, "");
        }
    }
}

TEST(RememberedSettings, TheCommandLineWinsForItsRunAndTheFileFillsIn) {
    struct Case {
        std::vector<std::string> args;
        const char* file;  // nullptr: none
        // 0 is what results when no scale is given, when the file says auto, and when its value is
        // bad, such as 9.
        int scale;
        // The command line can switch this off in two ways: with --window, and with a scale, since
        // "--scale 2" beats the file's fullscreen=on as well as its scale=3.
        bool fullscreen;
    };
    const Case cases[] = {
        {{}, nullptr, 0, false},
        {{}, "fullscreen=on\nscale=3\n", 3, true},
        {{"--window"}, "fullscreen=on\nscale=3\n", 3, false},
        {{"--scale", "2"}, "fullscreen=on\nscale=3\n", 2, false},
        {{"--fullscreen"}, "fullscreen=off\nscale=auto\n", 0, true},
        {{"--scale=4"}, "scale=2\n", 4, false},
        {{}, "scale=9\nfullscreen=yes\n", 0, false},
    };
    for (const Case& c : cases) {
        std::string line = c.file ? c.file : "(no file)";
        for (const auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        Harness h;
        if (c.file) putSettings(h, c.file);
        // The game is not started in this test, so the directory has to be named here before the
        // settings are loaded.
        plat::setConfigDir(h.configDir().string());
        ::testing::internal::CaptureStderr();
        // The last case has bad values, which are reported. The output is caught and dropped, as
        // only the outcome matters here.
        loadSettings();
        ::testing::internal::GetCapturedStderr();
        CommandLine commandLine;
        ASSERT_TRUE(parse(c.args, commandLine));
        // The step under test: the parsed command line first, and the file for what it leaves
        // open.
        const plat::DisplayOptions d = displayOptions(commandLine, savedSettings());
        EXPECT_EQ(d.scale, c.scale);
        EXPECT_EQ(d.fullscreen, c.fullscreen);
        // Options from the command line hold for one run and must not find their way into the
        // file. Where there was none, the text is empty.
        EXPECT_EQ(savedText(h), c.file ? c.file : "");
    }
}

TEST(RememberedSettings, MotionComesFromTheCommandLineThenTheFile) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        bool classic;
        // 0 means that no number is set. A rate the game does not accept, like 5 or 1000 here,
        // ends up as 0 as well, with a line on stderr.
        int fps;
        bool told;  // a line on stderr
    };
    const Case cases[] = {
        {{}, "", false, 0, false},
        {{}, "motion=classic\n", true, 0, false},
        {{}, "motion=smooth\nfps=30\n", false, 30, false},
        {{"--classic-motion"}, "motion=smooth\n", true, 0, false},
        {{}, "motion=jerky\nfps=5\n", false, 0, true},
        {{}, "fps=1000\n", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.args.empty() ? "" : " " + c.args[0]));
        Harness h;
        putSettings(h, c.file);
        plat::setConfigDir(h.configDir().string());
        ::testing::internal::CaptureStderr();
        loadSettings();
        EXPECT_EQ(!::testing::internal::GetCapturedStderr().empty(), c.told);
        CommandLine commandLine;
        ASSERT_TRUE(parse(c.args, commandLine));
        setMotionChoice(commandLine, savedSettings());
        EXPECT_EQ(motionChoice().classic, c.classic);
        EXPECT_EQ(motionChoice().fps, c.fps);
    }
    // The choice is global and outlives the harness, so it is put back to the defaults for the
    // tests that run after this one.
    setMotionChoice(Settings{}, Settings{});
}

// Some of these are right elsewhere: a scale of auto is good in the file but not here, and the
// driver must be written x11, not X11. Importing cannot be joined with a reset or an export, and
// an export needs both a name and a file.
TEST(RememberedSettings, ABadCommandLineIsRefusedWithOneLine) {
    for (const std::vector<std::string>& c :
         std::vector<std::vector<std::string>>{{"--scale"},
                                               {"--scale", "5"},
                                               {"--scale=auto"},
                                               {"--scale", "0"},
                                               {"--sound=off"},
                                               {"--levels"},
                                               {"--video-driver"},
                                               {"--video-driver", "kmsdrm"},
                                               {"--video-driver="},
                                               {"--video-driver", "X11"},
                                               {"--levels="},
                                               {"--reset-levels=yes"},
                                               {"--import-set"},
                                               {"--export-set", "three"},
                                               {"--export-set", "", "out.dat"},
                                               {"--import-set", "a.dat", "--reset-levels"},
                                               {"--import-set", "a.dat", "--export-set", "a", "b.dat"},
                                               {"--" + std::string(60000, 'x')},
                                               {"--scale", std::string(60000, '9')}}) {
        // Takes the last argument as the label, so no list may be empty, and cuts it, since two of
        // them are 60,000 characters long.
        SCOPED_TRACE(c.back().substr(0, 20));
        CommandLine commandLine;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(c, commandLine));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(err), 1);
        EXPECT_LT(err.size(), 120u);  // what was typed is cut, not echoed whole
    }
}

TEST(CommandLineOptions, LevelFilesAreMadeAbsoluteAndTheResetIsAFlag) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        std::string levels;
        bool reset;
    };
    const Case cases[] = {
        {{}, "", false},
        {{"--levels", "set/mine.dat"}, here + "/set/mine.dat", false},
        {{"--levels=./a/../b.dat"}, here + "/b.dat", false},
        {{"--levels", "/srv/levels.dat", "--reset-levels"}, "/srv/levels.dat", true},
        {{"--reset-levels", "--window"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        CommandLine commandLine;
        ASSERT_TRUE(parse(c.args, commandLine));
        EXPECT_EQ(commandLine.levelsFile, c.levels);
        EXPECT_EQ(commandLine.resetLevels, c.reset);
    }
}

// Both ways of writing the option are taken, with a space or with an equals sign. Given twice, the
// later one counts.
TEST(CommandLineOptions, TheVideoDriverIsOneOfTheTwoWithADisplay) {
    const struct {
        std::vector<std::string> args;
        std::string driver;
    } cases[] = {
        {{}, ""},
        {{"--video-driver", "wayland"}, "wayland"},
        {{"--video-driver=x11"}, "x11"},
        {{"--video-driver", "x11", "--video-driver", "wayland"}, "wayland"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        CommandLine commandLine;
        ASSERT_TRUE(parse(c.args, commandLine));
        EXPECT_EQ(commandLine.videoDriver, c.driver);
    }
}

TEST(CommandLineOptions, ASetIsImportedOrExportedFromAFileMadeAbsolute) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        // An empty exportName stands for no export at all, and the check below derives from it
        // whether one is expected.
        std::string import, exportName, exportFile;
    };
    const Case cases[] = {
        {{"--import-set", "share/three.dat"}, here + "/share/three.dat", "", ""},
        {{"--import-set=/srv/x/../three.dat"}, "/srv/three.dat", "", ""},
        {{"--export-set", "My levels", "out/mine.dat"}, "", "My levels", here + "/out/mine.dat"},
        {{"--export-set", "a/b", "/tmp/x.dat", "--window"},
         "",
         "a/b",
         "/tmp/x.dat"},  // a bad name is the run's to refuse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        CommandLine commandLine;
        ASSERT_TRUE(parse(c.args, commandLine));
        EXPECT_EQ(commandLine.importSet, c.import);
        EXPECT_EQ(commandLine.exportSet.has_value(), !c.exportName.empty());
        // A failed EXPECT does not end the test, so the pair is looked at only if it is there.
        if (commandLine.exportSet) {
            EXPECT_EQ(commandLine.exportSet->first, c.exportName);
            EXPECT_EQ(commandLine.exportSet->second, c.exportFile);
        }
    }
}

// The chosen level set is saved as the switches are: the file's other lines stay as they were,
// and a file too large to read whole is never replaced.
TEST(RememberedSettings, TheChosenSetIsSavedKeepingTheRestOfTheFile) {
    Harness h;
    // Two lines name a set. Saving rewrites the first and drops the second, while the comment, the
    // music and the nonsense stay in place.
    const std::string mine = "# my settings\nmusic=off\nnonsense\nset=old\nset=older\n";
    putSettings(h, mine);
    // The game is not started here, so the three directories it would use are set by hand before
    // any set is made or chosen.
    plat::setDataDir(testDataDir().string());
    plat::setUserDir(h.userDir().string());
    plat::setConfigDir(h.configDir().string());
    std::string m;
    // The set has to exist before it can be chosen.
    ASSERT_TRUE(newLevelSet("three", &m)) << m;
    ASSERT_TRUE(chooseLevelSet("three", &m)) << m;
    EXPECT_EQ(savedText(h), "# my settings\nmusic=off\nnonsense\nset=three\n");

    const std::string huge = "set=old\n# " + std::string(70 * 1024, 'x') + "\n";
    putSettings(h, huge);
    // The choice itself succeeds, even though it cannot be saved. What went wrong is told in the
    // message, which must stay on one line.
    ASSERT_TRUE(chooseLevelSet("Zorblix", &m));
    EXPECT_NE(m.find("(not remembered for the next start: "), std::string::npos) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos);
    EXPECT_EQ(savedText(h), huge);
}

}  // namespace
