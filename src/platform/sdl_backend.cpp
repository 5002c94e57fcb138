// The SDL backend: windows, presenting, input, timers on the real clock, the message box.
#include "platform/sdl_backend.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/display_loss.h"
#include "platform/ffmpeg_api.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/scaling.h"
#include "platform/sdl_media.h"
#include "platform/sdl_message_box.h"
#include "platform/sdl_pads.h"
#include "platform/sdl_ptrs.h"
#include "platform/sdl_text.h"
#include "platform/sdl_x11.h"
#include "platform/video_reader.h"

namespace plat {

namespace {

// The windows' icon. Without it they show the desktop's default one; the game plays on.
SurfacePtr loadWindowIcon() {
    const std::string path = dataDir() + "/icon.bmp";
    // Read by the game, not by SDL, which would wait for ever on a FIFO at the name.
    constexpr std::size_t kMaxIconFile = 4 * 1024 * 1024;
    std::string bytes, why;
    if (readWholeFileAt(path, kMaxIconFile, &bytes, &why) != FileState::Read) {
        std::fprintf(stderr, "zorblix: no window icon (cannot open %s: %s)\n", path.c_str(), why.c_str());
        return nullptr;
    }
    SurfacePtr icon(SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    if (!icon) std::fprintf(stderr, "zorblix: no window icon in %s (%s)\n", path.c_str(), SDL_GetError());
    return icon;
}

// Long waits are cut into slices so that nothing can leave the loop asleep for long.
constexpr int kMaxWaitMs = 500;
// How often the screen's size is looked at: SDL reports no change of it.
constexpr std::uint64_t kScreenCheckMs = 1000;

// Tests ask for the pictures the windows are meant to show (ZORBLIX_CANVAS_DUMP=<dir>, then
// SIGUSR1) to compare them with what the screen shows.
volatile std::sig_atomic_t g_dumpAsked = 0;
extern "C" void askForDump(int) { g_dumpAsked = 1; }

void savePicture(const Color* picture, int w, int h, const std::string& path) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(picture), w, h, 32, w * 4, SDL_PIXELFORMAT_XBGR8888);
    if (!s) return;
    const std::string tmp = path + ".part";
    if (SDL_SaveBMP(s, tmp.c_str()) == 0) std::rename(tmp.c_str(), path.c_str());
    SDL_FreeSurface(s);
}

// SDL falls back to drivers that show nothing when no display can be reached; a game that plays
// invisibly is no use, so those are taken only when SDL_VIDEODRIVER names them (as the tests do).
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

SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.left, r.top, r.width(), r.height()}; }

// One form's window and what is needed to show its picture. The picture is scaled into the
// window's own surface (no renderer: no GL stack is loaded just to copy pixels).
struct WindowRec {
    WindowPtr window;
    Uint32 id = 0;
    int texW = 0, texH = 0;  // the form's client size: the picture every rule works in
    Layout layout;           // how that picture lies in the window's pixels
    Size points;             // the window's size as SDL reports mouse positions in
    Bitmap surface;          // composed client area, for forms that are not a single picture
    bool full = true;        // the next present shows everything
    bool clear = true;       // ... and blacks out the window around the picture first
    bool wasFullImage = false;
    bool shown = false;
    bool early = false;          // shown (black) before its form is visible
    bool grabbed = false;        // the pointer is held inside the window
    bool hideOnRelease = false;  // its form is hidden; the window goes once the buttons are up
    bool dimmed = false;         // its form is hidden behind one standing in for it: shown dimmed
    bool waiting = false;        // its form is shown, the window waits for the player to come back
    bool standsIn = false;       // stands in for another window: its own size, centred, never fullscreen
    std::string title;
};

WindowRec* recOf(const Form& f) { return static_cast<WindowRec*>(f.backendData); }

// Where a key the game knows by its place or name is on the keyboard; unknown for the others.
SDL_Scancode scancodeOf(const KeyPress& k) {
    if (k.place >= 'A' && k.place <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k.place - 'A'));
    if (k.pad) return SDL_SCANCODE_UNKNOWN;
    switch (k.key) {
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Character:
            if (k.character >= 'A' && k.character <= 'Z')
                return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k.character - 'A'));
            return SDL_SCANCODE_UNKNOWN;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// F11 and Alt+Enter switch between a window and the whole screen while the game holds still (a
// video); otherwise the key table says so.
bool isFullscreenKey(const SDL_Event& ev) {
    if (ev.type != SDL_KEYDOWN || ev.key.repeat) return false;
    const SDL_Keycode k = ev.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT));
}

bool isModifier(SDL_Keycode k) {
    switch (k) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK: return true;
        default: return false;
    }
}

