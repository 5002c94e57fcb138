#pragma once
// The game started on the headless backend, for tests, benchmarks and fuzzing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <linux/capability.h>

#include "core/game_state.h"
#include "platform/app.h"
#include "platform/headless.h"
#include "platform/text.h"
#include "shell/game_window.h"

// Starts the game on the headless backend: a given desktop size and random seed, a fresh user
// directory, a virtual clock, injected mouse events, and the canvas and media log to look at.
class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Games start in classic motion: smooth motion changes nothing of play (its tests prove it)
    // and would cost every test its refreshes. A test of smooth motion sets this before start().
    bool smoothMotion = false;

    // start() brings up the level sets as the program does (a levels.dat of an earlier version
    // made a set, the chosen set's files played), with `levelsOption` as --levels FILE. Without,
    // levels.dat and highscores.dat are the files of those names in the user directory.
    bool levelSets = false;
    std::string levelsOption;

    // Files the player would have, written before start().
    void writeUserFile(const std::string& name, const std::string& bytes);
    std::string readUserFile(const std::string& name) const;
    bool userFileExists(const std::string& name) const;
    std::filesystem::path userDir() const { return userDir_; }
    // Where the game keeps settings.ini; made only when something is saved or put there.
    std::filesystem::path configDir() const { return userDir_ / "config" / "zorblix"; }
    // Use another data directory (e.g. one with a picture missing).
    void setDataDir(const std::filesystem::path& dir) { dataDir_ = dir; }

    // Creates the windows as the program block does (Initialise runs), then seeds the generator.
    void start(int desktopW = 1280, int desktopH = 1024, std::uint32_t seed = 1);
    // The message loop's first turn: the main window is shown and painted.
    void showMainWindow();
    // Runs the start-up test to its end; the title menu takes clicks from then on.
    void finishStartupTest();
    // start(), showMainWindow() and finishStartupTest(): the game live on its title menu.
    void startOnMenu(int desktopW = 1280, int desktopH = 1024, std::uint32_t seed = 1);
    // The mouse x that puts the cursor's hot point on panel x `px` (the cursor moves at a
    // quarter of the mouse's speed).
    static int mouseXFor(int px);

    void advance(std::uint64_t ms);
    GameWindow& form() { return *gs.Form1; }
    plat::Bitmap& canvas() { return gs.Form1->Image.canvas(); }
    plat::Color pixel(int x, int y) { return canvas().pixel(x, y); }
    plat::Application& application() { return plat::app(); }
    plat::HeadlessBackend& backend() { return *backend_; }
    std::vector<plat::MediaEvent>& media() { return plat::app().mediaLog; }

    void mouseMove(int x, int y);
    void mouseDown(plat::MouseButton b, int x, int y);
    void mouseUp(plat::MouseButton b, int x, int y);
    void click(int x, int y);
    // The cursor onto title button n (6 pixels in from its corner), then a click there.
    void hoverButton(int n);
    void clickButton(int n);
    // A left click at (x, y) of another of the game's forms (the dialog, the editor), or at the
    // middle of one of its controls, as the mouse makes it.
    static void clickOn(plat::Form& f, int x, int y);
    static void clickOn(plat::Form& f, const plat::Control& c);

private:
    std::filesystem::path userDir_;
    std::filesystem::path dataDir_;
    plat::HeadlessBackend* backend_ = nullptr;
    bool started_ = false;
    // The dialogs' fonts, where the program running the harness set none up.
    std::unique_ptr<plat::TextEngine> text_;
};

// The data directory the build generated.
std::filesystem::path testDataDir();

// Root ignores file modes; with CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH out of its effective set
// (for this thread) it obeys them like anyone. Elsewhere this does nothing.
class FileModesApply {
public:
    FileModesApply();
    ~FileModesApply();
    FileModesApply(const FileModesApply&) = delete;
    FileModesApply& operator=(const FileModesApply&) = delete;

private:
    __user_cap_header_struct hdr_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};
