#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/display_loss.h"
#include "platform/ffmpeg_util.h"
#include "platform/sdl_media.h"
#include "platform/sdl_message_box.h"

namespace plat {

namespace {

struct WindowFree {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;

// Matches our colour layout: red in the low byte of each 32-bit pixel.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_XBGR8888;

// Long waits are cut into slices so that nothing can leave the loop asleep for long.
constexpr int kMaxWaitMs = 500;

Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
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

Rect shifted(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.left, r.top, r.width(), r.height()}; }

// One form's window and what is needed to show its picture.
struct WindowRec {
    WindowPtr window;
    RendererPtr renderer;
    TexturePtr texture;
    Uint32 id = 0;
    int texW = 0, texH = 0;
    Bitmap surface;            // composed client area, for forms that are not a single picture
    bool full = true;          // the next present uploads and shows everything
    bool wasFullImage = false;
    bool shown = false;
};

WindowRec* recOf(const Form& f) { return static_cast<WindowRec*>(f.backendData); }

class SdlBackend : public Backend {
public:
    SdlBackend() {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // A click that activates a window is also a click in the game.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Without a display there is no game; the caller reports this and ends. With neither
        // variable set there is nothing to try (SDL_VIDEODRIVER=kmsdrm still reaches a console).
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wl || !*wl) && !std::getenv("SDL_VIDEODRIVER"))
            throw std::runtime_error("cannot open a window: " + noWindowReason());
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
        if (driver == "x11") endAtOnceWhenDisplayIsLost();
        SDL_StopTextInput();
        // A damaged video gets one line of ours, not a line from the decoder for every frame.
        av_log_set_level(AV_LOG_FATAL);
        audio_ = sdl::openAudio();
    }

    ~SdlBackend() override {
        for (Form* f : windowed_) {
            delete recOf(*f);
            f->backendData = nullptr;
        }
        windowed_.clear();
        audio_.reset();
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
            SDL_SetWindowSize(rec->window.get(), w, h);
            if (!makeTexture(*rec, w, h)) {
                fail("cannot create the picture of a window");
                return;
            }
        }
        const char* title = !form.caption.empty() ? form.caption.c_str() : hasApp() ? app().title.c_str() : "";
        SDL_SetWindowTitle(rec->window.get(), title);
        if (form.visible() && !rec->shown) {
            SDL_ShowWindow(rec->window.get());
            SDL_RaiseWindow(rec->window.get());
            rec->shown = true;
            rec->full = true;
        } else if (!form.visible() && rec->shown) {
            SDL_HideWindow(rec->window.get());
            rec->shown = false;
        }
        SDL_GetWindowPosition(rec->window.get(), &form.left, &form.top);
        updatePointer();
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
        sdl::settleAudio(*audio_);
        updatePointer();
        if (!hasApp()) return;
        for (Form* f : app().forms()) {
            WindowRec* rec = recOf(*f);
            if (!rec || !f->visible() || !rec->texture) continue;
            presentForm(*f, *rec);
        }
    }

    void waitEvents(std::uint64_t until) override {
        SDL_Event ev;
        for (;;) {
            const std::uint64_t now = ticks();
            int timeout = kMaxWaitMs;
            if (until != UINT64_MAX) timeout = until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, kMaxWaitMs));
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
                        batch_[i + 1].window.event == SDL_WINDOWEVENT_LEAVE && batch_[i + 1].window.windowID == e.motion.windowID &&
                        e.motion.state == 0)
                        continue;
                    dispatch(e);
                }
                updatePointer();
                return;
            }
            if (timeout == 0 || (until != UINT64_MAX && ticks() >= until)) return;
        }
    }

    std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) override {
        return sdl::openMediaDevice(audio_, type, path, error);
    }

    void playVideo(MediaDevice& device, Form* form, Rect area) override;

private:
    WindowRec* createWindow(Form& form);
    bool makeTexture(WindowRec& rec, int w, int h);
    void presentForm(Form& f, WindowRec& rec);
    void dispatch(const SDL_Event& ev);
    void updatePointer();
    Form* formOfWindow(Uint32 id) const;
    SDL_Window* parentWindow() const;
    void markAllFull();
    void fail(const std::string& what);

    // Pumps events until `due`, answering only what must not wait: closing, quitting, exposure.
    // Returns false when the program is to end.
    bool waitBlocked(std::uint64_t due, WindowRec* showing);
    void playSoundBlocking(MediaDevice& device);
    // Clicks made while the game was held up are not meant for what comes after.
    void dropMouseInput();

    std::shared_ptr<sdl::AudioSession> audio_;
    std::vector<Form*> windowed_;  // forms that have a window record
    std::vector<SDL_Event> batch_;
    bool pointerHidden_ = false;
};