// The keys the game knows, by their meaning on the player's keyboard layout, and the letters' places.
bool toKeyPress(const SDL_KeyboardEvent& e, KeyPress& out) {
    const SDL_Keycode k = e.keysym.sym;
    const Uint16 mod = e.keysym.mod;
    // Held keys repeat only where a repeat means something: rubbing out a name.
    if (e.repeat && k != SDLK_BACKSPACE) return false;
    out = KeyPress{};
    out.ctrl = (mod & KMOD_CTRL) != 0;
    out.shift = (mod & KMOD_SHIFT) != 0;
    out.alt = (mod & KMOD_ALT) != 0;
    const SDL_Scancode at = e.keysym.scancode;
    if (at >= SDL_SCANCODE_A && at <= SDL_SCANCODE_Z) out.place = static_cast<char>('A' + (at - SDL_SCANCODE_A));
    auto character = [&out](char c) {
        out.key = Key::Character;
        out.character = c;
    };
    if (k >= SDLK_a && k <= SDLK_z) character(static_cast<char>('A' + (k - SDLK_a)));
    else if (k >= SDLK_0 && k <= SDLK_9) character(static_cast<char>('0' + (k - SDLK_0)));
    else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) character(static_cast<char>('1' + (k - SDLK_KP_1)));
    else if (k == SDLK_KP_0) character('0');
    else if (k == SDLK_PERIOD || k == SDLK_KP_PERIOD) character('.');
    else if (k == SDLK_MINUS || k == SDLK_KP_MINUS) character('-');
    else if (k == SDLK_COLON || (k == SDLK_SEMICOLON && (mod & KMOD_SHIFT))) character(':');
    else if (k == SDLK_ESCAPE) out.key = Key::Escape;
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) out.key = Key::Return;
    else if (k == SDLK_SPACE) out.key = Key::Space;
    else if (k == SDLK_BACKSPACE) out.key = Key::Backspace;
    else if (k == SDLK_F1) out.key = Key::F1;
    else if (k == SDLK_F5) out.key = Key::F5;
    else if (k == SDLK_F11) out.key = Key::F11;
    else if (k == SDLK_LEFT) out.key = Key::Left;
    else if (k == SDLK_RIGHT) out.key = Key::Right;
    else if (k == SDLK_UP) out.key = Key::Up;
    else if (k == SDLK_DOWN) out.key = Key::Down;
    else if (isModifier(k)) return false;
    else out.key = Key::Other;  // closes the help screen, does nothing else
    return true;
}

