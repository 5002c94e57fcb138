// The SDL backend: its start and end, the clock, the one event loop, media and the message box.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>

#include "platform/display_loss.h"
#include "platform/ffmpeg_api.h"
#include "platform/paths.h"
#include "platform/sdl_backend_impl.h"
#include "platform/sdl_message_box.h"
#include "platform/sdl_text.h"
#include "platform/sdl_x11.h"

namespace plat {

namespace sdl {

namespace {

// SDL falls back to drivers that show nothing when no display can be reached; a game that plays
// invisibly is no use, so those are taken only when SDL_VIDEODRIVER names them (as the tests do).
// The name of the desktop file (dist/), without ".desktop".
constexpr const char* kDesktopId = "io.github.zorblix.Zorblix";

bool showsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

bool askedFor(const std::string& driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked) return false;
    std::istringstream names(asked);
    std::string name;
    while (std::getline(names, name, ','))
        if (name == driver) return true;
    return false;
}

std::string noWindowReason() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    std::string reason = "cannot reach the display";
    if (x && *x) reason += std::string(" DISPLAY=") + x;
    if (wl && *wl) reason += std::string(" WAYLAND_DISPLAY=") + wl;
    return reason;
}

}  // namespace

SdlBackend::SdlBackend(const DisplayOptions& options) : options_(options), fullscreen_(options.fullscreen) {
    // A click that activates a window is also a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a display there is no game; the caller reports this and ends. With neither
    // variable set there is nothing to try (SDL_VIDEODRIVER=kmsdrm still reaches a console).
    // The command line's driver wins over SDL_VIDEODRIVER; SDL tries x11 before wayland.
    if (!options.videoDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str(), SDL_HINT_OVERRIDE);
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl) && !std::getenv("SDL_VIDEODRIVER") && options.videoDriver.empty())
        throw std::runtime_error("cannot open a window: " + noWindowReason());
    // On Wayland the game's windows are known by the desktop file's name (its menu entry's icon
    // and name go with them), and being borderless they need no decoration library, which would
    // only look for its plugins and say so on stderr. The player's own variables still win.
    if (!std::getenv("SDL_VIDEO_WAYLAND_WMCLASS")) setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 1);
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    handleXErrors();  // before SDL installs its own X error handler over it
    // SDL's X11 driver opens an input method, whose first act is to parse the locale's whole
    // compose table: a third of the time to the window. The game takes no composed text (its
    // keys are keys, a name's letters included), so unless the player named a table of their
    // own, it gets an empty one.
    const bool emptyCompose = std::getenv("XCOMPOSEFILE") == nullptr && ::setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
    const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (emptyCompose) ::unsetenv("XCOMPOSEFILE");
    if (started != 0) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + (reason.empty() ? noWindowReason() : reason));
    }
    // SDL turns SIGTERM into a request to quit, which the game answers as a closed window (a game
    // in play is kept to resume); a hang-up (the terminal or the session gone) ends it the same way.
    std::signal(SIGHUP, [](int) { std::raise(SIGTERM); });
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (showsNothing(driver) && !askedFor(driver)) {
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + noWindowReason());
    }
    // Pictures are copied into the window by the CPU: a GL texture would load a whole GL stack
    // (and its memory) to do the same copy. Only where SDL has window surfaces of its own,
    // though: elsewhere (Wayland, KMS) its only surface is made from a texture, and the hint
    // would leave a window none at all.
    if (driver == "x11" || driver == "dummy" || driver == "offscreen")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (driver == "x11") endAtOnceWhenDisplayIsLost();
    if (const char* dir = std::getenv("ZORBLIX_CANVAS_DUMP")) {
        dumpDir_ = dir;
        watchForDumpAsks();
    }
    SDL_StopTextInput();
    // The windows' text is set by the backend's fonts, unless the program already chose others.
    if (!textEngine()) {
        text_ = makeTtfText();
        setTextEngine(text_.get());
    }
    icon_ = loadWindowIcon();
    // A damaged video gets one line of ours, not a line from the decoder for every frame.
    ff::setLogLevel(AV_LOG_FATAL);
    // The sound device is opened with the first sound, the controllers once the first window is
    // up: the window must not wait for them.
}

void SdlBackend::startPads() {
    if (!pads_)
        pads_ = std::make_unique<Pads>(configDir().empty() ? std::string() : configDir() + "/gamecontrollerdb.txt");
}

SdlBackend::~SdlBackend() {
    for (Form* f : windowed_) {
        delete recOf(*f);
        f->backendData = nullptr;
    }
    windowed_.clear();
    pads_.reset();
    icon_.reset();
    audio_.reset();
    if (text_ && textEngine() == text_.get()) setTextEngine(nullptr);
    text_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

double SdlBackend::now() {
    using namespace std::chrono;
    const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    const long long localMs = ms + static_cast<long long>(local.tm_gmtoff) * 1000;
    constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 counted from 1899-12-30
    return kUnixEpochDay + static_cast<double>(localMs) / 86400000.0;
}

void SdlBackend::setVolume(Volume which, int percent) {
    volume_[which == Volume::Effects ? 0 : 1] = percent;
    if (audio_) sdl::setVolume(*audio_, which, percent);
}

void SdlBackend::setSoundDelay(int ms) {
    effectDelayMs_ = ms;
    if (audio_) setEffectDelay(*audio_, ms);
}

int SdlBackend::refreshRate() {
    SDL_DisplayMode mode;
    return SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

Size SdlBackend::desktopSize() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        std::fprintf(stderr, "zorblix: cannot read the desktop size (%s)\n", SDL_GetError());
        return Size{1024, 768};
    }
    return Size{mode.w, mode.h};
}