void SdlBackend::fail(const std::string& what) {
    std::fprintf(stderr, "zorblix: %s (%s)\n", what.c_str(), SDL_GetError());
    if (hasApp()) app().terminate(1);
}

WindowRec* SdlBackend::createWindow(Form& form) {
    auto rec = std::make_unique<WindowRec>();
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (form.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (form.stayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int x = form.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)) : form.left;
    const int y = form.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)) : form.top;
    const int w = std::max(form.clientWidth(), 1), h = std::max(form.clientHeight(), 1);
    const char* title = !form.caption.empty() ? form.caption.c_str() : hasApp() ? app().title.c_str() : "";
    rec->window.reset(SDL_CreateWindow(title, x, y, w, h, flags));
    if (!rec->window) {
        fail("cannot create a window");
        return nullptr;
    }
    rec->renderer.reset(SDL_CreateRenderer(rec->window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!rec->renderer) rec->renderer.reset(SDL_CreateRenderer(rec->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!rec->renderer) {
        fail("cannot draw into a window");
        return nullptr;
    }
    if (!makeTexture(*rec, w, h)) {
        fail("cannot create the picture of a window");
        return nullptr;
    }
    rec->id = SDL_GetWindowID(rec->window.get());
    rec->shown = true;
    form.backendData = rec.get();
    windowed_.push_back(&form);
    return rec.release();
}

bool SdlBackend::makeTexture(WindowRec& rec, int w, int h) {
    rec.texture.reset(SDL_CreateTexture(rec.renderer.get(), kPixelFormat, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!rec.texture) return false;
    rec.texW = w;
    rec.texH = h;
    rec.full = true;
    return true;
}

void SdlBackend::presentForm(Form& f, WindowRec& rec) {
    const Rect client{0, 0, rec.texW, rec.texH};
    bool changed = rec.full;
    if (Image* img = f.fullImage()) {
        // A form that is one picture is shown straight from its canvas, only where it was drawn.
        Bitmap& canvas = img->canvas();
        Rect dirty = canvas.takeDirty();
        if (rec.full || !rec.wasFullImage) dirty = Rect{0, 0, canvas.width(), canvas.height()};
        rec.wasFullImage = true;
        const Rect at = img->formBounds();
        const Rect up = intersect(shifted(dirty, at.left, at.top), client);
        if (!up.empty()) {
            const SDL_Rect r = toSdl(up);
            const Color* px = canvas.data() + static_cast<size_t>(up.top - at.top) * canvas.width() + (up.left - at.left);
            SDL_UpdateTexture(rec.texture.get(), &r, px, canvas.width() * 4);
            changed = true;
        }
    } else {
        if (rec.full || rec.wasFullImage) f.invalidate();
        rec.wasFullImage = false;
        const Rect up = intersect(f.render(rec.surface), intersect(client, Rect{0, 0, rec.surface.width(), rec.surface.height()}));
        if (!up.empty()) {
            const SDL_Rect r = toSdl(up);
            const Color* px = rec.surface.data() + static_cast<size_t>(up.top) * rec.surface.width() + up.left;
            SDL_UpdateTexture(rec.texture.get(), &r, px, rec.surface.width() * 4);
            changed = true;
        }
    }
    rec.full = false;
    if (!changed) return;
    SDL_RenderCopy(rec.renderer.get(), rec.texture.get(), nullptr, nullptr);
    SDL_RenderPresent(rec.renderer.get());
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
        case SDL_QUIT: app().terminate(0); break;
        case SDL_WINDOWEVENT: {
            Form* f = formOfWindow(ev.window.windowID);
            if (!f) break;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: app().terminate(0); break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    recOf(*f)->full = true;
                    if (f->visible() && f->onPaint) f->onPaint();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    f->left = ev.window.data1;
                    f->top = ev.window.data2;
                    break;
                default: break;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Form* f = formOfWindow(ev.motion.windowID);
            if (f && f->visible()) f->mouseMove(ev.motion.x, ev.motion.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Form* f = formOfWindow(ev.button.windowID);
            MouseButton b;
            if (!f || !f->visible() || !button(ev.button.button, b)) break;
            if (ev.type == SDL_MOUSEBUTTONDOWN) f->mouseDown(b, ev.button.x, ev.button.y);
            else f->mouseUp(b, ev.button.x, ev.button.y);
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
                if (hasApp()) app().terminate(0);
                return false;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE && formOfWindow(ev.window.windowID)) {
                    if (hasApp()) app().terminate(0);
                    return false;
                }
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
                    if (showing && ev.window.windowID == showing->id) {
                        SDL_RenderCopy(showing->renderer.get(), showing->texture.get(), nullptr, nullptr);
                        SDL_RenderPresent(showing->renderer.get());
                    } else if (Form* f = formOfWindow(ev.window.windowID)) {
                        recOf(*f)->full = true;
                    }
                }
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

    ff::FormatContext input;
    std::string error;
    if (!input.open(*path, &error)) {
        std::fprintf(stderr, "zorblix: %s\n", error.c_str());
        return;
    }
    const AVCodec* codec = nullptr;
    const int vs = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (vs < 0 || !codec) {
        std::fprintf(stderr, "zorblix: no playable video in %s\n", path->c_str());
        return;
    }
    AVStream* stream = input.get()->streams[vs];
    ff::CodecContext dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), stream->codecpar) < 0 ||
        avcodec_open2(dec.get(), codec, nullptr) < 0) {
        std::fprintf(stderr, "zorblix: cannot decode the video in %s\n", path->c_str());
        return;
    }
    ff::Packet packet(av_packet_alloc());
    ff::Frame frame(av_frame_alloc());
    if (!packet || !frame) {
        std::fprintf(stderr, "zorblix: out of memory for the video %s\n", path->c_str());
        return;
    }

    const double timeBase = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(input.get(), stream, nullptr);
    const double frameMs = rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : 40.0;
    const int outW = area.width(), outH = area.height();
    std::vector<std::uint32_t> pixels(static_cast<size_t>(outW) * outH);
    const Rect visible = intersect(area, Rect{0, 0, rec->texW, rec->texH});
    ff::Scaler scaler;

    const double maxMs = std::max(device.durationMs(), 0) + 2000.0;
    const std::uint64_t t0 = ticks();
    std::int64_t firstTs = AV_NOPTS_VALUE;
    double lastMs = -1.0;
    bool ended = false;  // closed or quit
    bool broken = false;

    auto showFrame = [&]() {
        double ms;
        const std::int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) {
            ms = lastMs < 0 ? 0.0 : lastMs + frameMs;
        } else {
            if (firstTs == AV_NOPTS_VALUE) firstTs = ts;
            ms = static_cast<double>(ts - firstTs) * timeBase * 1000.0;
        }
        // Damaged timestamps must neither run the video backwards nor stall it, nor play it for
        // longer than the file says it lasts.
        if (lastMs >= 0) ms = std::clamp(ms, lastMs, lastMs + 5000.0);
        if (ms > maxMs) {
            broken = true;
            return;
        }
        lastMs = std::max(ms, 0.0);
        if (frame->width <= 0 || frame->height <= 0 || frame->format < 0) return;
        scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), outW, outH, AV_PIX_FMT_RGB0,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler) return;
        std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
        const int dstStride[4] = {outW * 4, 0, 0, 0};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        if (!waitBlocked(t0 + static_cast<std::uint64_t>(lastMs), rec)) {
            ended = true;
            return;
        }
        if (!visible.empty()) {
            const SDL_Rect r = toSdl(visible);
            const std::uint32_t* px =
                pixels.data() + static_cast<size_t>(visible.top - area.top) * outW + (visible.left - area.left);
            SDL_UpdateTexture(rec->texture.get(), &r, px, outW * 4);
            SDL_RenderCopy(rec->renderer.get(), rec->texture.get(), nullptr, nullptr);
            SDL_RenderPresent(rec->renderer.get());
        }
    };
    auto drain = [&]() {
        while (!ended && !broken) {
            const int rc = avcodec_receive_frame(dec.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            if (rc < 0) {
                broken = true;
                return;
            }
            showFrame();
            av_frame_unref(frame.get());
        }
    };

    while (!ended && !broken && av_read_frame(input.get(), packet.get()) >= 0) {
        // A damaged packet is skipped; the decoder picks up at the next good one.
        if (packet->stream_index == vs && avcodec_send_packet(dec.get(), packet.get()) >= 0) drain();
        av_packet_unref(packet.get());
    }
    if (!ended && !broken) {
        avcodec_send_packet(dec.get(), nullptr);
        drain();
    }
    if (!ended) {
        // The last frame stays for its own time, and the whole lasts as long as the file says.
        const double endMs = lastMs < 0 ? 0.0 : lastMs + frameMs;
        const double target = std::max(endMs, std::min<double>(device.durationMs(), endMs + 2000.0));
        waitBlocked(t0 + static_cast<std::uint64_t>(target), rec);
    }
    if (broken) std::fprintf(stderr, "zorblix: the video %s is damaged; it was cut short\n", path->c_str());
    markAllFull();
    dropMouseInput();
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend() { return std::make_unique<SdlBackend>(); }

std::string executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir(base);
    SDL_free(base);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string userDataDir() {
    char* pref = SDL_GetPrefPath(nullptr, "zorblix");
    if (!pref) return {};
    std::string dir(pref);
    SDL_free(pref);
    return dir;
}

}  // namespace plat