// A mouse position in the window (SDL's points) as a point of the form's own picture.
void toFormPoint(const WindowRec& rec, int x, int y, int& fx, int& fy) {
    const Layout& l = rec.layout;
    const int px =
        rec.points.width > 0 ? static_cast<int>(static_cast<long long>(x) * l.window.width / rec.points.width) : x;
    const int py =
        rec.points.height > 0 ? static_cast<int>(static_cast<long long>(y) * l.window.height / rec.points.height) : y;
    toPicture(l, px, py, fx, fy);
}

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const DisplayOptions& options) : options_(options), fullscreen_(options.fullscreen) {
        // A click that activates a window is also a click in the game.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Without a display there is no game; the caller reports this and ends. With neither
        // variable set there is nothing to try (SDL_VIDEODRIVER=kmsdrm still reaches a console).
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wl || !*wl) && !std::getenv("SDL_VIDEODRIVER"))
            throw std::runtime_error("cannot open a window: " + noWindowReason());
        handleXErrors();  // before SDL installs its own X error handler over it
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            const std::string reason = SDL_GetError();
            SDL_Quit();
            throw std::runtime_error("cannot open a window: " + (reason.empty() ? noWindowReason() : reason));
        }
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
            std::signal(SIGUSR1, askForDump);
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
        // The sound device is opened with the first sound: the window must not wait for it.
        pads_ = std::make_unique<Pads>(configDir().empty() ? std::string() : configDir() + "/gamecontrollerdb.txt");
    }

    ~SdlBackend() override {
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

    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::uint64_t ticks() override { return SDL_GetTicks64(); }

    double now() override {
        using namespace std::chrono;
        const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const std::time_t secs = static_cast<std::time_t>(ms / 1000);
        std::tm local{};
        localtime_r(&secs, &local);
        const long long localMs = ms + static_cast<long long>(local.tm_gmtoff) * 1000;
        constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 counted from 1899-12-30
        return kUnixEpochDay + static_cast<double>(localMs) / 86400000.0;
    }

    void setSoundDelay(int ms) override {
        effectDelayMs_ = ms;
        if (audio_) sdl::setEffectDelay(*audio_, ms);
    }

    Steering steering() override { return Steering{pads_ ? pads_->lean() : 0}; }

    bool keyIsDown(const KeyPress& k) override {
        const SDL_Scancode s = scancodeOf(k);
        return s == SDL_SCANCODE_UNKNOWN || SDL_GetKeyboardState(nullptr)[s] != 0;
    }

    void toggleFullscreen() override;

    int refreshRate() override {
        SDL_DisplayMode mode;
        return SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    }

    Size desktopSize() override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            std::fprintf(stderr, "zorblix: cannot read the desktop size (%s)\n", SDL_GetError());
            return Size{1024, 768};
        }
        return Size{mode.w, mode.h};
    }

    void messageBox(const std::string& caption, const std::string& text) override {
        std::fprintf(stderr, "zorblix: %s\n", text.c_str());
        present();  // the box is modal: show what the game drew before it
        std::string error;
        if (!sdl::showMessageBox(caption, text, parentWindow(), &error))
            std::fprintf(stderr, "zorblix: cannot show a message box (%s)\n", error.c_str());
        markAllFull();
    }

    void formChanged(Form& form) override {
        WindowRec* rec = recOf(form);
        if (!rec) {
            if (!form.visible()) return;  // the window is made when the form is first shown
            rec = createWindow(form);
            if (!rec) return;
        }
        const int w = std::max(form.clientWidth(), 1), h = std::max(form.clientHeight(), 1);
        if (w != rec->texW || h != rec->texH) {
            rec->texW = w;
            rec->texH = h;
            if (!fullscreen_) SDL_SetWindowSize(rec->window.get(), w * scale_, h * scale_);
            updateLayout(*rec);
        }
        setTitle(*rec, titleOf(form));
        if (form.visible() && rec->early) {
            rec->early = false;
            rec->full = true;
        } else if (form.visible() && rec->hideOnRelease) {
            rec->hideOnRelease = false;  // shown again before it went
            rec->full = true;
        } else if (form.visible() && rec->dimmed) {
            rec->dimmed = false;
            rec->full = true;
            giveKeyboard(*rec);  // back from the window that stood in
        } else if (form.visible() && !rec->shown) {
            WindowRec* under = form.standsInFor ? recOf(*form.standsInFor) : nullptr;
            // Kept above the window it stands in for by the window manager, on its desktop too.
            if (under) SDL_SetWindowModalFor(rec->window.get(), under->window.get());
            // The window it stands in for still has the keyboard and is on screen (a screen refit
            // paused the game with the player here): no waiting. Minimised, its keyboard flag may
            // not yet be cleared when the pause comes.
            const Uint32 behind = under ? SDL_GetWindowFlags(under->window.get()) : 0;
            const bool playerThere =
                (behind & SDL_WINDOW_INPUT_FOCUS) != 0 && (behind & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
            rec->waiting = form.waitsForPlayer && under && !playerThere;
            if (!rec->waiting) mapWindow(*rec);
        } else if (!form.visible() && rec->waiting) {
            rec->waiting = false;
        } else if (!form.visible() && rec->shown && !rec->early && !rec->hideOnRelease && standingIn(form)) {
            rec->dimmed = true;
            rec->full = true;
        } else if (!form.visible() && rec->shown && !rec->early && !rec->hideOnRelease) {
            // A button still held over the window (a right press opens the pause dialog) would
            // have its release go nowhere once the window is gone, and SDL would then ignore the
            // next press of that button as one it already has. The form takes no more input;
            // its window goes when the buttons are up.
            if (SDL_GetMouseState(nullptr, nullptr) != 0 && SDL_GetMouseFocus() == rec->window.get()) {
                rec->hideOnRelease = true;
            } else {
                hideWindow(*rec);
            }
            // Gone without the form it stood in for coming back: that one goes too.
            if (WindowRec* under = form.standsInFor ? recOf(*form.standsInFor) : nullptr;
                under && under->dimmed && !form.standsInFor->visible()) {
                under->dimmed = false;
                hideWindow(*under);
            }
        }
        SDL_GetWindowPosition(rec->window.get(), &form.left, &form.top);
        updatePointer();
    }

    void showEarly(Form& form) override {
        if (recOf(form) || form.visible()) return;
        WindowRec* rec = createWindow(form);
        if (!rec) return;
        rec->early = true;
        if (SDL_Surface* s = surfaceOf(*rec)) {
            SDL_FillRect(s, nullptr, 0);
            SDL_UpdateWindowSurface(rec->window.get());
        }
        SDL_PumpEvents();  // let the window manager map it now
    }

    void formDestroyed(Form& form) override {
        WindowRec* rec = recOf(form);
        if (!rec) return;
        windowed_.erase(std::remove(windowed_.begin(), windowed_.end(), &form), windowed_.end());
        delete rec;
        form.backendData = nullptr;
        updatePointer();
    }

    void present() override {
        if (audio_) sdl::settleAudio(*audio_);
        updatePointer();
        updateGrab();
        if (!hasApp()) return;
        for (Form* f : app().forms()) {
            WindowRec* rec = recOf(*f);
            if (rec && f->visible()) presentForm(*f, *rec);
            else if (rec && rec->dimmed && rec->full) presentDimmed(*f, *rec);
        }
        if (g_dumpAsked && !dumpDir_.empty()) {
            g_dumpAsked = 0;
            dumpPictures();
        }
    }

    void waitEvents(std::uint64_t until) override {
        SDL_Event ev;
        for (;;) {
            checkScreen();
            const std::uint64_t now = ticks();
            int timeout = kMaxWaitMs;
            if (until != UINT64_MAX)
                timeout = until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, kMaxWaitMs));
            const int got = timeout > 0 ? SDL_WaitEventTimeout(&ev, timeout) : SDL_PollEvent(&ev);
            if (got) {
                batch_.clear();
                batch_.push_back(ev);
                while (SDL_PollEvent(&ev)) batch_.push_back(ev);
                for (size_t i = 0; i < batch_.size(); ++i) {
                    // SDL reports the pointer leaving as a move to the nearest edge; the game would
                    // take that for a real move, so it is dropped.
                    const SDL_Event& e = batch_[i];
                    if (e.type == SDL_MOUSEMOTION && i + 1 < batch_.size() && batch_[i + 1].type == SDL_WINDOWEVENT &&
                        batch_[i + 1].window.event == SDL_WINDOWEVENT_LEAVE &&
                        batch_[i + 1].window.windowID == e.motion.windowID && e.motion.state == 0)
                        continue;
                    dispatch(e);
                }
                hideReleasedWindows();
                updatePointer();
                updateGrab();
                return;
            }
            if (timeout == 0 || (until != UINT64_MAX && ticks() >= until) || g_dumpAsked) return;
        }
    }

    std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) override {
        if (!audio_) {
            audio_ = sdl::openAudio();
            sdl::setEffectDelay(*audio_, effectDelayMs_);
        }
        return sdl::openMediaDevice(audio_, type, path, error);
    }

    void playVideo(MediaDevice& device, Form* form, Rect area) override;