void SdlBackend::messageBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "zorblix: %s\n", text.c_str());
    present();  // the box is modal: show what the game drew before it
    std::string error;
    if (!sdl::showMessageBox(caption, text, parentWindow(), &error))
        std::fprintf(stderr, "zorblix: cannot show a message box (%s)\n", error.c_str());
    markAllFull();
}

std::unique_ptr<MediaDevice> SdlBackend::openMedia(DeviceType type, const std::string& path, std::string* error) {
    if (!audio_) {
        audio_ = sdl::openAudio();
        sdl::setEffectDelay(*audio_, effectDelayMs_);
        sdl::setVolume(*audio_, Volume::Effects, volume_[0]);
        sdl::setVolume(*audio_, Volume::Music, volume_[1]);
    }
    return sdl::openMediaDevice(audio_, type, path, error);
}

void SdlBackend::fail(const std::string& what) {
    std::fprintf(stderr, "zorblix: %s (%s)\n", what.c_str(), SDL_GetError());
    if (hasApp()) app().terminate(1);
}

SDL_Surface* SdlBackend::surfaceOf(WindowRec& rec) {
    SDL_Surface* s = SDL_GetWindowSurface(rec.window.get());
    if (s || (hasApp() && app().terminated())) return s;
    std::fprintf(stderr, "zorblix: cannot draw in the window: it has no surface (%s)\n",
                 sdl::noSurfaceReason().c_str());
    if (hasApp()) app().terminate(1);
    return nullptr;
}

int SdlBackend::chooseScale() {
    if (scale_ > 0) return scale_;
    // The game window's mode decides, so that every window of the game shares one scale.
    Size logical{1024, 768};
    if (hasApp() && app().mainForm) logical = Size{app().mainForm->clientWidth(), app().mainForm->clientHeight()};
    SDL_Rect usable{0, 0, logical.width, logical.height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale_ = windowedScale(logical, Size{usable.w, usable.h}, options_.scale);
    // The scale asked for stays the one to go back to when the screen grows.
    wantedScale_ = std::max(scale_, options_.scale);
    tellScaleGivenWay(Size{usable.w, usable.h});
    return scale_;
}

void SdlBackend::tellScaleGivenWay(Size screen) const {
    if (scale_ >= wantedScale_ || options_.scale < 1) return;
    std::fprintf(stderr, "zorblix: scale %d does not fit the %dx%d screen; the window is shown at scale %d\n",
                 wantedScale_, screen.width, screen.height, scale_);
}

void SdlBackend::waitEvents(std::uint64_t until) { pump(until, /*holdingStill=*/false); }

bool SdlBackend::pump(std::uint64_t until, bool holdingStill, WindowRec* showing) {
    SDL_Event ev;
    for (;;) {
        if (holdingStill && hasApp() && app().terminated()) return false;
        if (!holdingStill) checkScreen();
        const std::uint64_t now = ticks();
        int timeout = kMaxWaitMs;
        if (until != UINT64_MAX)
            timeout = until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, kMaxWaitMs));
        const int got = timeout > 0 ? SDL_WaitEventTimeout(&ev, timeout) : SDL_PollEvent(&ev);
        if (!holdingStill) {
            if (got) {
                batch_.clear();
                batch_.push_back(ev);
                while (SDL_PollEvent(&ev)) batch_.push_back(ev);
                handOver(batch_);
                return true;
            }
            if (timeout == 0 || (until != UINT64_MAX && ticks() >= until) || dumpAsked()) return true;
            continue;
        }
        if (got && !answerWhileStill(ev, showing)) return false;
        if (ticks() >= until) return true;
    }
}

void SdlBackend::handOver(std::vector<SDL_Event>& batch) {
    for (size_t i = 0; i < batch.size(); ++i) {
        // SDL reports the pointer leaving as a move to the nearest edge; the game would take that
        // for a real move, so it is dropped.
        const SDL_Event& e = batch[i];
        if (e.type == SDL_MOUSEMOTION && i + 1 < batch.size() && batch[i + 1].type == SDL_WINDOWEVENT &&
            batch[i + 1].window.event == SDL_WINDOWEVENT_LEAVE && batch[i + 1].window.windowID == e.motion.windowID &&
            e.motion.state == 0)
            continue;
        dispatch(e);
    }
    hideReleasedWindows();
    updatePointer();
    updateGrab();
}

bool SdlBackend::answerWhileStill(const SDL_Event& ev, WindowRec* showing) {
    switch (ev.type) {
        case SDL_QUIT:
            endIfCompositorLost(anyWindow());
            if (hasApp()) app().terminate(0);
            return false;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE && formOfWindow(ev.window.windowID)) {
                if (hasApp()) app().terminate(0);
                return false;
            }
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (Form* f = formOfWindow(ev.window.windowID)) updateLayout(*recOf(*f));
            }
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
                if (showing && ev.window.windowID == showing->id) {
                    reshow(*showing);
                } else if (Form* f = formOfWindow(ev.window.windowID)) {
                    recOf(*f)->full = true;
                }
            }
            return true;
        case SDL_KEYDOWN:
            // The screen mode is the player's, even while the game holds still.
            if (isFullscreenKey(ev)) toggleFullscreen();
            else if (showing && !ev.key.repeat) return false;  // a key skips the video
            return true;
        case SDL_MOUSEBUTTONDOWN: return !showing;  // so does a click
        case SDL_DROPFILE:
        case SDL_DROPTEXT: SDL_free(ev.drop.file); return true;
        default: return true;  // input is not for the game while it waits
    }
}

}  // namespace sdl

std::unique_ptr<Backend> makeSdlBackend(const DisplayOptions& options) {
    return std::make_unique<sdl::SdlBackend>(options);
}

std::string executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir(base);
    SDL_free(base);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace plat
