#pragma once
// The application object and the backend interface both backends keep.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/host.h"
#include "platform/media.h"
#include "platform/timer.h"

namespace plat {

// What differs between the real game (SDL) and the test harness (headless).
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::uint64_t ticks() = 0;  // milliseconds, monotonic
    virtual double now() = 0;           // local date and time in days since 1899-12-30
    virtual Size desktopSize() = 0;
    // The display's refresh rate in Hz (60 where it says none).
    virtual int refreshRate() { return 60; }
    // A game controller's steering as it is held now: its stick's lean or its d-pad, -1000 (full
    // left) .. 1000 (full right).
    struct Steering {
        int lean = 0;
    };
    virtual Steering steering() { return {}; }
    // Whether a key is down now, where the backend can tell (true where it cannot): a key whose
    // release went to another program is not.
    virtual bool keyIsDown(const KeyPress& k) {
        (void)k;
        return true;
    }
    // Between a window and the whole screen, and which it is now.
    virtual void toggleFullscreen() {}
    virtual bool fullscreenNow() const { return false; }
    // The desktop's frame around a form's window (with its close button), or none.
    virtual void setFramed(Form& form, bool framed) { form.borderless = !framed; }
    // A controller's stick: its dead zone 0..10 and sensitivity 1..10 (platform/sdl_pads.h).
    virtual void setStick(int deadZone, int sensitivity) {
        (void)deadZone;
        (void)sensitivity;
    }
    // On the whole screen: whole pixels with borders, or filled sharply (platform/scaling.h).
    virtual void setFill(bool on) { (void)on; }
    // Sound effects started from now on are heard `ms` later, with the picture they go with.
    virtual void setSoundDelay(int ms) { (void)ms; }
    // A volume of every sound from now on, playing ones too, 0..100 %.
    virtual void setVolume(Volume which, int percent) {
        (void)which;
        (void)percent;
    }
    // Modal error box with a single Abort button (Enter and Escape answer it too).
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    // A form was shown, hidden, resized or destroyed.
    virtual void formChanged(Form& form) = 0;
    virtual void formDestroyed(Form& form) = 0;
    // The form's window may appear now, black, ahead of the form itself (while a slow start-up
    // loads what the form will show). Nothing else of the form changes.
    virtual void showEarly(Form& form) { (void)form; }
    // Shows what forms drew since the last call.
    virtual void present() = 0;
    // Waits for input until the tick `until` (0: do not wait; UINT64_MAX: until input comes) and
    // hands it to the forms.
    virtual void waitEvents(std::uint64_t until) = 0;
    virtual std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) = 0;
    // Plays a video to its end over `area` of `form`, keeping the window responsive;
    // closing the window ends the program.
    virtual void playVideo(MediaDevice& device, Form* form, Rect area) = 0;
};

struct MediaEvent {
    std::string player;
    std::string action;  // "play", "stop", "playwait", "notify"
    int position = 0;    // ms into the file where play started or stop happened
    friend bool operator==(const MediaEvent&, const MediaEvent&) = default;
};

// What the game must keep when it ends, however it ends: asked to (a closed window, Ctrl+Q, a
// signal) or at once (the display gone). Runs once, before the end; set by the game window.
void setLastWords(void (*keep)());
void sayLastWords();

// The application object: forms, timers, media players, the clock and the message loop.
class Application final : public Host {
public:
    explicit Application(std::unique_ptr<Backend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Backend& backend() { return *backend_; }

    std::string title;
    Form* mainForm = nullptr;  // the first form registered; the program ends when it closes

    void run();  // the message loop; returns when terminated
    void terminate(int exitCode);
    bool terminated() const override { return terminated_; }
    int exitCode() const { return exitCode_; }

    std::uint64_t ticks() override { return backend_->ticks(); }
    double now() { return backend_->now(); }
    Size desktopSize() { return backend_->desktopSize(); }
    void messageBox(const std::string& text) { backend_->messageBox(title, text); }

    // Runs `f` after the current handler has returned (completion notices).
    void post(std::function<void()> f) override { posted_.push_back(std::move(f)); }

    // One step of the loop: posted work, then due timers and media ends, in time order.
    void processPending();
    std::uint64_t nextDue();  // earliest tick at which something is due; UINT64_MAX if none

    // Ordered log of media calls (kept only when recordMedia is set: tests).
    bool recordMedia = false;
    std::vector<MediaEvent> mediaLog;

    // Registration, used by the classes themselves.
    void add(Form* f) override;
    void remove(Form* f) override;
    void add(Timer* t) override;
    void remove(Timer* t) override;
    void add(MediaPlayer* m) override;
    void remove(MediaPlayer* m) override;
    void formChanged(Form& form) override { backend_->formChanged(form); }
    void formDestroyed(Form& form) override { backend_->formDestroyed(form); }
    std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) override {
        return backend_->openMedia(type, path, error);
    }
    void playVideo(MediaDevice& device, Form* form, Rect area) override { backend_->playVideo(device, form, area); }
    void setVolume(Volume which, int percent) override { backend_->setVolume(which, percent); }
    void logMedia(const std::string& player, const char* action, int position) override {
        if (recordMedia) mediaLog.push_back({player, action, position});
    }
    const std::vector<Form*>& forms() const { return forms_; }

private:
    bool fireOneDue(std::uint64_t now);

    std::unique_ptr<Backend> backend_;
    std::vector<Form*> forms_;
    std::vector<Timer*> timers_;
    std::vector<MediaPlayer*> players_;
    std::deque<std::function<void()>> posted_;
    bool terminated_ = false;
    int exitCode_ = 0;
};

// The one application of the process. Set up once by main or by the test harness.
Application& app();
bool hasApp();
void setApp(std::unique_ptr<Application> a);

// Loads a picture the program cannot run without (by the game's name for it). When it cannot, the
// message box names the file (the backend also puts it on stderr) and the program ends with exit
// code 1: a failure must not look like success. Returns whether the picture loaded.
bool loadNeededPicture(Bitmap& bitmap, const std::string& gameName);

}  // namespace plat