private:
    WindowRec* createWindow(Form& form);
    // Hides the windows that waited for the mouse buttons to be released.
    void hideReleasedWindows();
    void hideWindow(WindowRec& rec);
    // Works out how the form's picture lies in the window's real pixels (after a resize, a
    // fullscreen switch or a new client size); the next present shows it all.
    void updateLayout(WindowRec& rec);
    void updateLayout(WindowRec& rec, Size pixels);
    void presentForm(Form& f, WindowRec& rec);
    // The picture of a form hidden behind the one standing in for it, dimmed.
    void presentDimmed(Form& f, WindowRec& rec);
    void mapWindow(WindowRec& rec);
    // Raises a shown window and hands it the keyboard, even where no window manager does.
    void giveKeyboard(WindowRec& rec);
    // A visible form stands in for `f`.
    Form* standingIn(const Form& f) const;
    // The player came back to a dimmed window: the form standing in for it comes to the front.
    void bringStandInForward(const Form& f);
    // Scales the picture rectangles `rects` of `picture` (the form's whole client picture) into
    // the window and shows them.
    void showPicture(WindowRec& rec, const Color* picture, const std::vector<Rect>& rects);
    // Shows the window's surface again as it is (exposure).
    void reshow(WindowRec& rec);
    void applyFullscreen(WindowRec& rec);
    void coverScreen(WindowRec& rec);
    // Refits the windows when the screen changed size under them.
    void checkScreen();
    // Where a centred window of that size goes, or SDL's centring while the screen is as it was.
    SDL_Point centred(int w, int h) const;
    int chooseScale();
    // One line on stderr when the scale the player asked for does not fit `screen`.
    void tellScaleGivenWay(Size screen) const;
    void dispatch(const SDL_Event& ev);
    void updatePointer();
    void updateGrab();
    void focusChanged(Form& f, bool focused);
    Form* formOfWindow(Uint32 id) const;
    std::string titleOf(const Form& form) const;
    // Sets the window's title when it differs from the one it has.
    void setTitle(WindowRec& rec, const std::string& title);
    SDL_Window* parentWindow() const;
    // One of the game's windows, if it has any.
    SDL_Window* anyWindow() const;
    void markAllFull();
    void fail(const std::string& what);
    // The pixels the window shows, or none: then the game ends, with one line, rather than play
    // on unseen.
    SDL_Surface* surfaceOf(WindowRec& rec);

    // Pumps events until `due`, answering only what must not wait: closing, quitting, exposure.
    // Returns false when the program is to end, or when the player skips the video `showing`.
    bool waitBlocked(std::uint64_t due, WindowRec* showing);
    void playSoundBlocking(MediaDevice& device);
    // Clicks made while the game was held up are not meant for what comes after.
    void dropMouseInput();

    void dumpPictures();

    std::string dumpDir_;
    DisplayOptions options_;
    bool fullscreen_ = false;
    int scale_ = 0;               // windowed scale, chosen when the first window is made ...
    int wantedScale_ = 0;         // ... and kept as the one to go back to when a shrunk screen grows again
    Size screen_;                 // the screen's size when last looked at
    bool screenChanged_ = false;  // since start: SDL's idea of the screen is out of date
    std::uint64_t nextScreenCheck_ = 0;
    std::vector<Rect> rects_;
    std::vector<SDL_Rect> sdlRects_;
    std::vector<std::uint32_t> converted_;
    std::shared_ptr<sdl::AudioSession> audio_;  // opened for the first media device
    int effectDelayMs_ = 0;
    SurfacePtr icon_;              // loaded once, set on every window made
    std::vector<Form*> windowed_;  // forms that have a window record
    std::vector<SDL_Event> batch_;
    bool pointerHidden_ = false;
    std::unique_ptr<Pads> pads_;
    std::unique_ptr<TextEngine> text_;  // the fonts the backend installed
};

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

