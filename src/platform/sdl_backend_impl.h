#pragma once
// The SDL backend's own parts, shared by its files: the window kept for each form, and the backend
// itself. Split by concern: sdl_backend.cpp (start, the clock, the one event loop, media, the
// message box), sdl_windows.cpp (windows: made, shown, hidden, in front of another, full screen, the
// screen's size), sdl_present.cpp (pictures into the windows), sdl_input.cpp (keys, mouse and
// controllers to the forms) and sdl_video.cpp (videos and sounds played to their end). Private to
// src/platform.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/display_options.h"
#include "platform/scaling.h"
#include "platform/sdl_media.h"
#include "platform/sdl_pads.h"
#include "platform/sdl_ptrs.h"
#include "platform/sdl_wayland.h"
#include "platform/text.h"
#include "platform/window_state.h"

namespace plat::sdl {

// Long waits are cut into slices so that nothing can leave the loop asleep for long.
constexpr int kMaxWaitMs = 500;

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
    bool composed = false;  // `surface` holds the canvas with the overlay over it, kept up each frame
    WindowState state = WindowState::Hidden;
    bool grabbed = false;          // the pointer is held inside the window
    bool inFront = false;          // in front of another window: its own size, centred, never fullscreen
    SDL_Window* parent = nullptr;  // the window it is in front of, while it is
    std::string title;
    // On Wayland the game's own buffers, in place of SDL's surface (declared after the window:
    // they go before its surface does).
    std::unique_ptr<wl::WindowBuffers> wl;
};

inline WindowRec* recOf(const Form& f) { return static_cast<WindowRec*>(f.backendData); }

inline SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.left, r.top, r.width(), r.height()}; }

// The keys the game knows, by their meaning on the player's keyboard layout, and the letters'
// places; false for a key it has no use for (a modifier alone, a repeat).
bool toKeyPress(const SDL_KeyboardEvent& e, KeyPress& out);
// Where a key the game knows by its place or name is on the keyboard; unknown for the others.
SDL_Scancode scancodeOf(const KeyPress& k);
// F11 or Alt+Enter: the screen mode is the player's even while the game holds still.
bool isFullscreenKey(const SDL_Event& ev);
// A mouse position in the window (SDL's points) as a point of the form's own picture.
void toFormPoint(const WindowRec& rec, int x, int y, int& fx, int& fy);
// The windows' icon, or none (one line on stderr).
SurfacePtr loadWindowIcon();
// A picture written as a BMP file, for tests to compare with what the screen shows.
void savePicture(const Color* picture, int w, int h, const std::string& path);
// Tests ask for the pictures the windows are meant to show (ZORBLIX_CANVAS_DUMP=<dir>, then
// SIGUSR1): asked since the last look.
bool dumpAsked();
void takeDumpAsk();
void watchForDumpAsks();

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const DisplayOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::uint64_t ticks() override { return SDL_GetTicks64(); }
    double now() override;
    void setSoundDelay(int ms) override;
    void setVolume(Volume which, int percent) override;
    Steering steering() override { return Steering{pads_ ? pads_->lean() : 0}; }
    bool keyIsDown(const KeyPress& k) override;
    void toggleFullscreen() override;
    bool fullscreenNow() const override { return fullscreen_; }
    void setFill(bool on) override;
    void setFramed(Form& form, bool framed) override;
    void setStick(int deadZone, int sensitivity) override {
        if (pads_) pads_->setStick(deadZone, sensitivity);
    }
    int refreshRate() override;
    Size desktopSize() override;
    void messageBox(const std::string& caption, const std::string& text) override;
    void formChanged(Form& form) override;
    void showEarly(Form& form) override;
    void formDestroyed(Form& form) override;
    void present() override;
    void waitEvents(std::uint64_t until) override;
    std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) override;
    void playVideo(MediaDevice& device, Form* form, Rect area) override;

private:
    // Made on the screen (shown, or early: black ahead of its form), or off it for one that
    // is in front of another, until it is put above that one.
    WindowRec* createWindow(Form& form, bool early = false);
    // Hides the windows that waited for the mouse buttons to be released.
    void hideReleasedWindows();
    // The controllers, once the first window is on the screen.
    void startPads();
    void hideWindow(WindowRec& rec);
    // Works out how the form's picture lies in the window's real pixels (after a resize, a
    // fullscreen switch or a new client size); the next present shows it all.
    void updateLayout(WindowRec& rec);
    void updateLayout(WindowRec& rec, Size pixels);
    void presentForm(Form& f, WindowRec& rec);
    // The picture of a form hidden behind the one in front of it, dimmed.
    void presentDimmed(Form& f, WindowRec& rec);
    void mapWindow(WindowRec& rec);
    // Raises a shown window and hands it the keyboard, even where no window manager does.
    void giveKeyboard(WindowRec& rec);
    // A visible form stands in for `f`.
    Form* formInFrontOf(const Form& f) const;
    // The player came back to a dimmed window: the form in front of it comes forward.
    void bringFrontFormForward(const Form& f);
    // Scales the picture rectangles `rects` of `picture` (the form's whole client picture) into
    // the window and shows them.
    void showPicture(WindowRec& rec, const Color* picture, const std::vector<Rect>& rects);
    // The same into the window's own Wayland buffers; no picture: the window black.
    void showOnWayland(WindowRec& rec, const Color* picture, const std::vector<Rect>& rects);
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

    // The one event loop: waits for events until `until` (UINT64_MAX: until one comes), in slices.
    // Handing the game its input it returns after the first batch. While the game holds still
    // (`holdingStill`: a video or a sound played to its end) it answers only what must not wait
    // (closing, quitting, exposure, the screen mode) until `until`, and returns false when the
    // program is to end or the player skips the video `showing`.
    bool pump(std::uint64_t until, bool holdingStill, WindowRec* showing = nullptr);
    // One batch of input handed to the forms.
    void handOver(std::vector<SDL_Event>& batch);
    // An event while the game holds still; false when the wait is to end.
    bool answerWhileStill(const SDL_Event& ev, WindowRec* showing);
    // A window's state moves: what the backend does for its step.
    void move(WindowRec& rec, WindowEvent event, const WindowFacts& facts = {});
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
    std::vector<Rect> waylandDamage_;
    std::vector<std::uint32_t> converted_;
    std::shared_ptr<sdl::AudioSession> audio_;  // opened for the first media device
    int effectDelayMs_ = 0;
    int volume_[2] = {100, 100};   // effects, music: for a sound device opened later
    SurfacePtr icon_;              // loaded once, set on every window made
    std::vector<Form*> windowed_;  // forms that have a window record
    std::vector<SDL_Event> batch_;
    bool pointerHidden_ = false;
    std::unique_ptr<Pads> pads_;
    std::unique_ptr<TextEngine> text_;  // the fonts the backend installed
};

}  // namespace plat::sdl
