/*
 * Runs the game inside a test process: it makes a temporary user directory, points the platform
 * layer at it, and installs an application on a headless backend. Time moves only when a test
 * advances the backend's clock, and mouse input goes straight to the forms. The platform's
 * application and text engine and the game state are shared by the whole process, so the
 * destructor resets them for the next harness.
 */
#include "harness.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/syscall.h>
#include <unistd.h>

#include "core/level_sets.h"
#include "core/settings.h"
#include "platform/paths.h"
#include "platform/rng.h"
#include "platform/sdl_text.h"
#include "playfield/level.h"
#include "shell/program.h"

namespace fs = std::filesystem;

std::filesystem::path testDataDir() { return ZORBLIX_TEST_DATA_DIR; }

Harness::Harness() : dataDir_(testDataDir()) {
    // An engine already installed is kept, and text_ then stays empty, which tells the destructor
    // to leave that engine alone.
    if (!plat::textEngine()) {
        text_ = plat::makeTtfText();
        plat::setTextEngine(text_.get());
    }
    // A writable array, because mkdtemp replaces the six X's in place.
    char tmpl[] = "/tmp/zorblix-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    userDir_ = tmpl;
}

Harness::~Harness() {
    if (started_) destroyWindows();
    plat::setApp(nullptr);
    plat::setLevelsFile("");
    plat::setHighScoresFile("");
    resetGameState();
    // Detached here because text_ is destroyed after this body, which would leave the platform
    // with a dangling pointer.
    if (text_ && plat::textEngine() == text_.get()) plat::setTextEngine(nullptr);
    std::error_code ec;
    fs::remove_all(userDir_, ec);
}

void Harness::writeUserFile(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // this returns.
    std::ofstream(userDir_ / name, std::ios::binary) << bytes;
}

// A missing file reads as an empty string; userFileExists() tells the two apart.
std::string Harness::readUserFile(const std::string& name) const {
    std::ifstream in(userDir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Harness::userFileExists(const std::string& name) const { return fs::exists(userDir_ / name); }

void Harness::start(int desktopW, int desktopH, std::uint32_t seed) {
    resetGameState();
    resetLevelNotices();
    plat::setDataDir(dataDir_.string());
    plat::setUserDir(userDir_.string());
    plat::setConfigDir(configDir().string());
    loadSettings();
    if (levelSets) startLevelSets(levelsOption);
    Settings motion;
    motion.classicMotion = !smoothMotion;
    setMotionChoice(motion, Settings{});
    auto backend = std::make_unique<plat::HeadlessBackend>(plat::Size{desktopW, desktopH});
    // The raw pointer is taken before the move; the application owns the backend from then on.
    backend_ = backend.get();
    plat::setApp(std::make_unique<plat::Application>(std::move(backend)));
    plat::app().recordMedia = true;
    started_ = true;
    createWindows();
    // Seeded last, so numbers drawn while the windows are made don't shift the test's sequence.
    plat::setRandSeed(seed);
}

void Harness::showMainWindow() {
    if (plat::app().mainForm) plat::app().mainForm->show();
    plat::app().processPending();
}

void Harness::finishStartupTest() {
    while (form().testTimer.enabled()) advance(1);
}

void Harness::startOnMenu(int desktopW, int desktopH, std::uint32_t seed) {
    start(desktopW, desktopH, seed);
    showMainWindow();
    finishStartupTest();
}

// With gs.scale 1, panel x 1010 gives 4 * (1010 - 1000) = 40.
int Harness::mouseXFor(int px) { return 4 * (px - 1000 / gs.scale); }

void Harness::hoverButton(int n) { mouseMove(mouseXFor(gs.buttonX[n] + 6), gs.buttonY[n] + 6); }

void Harness::clickButton(int n) {
    hoverButton(n);
    click(mouseXFor(gs.buttonX[n] + 6), gs.buttonY[n] + 6);
}

void Harness::advance(std::uint64_t ms) { backend_->advance(plat::app(), ms); }

void Harness::mouseMove(int x, int y) {
    static_cast<plat::Form&>(form()).mouseMove(x, y);
    plat::app().processPending();
}
void Harness::mouseDown(plat::MouseButton b, int x, int y) {
    static_cast<plat::Form&>(form()).mouseDown(b, x, y);
    plat::app().processPending();
}
void Harness::mouseUp(plat::MouseButton b, int x, int y) {
    static_cast<plat::Form&>(form()).mouseUp(b, x, y);
    plat::app().processPending();
}
void Harness::click(int x, int y) {
    mouseDown(plat::MouseButton::Left, x, y);
    mouseUp(plat::MouseButton::Left, x, y);
}
void Harness::clickOn(plat::Form& f, int x, int y) {
    f.mouseMove(x, y);
    f.mouseDown(plat::MouseButton::Left, x, y);
    f.mouseUp(plat::MouseButton::Left, x, y);
    plat::app().processPending();
}
void Harness::clickOn(plat::Form& f, const plat::Control& c) {
    const plat::Rect r = c.formBounds();
    clickOn(f, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

FileModesApply::FileModesApply() {
    if (geteuid() != 0) return;
    if (syscall(SYS_capget, &hdr_, saved_) != 0) return;
    __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
    // Both capabilities are numbered below 32, so they sit in the first word. The permitted set is
    // untouched, which lets the destructor raise them again.
    less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &hdr_, less) == 0;
}

FileModesApply::~FileModesApply() {
    if (dropped_) syscall(SYS_capset, &hdr_, saved_);
}