WindowRec* SdlBackend::createWindow(Form& form) {
    auto rec = std::make_unique<WindowRec>();
    const int scale = chooseScale();
    rec->standsIn = form.standsInFor != nullptr;
    // One that stands in is mapped when it has been put above the window it stands in for.
    Uint32 flags = (rec->standsIn ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | SDL_WINDOW_ALLOW_HIGHDPI;
    if (form.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (form.stayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (fullscreen_ && !rec->standsIn) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::max(form.clientWidth(), 1), h = std::max(form.clientHeight(), 1);
    const SDL_Point middle = centred(w * scale, h * scale);
    const int x = form.centred ? middle.x : form.left;
    const int y = form.centred ? middle.y : form.top;
    // Titled at once below: SDL's own title setting can leak (see setTitle).
    rec->window.reset(SDL_CreateWindow("", x, y, w * scale, h * scale, flags));
    if (!rec->window) {
        fail("cannot create a window");
        return nullptr;
    }
    if (icon_) SDL_SetWindowIcon(rec->window.get(), icon_.get());
    setTitle(*rec, titleOf(form));
    rec->texW = w;
    rec->texH = h;
    rec->id = SDL_GetWindowID(rec->window.get());
    rec->shown = !rec->standsIn;
    if (rec->shown) x11::takeFocusUnmanaged(rec->window.get());
    coverScreen(*rec);
    updateLayout(*rec);
    form.backendData = rec.get();
    windowed_.push_back(&form);
    return rec.release();
}

void SdlBackend::updateLayout(WindowRec& rec) {
    Size pixels;
    SDL_GetWindowSizeInPixels(rec.window.get(), &pixels.width, &pixels.height);
    updateLayout(rec, pixels);
}

void SdlBackend::updateLayout(WindowRec& rec, Size pixels) {
    SDL_GetWindowSize(rec.window.get(), &rec.points.width, &rec.points.height);
    const Size logical{rec.texW, rec.texH};
    // Windowed, the picture takes the largest whole scale the window's pixels hold (more than
    // asked for on a HiDPI screen), centred if the window came out larger.
    rec.layout = fullscreen_ && !rec.standsIn ? fullscreenLayout(logical, pixels) : windowLayout(logical, pixels);
    rec.full = true;
    rec.clear = true;
}

void SdlBackend::presentForm(Form& f, WindowRec& rec) {
    rects_.clear();
    const bool full = rec.full;
    rec.full = false;
    Image* img = f.fullImage();
    if (img && img->formBounds().left == 0 && img->formBounds().top == 0 && img->canvas().width() == rec.texW &&
        img->canvas().height() == rec.texH) {
        // A form that is one picture is shown straight from its canvas, only where it was drawn.
        Bitmap& canvas = img->canvas();
        rects_ = canvas.takeDirtyRects();
        if (full || !rec.wasFullImage) rects_.assign(1, Rect{0, 0, rec.texW, rec.texH});
        rec.wasFullImage = true;
        const bool overlayChanged = img->takeOverlayChanged();
        const Bitmap* overlay = img->overlayPicture();
        if (!overlay) {
            if (!rects_.empty()) showPicture(rec, canvas.data(), rects_);
            return;
        }
        if (!overlayChanged && rects_.empty()) return;
        // Things shown between two rule frames lie over the canvas. Both go up composed, in one
        // update: a compositor or a scan-out between two would catch a thing at two places.
        Bitmap& both = rec.surface;
        if (both.width() != rec.texW || both.height() != rec.texH) both.setSize(rec.texW, rec.texH);
        // The canvas's parts first, then the overlay's over them: where they meet, the overlay wins.
        const std::size_t fromCanvas = rects_.size();
        rects_.insert(rects_.end(), img->overlayRects().begin(), img->overlayRects().end());
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const Rect r = intersect(rects_[i], Rect{0, 0, rec.texW, rec.texH});
            const Bitmap& from = i < fromCanvas ? canvas : *overlay;
            for (int y = r.top; y < r.bottom; ++y)
                std::copy_n(from.data() + static_cast<size_t>(y) * from.width() + r.left, r.width(),
                            both.data() + static_cast<size_t>(y) * both.width() + r.left);
        }
        showPicture(rec, both.data(), rects_);
        return;
    }
    if (full || rec.wasFullImage) f.invalidate();
    rec.wasFullImage = false;
    if (rec.surface.width() != rec.texW || rec.surface.height() != rec.texH) rec.surface.setSize(rec.texW, rec.texH);
    const Rect up = intersect(f.render(rec.surface), Rect{0, 0, rec.texW, rec.texH});
    if (!up.empty()) {
        rects_.push_back(up);
        showPicture(rec, rec.surface.data(), rects_);
    }
}

void SdlBackend::showPicture(WindowRec& rec, const Color* picture, const std::vector<Rect>& rects) {
    SDL_Surface* target = surfaceOf(rec);
    if (!target) return;
    const std::vector<Rect>* todo = &rects;
    const std::vector<Rect> everything{Rect{0, 0, rec.texW, rec.texH}};
    if (target->w != rec.layout.window.width || target->h != rec.layout.window.height) {
        // The window changed size under us (a window manager, a fullscreen switch), or its surface
        // is not in the pixels SDL reports (Wayland keeps it in points on a HiDPI output): laid out
        // anew in the surface's own pixels, the only ones there are to write.
        updateLayout(rec, Size{target->w, target->h});
        rec.full = false;
        todo = &everything;
    }
    const Layout& l = rec.layout;
    sdlRects_.clear();
    const bool wholeWindow = rec.clear;
    rec.clear = false;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const Uint32 format = target->format->format;
    const bool direct32 =
        target->format->BytesPerPixel == 4 && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888 ||
                                               format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888);
    const bool swap = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (wholeWindow) SDL_FillRect(target, nullptr, 0);  // the black around a centred picture
    for (const Rect& r : *todo) {
        const Rect w = toWindow(l, r);
        if (w.empty()) continue;
        if (direct32) {
            scaleInto(l, picture, r, static_cast<std::uint32_t*>(target->pixels), target->pitch, swap);
        } else {
            // Any other window format: scale into our own layout first, then let SDL convert.
            converted_.resize(static_cast<size_t>(l.window.width) * l.window.height);
            scaleInto(l, picture, r, converted_.data(), l.window.width * 4, false);
            const std::uint32_t* from = converted_.data() + static_cast<size_t>(w.top) * l.window.width + w.left;
            auto* to = static_cast<std::uint8_t*>(target->pixels) + static_cast<size_t>(w.top) * target->pitch +
                       static_cast<size_t>(w.left) * target->format->BytesPerPixel;
            SDL_ConvertPixels(w.width(), w.height(), SDL_PIXELFORMAT_XBGR8888, from, l.window.width * 4, format, to,
                              target->pitch);
        }
        sdlRects_.push_back(toSdl(w));
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (wholeWindow) {
        SDL_UpdateWindowSurface(rec.window.get());
    } else if (!sdlRects_.empty()) {
        SDL_UpdateWindowSurfaceRects(rec.window.get(), sdlRects_.data(), static_cast<int>(sdlRects_.size()));
    }
}

void SdlBackend::dumpPictures() {
    for (Form* f : windowed_) {
        WindowRec& rec = *recOf(*f);
        if (!f->visible() && !rec.dimmed) continue;
        const std::string name = dumpDir_ + "/" + (f->caption.empty() ? std::string("Zorblix") : f->caption) + ".bmp";
        if (Image* img = f->fullImage(); img && (rec.wasFullImage || rec.dimmed))
            savePicture(img->canvas().data(), img->canvas().width(), img->canvas().height(), name);
        else savePicture(rec.surface.data(), rec.surface.width(), rec.surface.height(), name);
    }
}

void SdlBackend::presentDimmed(Form& f, WindowRec& rec) {
    rec.full = false;
    rec.wasFullImage = false;  // the picture comes back whole when the form shows again
    const Image* img = f.fullImage();
    if (!img || img->canvas().width() != rec.texW || img->canvas().height() != rec.texH) return;
    // The canvas alone: whatever was shown over it between two frames is not part of the game.
    const Bitmap& canvas = img->canvas();
    if (rec.surface.width() != rec.texW || rec.surface.height() != rec.texH) rec.surface.setSize(rec.texW, rec.texH);
    const size_t n = static_cast<size_t>(rec.texW) * static_cast<size_t>(rec.texH);
    const Color* from = canvas.data();
    Color* to = rec.surface.data();
    for (size_t i = 0; i < n; ++i) to[i] = dimmed(from[i]);
    rec.clear = true;
    showPicture(rec, rec.surface.data(), {Rect{0, 0, rec.texW, rec.texH}});
}

void SdlBackend::mapWindow(WindowRec& rec) {
    rec.waiting = false;
    x11::forgetDesktop(rec.window.get());
    SDL_ShowWindow(rec.window.get());
    giveKeyboard(rec);
    rec.shown = true;
    rec.full = true;
}

void SdlBackend::giveKeyboard(WindowRec& rec) {
    SDL_RaiseWindow(rec.window.get());
    x11::takeFocusUnmanaged(rec.window.get());
}

Form* SdlBackend::standingIn(const Form& f) const {
    for (Form* other : windowed_)
        if (other->standsInFor == &f && other->visible()) return other;
    return nullptr;
}

void SdlBackend::bringStandInForward(const Form& f) {
    Form* front = standingIn(f);
    if (!front) return;
    WindowRec& rec = *recOf(*front);
    if (!rec.shown) {
        mapWindow(rec);
    } else {
        giveKeyboard(rec);
        SDL_SetWindowInputFocus(rec.window.get());
    }
}

void SdlBackend::reshow(WindowRec& rec) {
    if (surfaceOf(rec)) SDL_UpdateWindowSurface(rec.window.get());
}

void SdlBackend::coverScreen(WindowRec& rec) {
    // Fullscreen on X11 is a request to the window manager; with none running the window kept its
    // windowed place and size while SDL, and so the layout, took it for the whole screen.
    if (!fullscreen_ || rec.standsIn || x11::hasWindowManager(rec.window.get())) return;
    SDL_Rect screen{0, 0, screen_.width, screen_.height};
    if (!screenChanged_ && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(rec.window.get()), 0), &screen) != 0)
        return;
    x11::place(rec.window.get(), screen.x, screen.y, screen.w, screen.h);
}

void SdlBackend::checkScreen() {
    if (!hasApp() || !app().mainForm || ticks() < nextScreenCheck_) return;
    nextScreenCheck_ = ticks() + kScreenCheckMs;
    WindowRec* main = recOf(*app().mainForm);
    Size now;
    if (!main || !x11::screenSize(main->window.get(), now.width, now.height)) return;
    if (now.width == screen_.width && now.height == screen_.height) return;
    const bool first = screen_.width == 0;
    screen_ = now;
    if (first) return;
    screenChanged_ = true;
    // A windowed game keeps its scale while that still fits, else takes the largest that does,
    // and every window stays on the screen; a game in play pauses, as when its window is left.
    const int before = scale_;
    scale_ = refitScale(Size{main->texW, main->texH}, screen_, wantedScale_);
    if (scale_ != before) tellScaleGivenWay(screen_);
    if (fullscreen_) {
        for (Form* f : windowed_) coverScreen(*recOf(*f));
        return;
    }
    std::vector<Form*> moved;
    for (Form* f : windowed_) {
        WindowRec* rec = recOf(*f);
        const int w = rec->texW * scale_, h = rec->texH * scale_;
        int x = 0, y = 0, oldW = 0, oldH = 0;
        SDL_GetWindowPosition(rec->window.get(), &x, &y);
        SDL_GetWindowSize(rec->window.get(), &oldW, &oldH);
        const Rect to = keptOnScreen(Rect{x, y, x + w, y + h}, screen_);
        if (w == oldW && h == oldH && to.left == x && to.top == y) continue;
        SDL_SetWindowSize(rec->window.get(), w, h);
        SDL_SetWindowPosition(rec->window.get(), to.left, to.top);
        updateLayout(*rec);
        if (rec->shown && f->visible()) moved.push_back(f);
    }
    for (Form* f : moved) f->focusChanged(false);
}

SDL_Point SdlBackend::centred(int w, int h) const {
    if (!screenChanged_)
        return SDL_Point{static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)),
                         static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0))};
    return SDL_Point{std::max(0, (screen_.width - w) / 2), std::max(0, (screen_.height - h) / 2)};
}

void SdlBackend::applyFullscreen(WindowRec& rec) {
    SDL_SetWindowFullscreen(rec.window.get(), fullscreen_ && !rec.standsIn ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    coverScreen(rec);
    if (!fullscreen_ || rec.standsIn) {
        SDL_SetWindowSize(rec.window.get(), rec.texW * scale_, rec.texH * scale_);
        const SDL_Point at = centred(rec.texW * scale_, rec.texH * scale_);
        SDL_SetWindowPosition(rec.window.get(), at.x, at.y);
    }
    updateLayout(rec);
}

void SdlBackend::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    for (Form* f : windowed_) applyFullscreen(*recOf(*f));
    if (options_.onFullscreenSwitched) options_.onFullscreenSwitched(fullscreen_);
}

std::string SdlBackend::titleOf(const Form& form) const {
    return !form.caption.empty() ? form.caption : hasApp() ? app().title : std::string();
}

void SdlBackend::setTitle(WindowRec& rec, const std::string& title) {
    if (title == rec.title) return;
    rec.title = title;
    // SDL 2.26 on X11 converts a title to the C library's locale and, when a character has no
    // place there ("—" in the "C" locale the game runs in), keeps the converted copy for ever,
    // at every call. The X11 title is set directly instead.
    if (!x11::setTitle(rec.window.get(), title)) SDL_SetWindowTitle(rec.window.get(), title.c_str());
}

Form* SdlBackend::formOfWindow(Uint32 id) const {
    for (Form* f : windowed_)
        if (recOf(*f)->id == id) return f;
    return nullptr;
}

SDL_Window* SdlBackend::parentWindow() const {
    if (!hasApp() || !app().mainForm) return nullptr;
    const WindowRec* rec = recOf(*app().mainForm);
    return rec && rec->shown ? rec->window.get() : nullptr;
}

SDL_Window* SdlBackend::anyWindow() const {
    return windowed_.empty() ? nullptr : recOf(*windowed_.front())->window.get();
}

void SdlBackend::markAllFull() {
    for (Form* f : windowed_) recOf(*f)->full = true;
}

void SdlBackend::updatePointer() {
    // The cursor setting is global to our windows, so it follows whichever one the mouse is in.
    Form* over = nullptr;
    if (SDL_Window* w = SDL_GetMouseFocus()) over = formOfWindow(SDL_GetWindowID(w));
    const bool hide = over && over->visible() && over->pointerHidden;
    if (hide == pointerHidden_) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    pointerHidden_ = hide;
}

void SdlBackend::hideReleasedWindows() {
    if (SDL_GetMouseState(nullptr, nullptr) != 0) return;
    for (Form* f : windowed_) {
        WindowRec* rec = recOf(*f);
        if (!rec->hideOnRelease) continue;
        rec->hideOnRelease = false;
        hideWindow(*rec);
    }
}

void SdlBackend::hideWindow(WindowRec& rec) {
    // A window manager that took the window away (to another desktop, minimised) has it unmapped
    // but still managed: SDL then takes it for hidden already, and the manager would bring it back
    // with its desktop, showing a form the game hid, while the window that stands in for it (the
    // pause dialog) stayed where the player was. The window is withdrawn for real, and the ones
    // left showing go wherever the player goes next.
    const bool away = (SDL_GetWindowFlags(rec.window.get()) & SDL_WINDOW_SHOWN) == 0;
    SDL_HideWindow(rec.window.get());
    rec.shown = false;
    if (!away) return;
    x11::withdraw(rec.window.get());
    for (Form* f : windowed_) {
        WindowRec* other = recOf(*f);
        if (other != &rec && other->shown && f->visible()) x11::showOnEveryDesktop(other->window.get());
    }
}

void SdlBackend::updateGrab() {
    for (Form* f : windowed_) {
        WindowRec* rec = recOf(*f);
        const bool focused = (SDL_GetWindowFlags(rec->window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
        const bool want = rec->shown && f->visible() && focused && f->wantsPointerConfined();
        if (want == rec->grabbed) continue;
        SDL_SetWindowGrab(rec->window.get(), want ? SDL_TRUE : SDL_FALSE);
        rec->grabbed = want;
    }
}

void SdlBackend::focusChanged(Form& f, bool focused) {
    const bool behind = !f.visible() && recOf(f)->dimmed;
    // A window that stays on top would hide the window the player switched to; one waiting
    // behind a dialog is not put above it again.
    if (f.stayOnTop && !(behind && focused)) {
        SDL_Window* w = recOf(f)->window.get();
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) x11::keepAbove(w, focused);
        else SDL_SetWindowAlwaysOnTop(w, focused ? SDL_TRUE : SDL_FALSE);
    }
    if (f.visible()) f.focusChanged(focused);
    else if (behind && focused) bringStandInForward(f);
}

void SdlBackend::dispatch(const SDL_Event& ev) {
    if (!hasApp() || app().terminated()) return;
    auto button = [](Uint8 b, MouseButton& out) {
        switch (b) {
            case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
            case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
            case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
            default: return false;
        }
    };
    switch (ev.type) {
        case SDL_QUIT:
            endIfCompositorLost(anyWindow());
            app().terminate(0);
            break;
        case SDL_WINDOWEVENT: {
            Form* f = formOfWindow(ev.window.windowID);
            if (!f) break;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: app().terminate(0); break;
                case SDL_WINDOWEVENT_SHOWN:
                    recOf(*f)->full = true;
                    if (f->visible() && f->onPaint) f->onPaint();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window's surface still holds the picture: show it again as it is.
                    reshow(*recOf(*f));
                    if (f->visible() && f->onPaint) f->onPaint();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateLayout(*recOf(*f)); break;
                case SDL_WINDOWEVENT_MOVED:
                    f->left = ev.window.data1;
                    f->top = ev.window.data2;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focusChanged(*f, true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: focusChanged(*f, false); break;
                default: break;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Form* f = formOfWindow(ev.motion.windowID);
            if (!f || !f->visible()) break;
            int x, y;
            toFormPoint(*recOf(*f), ev.motion.x, ev.motion.y, x, y);
            f->mouseMove(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Form* f = formOfWindow(ev.button.windowID);
            MouseButton b;
            if (f && !f->visible() && recOf(*f)->dimmed && ev.type == SDL_MOUSEBUTTONDOWN) bringStandInForward(*f);
            if (!f || !f->visible() || !button(ev.button.button, b)) break;
            int x, y;
            toFormPoint(*recOf(*f), ev.button.x, ev.button.y, x, y);
            if (ev.type == SDL_MOUSEBUTTONDOWN) f->mouseDown(b, x, y);
            else f->mouseUp(b, x, y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION: {
            KeyPress k;
            if (!pads_ || !pads_->keyOf(ev, k)) break;
            // A controller is the player's hand in whichever of our windows has the keyboard; one
            // unplugged concerns the game wherever the player is.
            Form* f = nullptr;
            if (SDL_Window* w = SDL_GetKeyboardFocus()) f = formOfWindow(SDL_GetWindowID(w));
            if (k.key == Key::PadGone) f = app().mainForm;
            if (f && f->visible()) f->keyDown(k);
            break;
        }
        case SDL_KEYUP: {
            // A release goes wherever its press went: to the game's windows, shown or not.
            Form* f = formOfWindow(ev.key.windowID);
            if (!f && hasApp()) f = app().mainForm;
            KeyPress k;
            if (f && toKeyPress(ev.key, k)) f->keyUp(k);
            break;
        }
        case SDL_KEYDOWN: {
            Form* f = formOfWindow(ev.key.windowID);
            KeyPress k;
            if (f && f->visible() && toKeyPress(ev.key, k)) f->keyDown(k);
            break;
        }
        default: break;
    }
}

bool SdlBackend::waitBlocked(std::uint64_t due, WindowRec* showing) {
    SDL_Event ev;
    for (;;) {
        if (hasApp() && app().terminated()) return false;
        const std::uint64_t now = ticks();
        const int timeout = due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, kMaxWaitMs));
        const int got = timeout > 0 ? SDL_WaitEventTimeout(&ev, timeout) : SDL_PollEvent(&ev);
        if (!got) {
            if (ticks() >= due) return true;
            continue;
        }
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
                break;
            case SDL_KEYDOWN:
                // The screen mode is the player's, even while the game holds still.
                if (isFullscreenKey(ev)) toggleFullscreen();
                else if (showing && !ev.key.repeat) return false;  // a key skips the video
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (showing) return false;  // so does a click
                break;
            default: break;  // input is not for the game while it waits
        }
        if (ticks() >= due) return true;
    }
}

void SdlBackend::playSoundBlocking(MediaDevice& device) {
    device.start(0);
    waitBlocked(ticks() + static_cast<std::uint64_t>(std::max(device.durationMs(), 0)), nullptr);
    device.halt();
    dropMouseInput();
}

void SdlBackend::dropMouseInput() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
}

void SdlBackend::playVideo(MediaDevice& device, Form* form, Rect area) {
    const std::string* path = sdl::videoFileOf(device);
    if (!path) {
        // A waiting sound player: the game holds still until the sound is over.
        playSoundBlocking(device);
        return;
    }
    if (hasApp() && app().terminated()) return;
    if (!form && hasApp()) form = app().mainForm;
    WindowRec* rec = form ? recOf(*form) : nullptr;
    if (!rec || !rec->shown) {
        std::fprintf(stderr, "zorblix: no window to show %s in\n", path->c_str());
        return;
    }
    if (area.empty()) area = Rect{0, 0, rec->texW, rec->texH};

    std::string error;
    std::unique_ptr<VideoReader> reader = openVideoReader(*path, &error);
    if (!reader) {
        // Without FFmpeg the reader has said so once already, and the video is skipped.
        if (!error.empty()) std::fprintf(stderr, "zorblix: %s\n", error.c_str());
        return;
    }
    const double frameMs = reader->frameMs();
    const int outW = area.width(), outH = area.height();
    std::vector<std::uint32_t> pixels;
    const Rect visible = intersect(area, Rect{0, 0, rec->texW, rec->texH});
    const std::vector<Rect> frameRects{visible};
    // The window's whole picture, the video's frames over what the form showed when it began.
    std::vector<Color> picture(static_cast<size_t>(rec->texW) * rec->texH, 0);
    {
        const Image* img = form->fullImage();
        const Bitmap* shown = img ? &img->canvas() : &rec->surface;
        if (shown->width() == rec->texW && shown->height() == rec->texH)
            std::copy(shown->data(), shown->data() + picture.size(), picture.begin());
    }

    const double maxMs = std::max(device.durationMs(), 0) + 2000.0;
    const std::uint64_t t0 = ticks();
    double lastMs = -1.0;
    bool ended = false;  // closed, quit or skipped
    bool broken = false;
    double ms = 0;
    // A video over the whole window (the intro) is scaled straight into the window's picture.
    const bool whole = area == Rect{0, 0, rec->texW, rec->texH};
    while (!ended && reader->next(whole ? picture : pixels, outW, outH, &ms)) {
        if (ms < 0) ms = lastMs < 0 ? 0.0 : lastMs + frameMs;
        // Damaged timestamps must neither run the video backwards nor stall it, nor play it for
        // longer than the file says it lasts.
        if (lastMs >= 0) ms = std::clamp(ms, lastMs, lastMs + 5000.0);
        if (ms > maxMs) {
            broken = true;
            break;
        }
        lastMs = std::max(ms, 0.0);
        if (!waitBlocked(t0 + static_cast<std::uint64_t>(lastMs), rec)) {
            ended = true;
            break;
        }
        if (!visible.empty()) {
            for (int y = whole ? visible.bottom : visible.top; y < visible.bottom; ++y) {
                const std::uint32_t* from =
                    pixels.data() + static_cast<size_t>(y - area.top) * outW + (visible.left - area.left);
                std::copy(from, from + visible.width(),
                          picture.begin() + static_cast<std::ptrdiff_t>(y) * rec->texW + visible.left);
            }
            showPicture(*rec, picture.data(), frameRects);
        }
    }
    broken = broken || reader->broken();
    if (!ended) {
        // The last frame stays for its own time, and the whole lasts as long as the file says.
        const double endMs = lastMs < 0 ? 0.0 : lastMs + frameMs;
        const double target = std::max(endMs, std::min<double>(device.durationMs(), endMs + 2000.0));
        waitBlocked(t0 + static_cast<std::uint64_t>(target), rec);
    }
    if (broken) std::fprintf(stderr, "zorblix: the video %s is damaged; it was cut short\n", path->c_str());
    reader.reset();
    pixels = {};
    picture = {};
    malloc_trim(0);  // the decoder's blocks go back to the system between videos
    markAllFull();
    dropMouseInput();
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const DisplayOptions& options) { return std::make_unique<SdlBackend>(options); }

std::string executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir(base);
    SDL_free(base);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace plat
