// The SDL backend's windows: made for forms, shown, hidden, in front of another, on the whole
// screen or in a window, titled, and refitted when the screen changes size.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sdl_backend_impl.h"
#include "platform/sdl_x11.h"

namespace plat::sdl {

namespace {

// How often the screen's size is looked at: SDL reports no change of it.
constexpr std::uint64_t kScreenCheckMs = 1000;

}  // namespace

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

void SdlBackend::formChanged(Form& form) {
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
    if (form.visible()) {
        WindowFacts facts;
        if (!onScreen(rec->state)) {
            WindowRec* under = form.inFrontOf ? recOf(*form.inFrontOf) : nullptr;
            // Kept above the window it is in front of by the window manager, on its desktop too.
            if (under) SDL_SetWindowModalFor(rec->window.get(), under->window.get());
            rec->parent = under ? under->window.get() : nullptr;
            // The window it is in front of still has the keyboard and is on screen (a screen refit
            // paused the game with the player here): no waiting. Minimised, its keyboard flag may
            // not yet be cleared when the pause comes.
            const Uint32 behind = under ? SDL_GetWindowFlags(under->window.get()) : 0;
            const bool playerThere =
                (behind & SDL_WINDOW_INPUT_FOCUS) != 0 && (behind & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
            facts.playerAway = form.waitsForPlayer && under && !playerThere;
        }
        move(*rec, WindowEvent::FormShown, facts);
    } else {
        const WindowState was = rec->state;
        WindowFacts facts;
        facts.inFrontShown = formInFrontOf(form) != nullptr;
        // The form takes no more input once hidden; a button held over its window has its
        // release go there, and SDL its press.
        facts.buttonsHeld = SDL_GetMouseState(nullptr, nullptr) != 0 && SDL_GetMouseFocus() == rec->window.get();
        move(*rec, WindowEvent::FormHidden, facts);
        // Gone without the form it was in front of coming back: that one goes too.
        const bool gone = rec->state == WindowState::Hidden || rec->state == WindowState::Leaving;
        if (WindowRec* under = form.inFrontOf ? recOf(*form.inFrontOf) : nullptr;
            was == WindowState::Shown && gone && under && !form.inFrontOf->visible())
            move(*under, WindowEvent::FrontGone);
    }
    SDL_GetWindowPosition(rec->window.get(), &form.left, &form.top);
    updatePointer();
}

void SdlBackend::showEarly(Form& form) {
    if (recOf(form) || form.visible()) return;
    WindowRec* rec = createWindow(form, /*early=*/true);
    if (!rec) return;
    if (rec->wl) {
        showOnWayland(*rec, nullptr, {});
    } else if (SDL_Surface* s = surfaceOf(*rec)) {
        SDL_FillRect(s, nullptr, 0);
        SDL_UpdateWindowSurface(rec->window.get());
    }
    SDL_PumpEvents();  // let the window manager map it now
    startPads();
}

void SdlBackend::formDestroyed(Form& form) {
    WindowRec* rec = recOf(form);
    if (!rec) return;
    windowed_.erase(std::remove(windowed_.begin(), windowed_.end(), &form), windowed_.end());
    delete rec;
    form.backendData = nullptr;
    updatePointer();
}

WindowRec* SdlBackend::createWindow(Form& form, bool early) {
    auto rec = std::make_unique<WindowRec>();
    const int scale = chooseScale();
    rec->inFront = form.inFrontOf != nullptr;
    // One in front of another is mapped when it has been put above that one.
    Uint32 flags = (rec->inFront ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | SDL_WINDOW_ALLOW_HIGHDPI;
    if (form.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (form.stayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (fullscreen_ && !rec->inFront) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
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
    rec->wl = wl::WindowBuffers::make(rec->window.get());
    setTitle(*rec, titleOf(form));
    rec->texW = w;
    rec->texH = h;
    rec->id = SDL_GetWindowID(rec->window.get());
    rec->state = rec->inFront ? WindowState::Hidden : early ? WindowState::Early : WindowState::Shown;
    if (onScreen(rec->state)) x11::takeFocusUnmanaged(rec->window.get());
    coverScreen(*rec);
    updateLayout(*rec);
    form.backendData = rec.get();
    windowed_.push_back(&form);
    if (!early) startPads();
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
    rec.layout =
        fullscreen_ && !rec.inFront ? fullscreenLayout(logical, pixels, options_.fill) : windowLayout(logical, pixels);
    rec.full = true;
    rec.clear = true;
}

void SdlBackend::move(WindowRec& rec, WindowEvent event, const WindowFacts& facts) {
    const WindowStep step = windowStep(rec.state, event, facts);
    rec.state = step.next;
    if (step.redraw) rec.full = true;
    if (step.map) mapWindow(rec);
    if (step.giveKeyboard) giveKeyboard(rec);
    if (step.hide) hideWindow(rec);
}

void SdlBackend::mapWindow(WindowRec& rec) {
    x11::forgetDesktop(rec.window.get());
    SDL_ShowWindow(rec.window.get());
    // Wayland has a parent only for a window on the screen: SDL drops one set while it was
    // hidden, so it is set again now.
    if (rec.parent) SDL_SetWindowModalFor(rec.window.get(), rec.parent);
    giveKeyboard(rec);
}

void SdlBackend::giveKeyboard(WindowRec& rec) {
    SDL_RaiseWindow(rec.window.get());
    x11::takeFocusUnmanaged(rec.window.get());
}

Form* SdlBackend::formInFrontOf(const Form& f) const {
    for (Form* other : windowed_)
        if (other->inFrontOf == &f && other->visible()) return other;
    return nullptr;
}

void SdlBackend::bringFrontFormForward(const Form& f) {
    Form* front = formInFrontOf(f);
    if (!front) return;
    WindowRec& rec = *recOf(*front);
    const bool wasShown = rec.state == WindowState::Shown;
    move(rec, WindowEvent::PlayerBack);
    if (wasShown) SDL_SetWindowInputFocus(rec.window.get());
}

void SdlBackend::coverScreen(WindowRec& rec) {
    // Fullscreen on X11 is a request to the window manager; with none running the window kept its
    // windowed place and size while SDL, and so the layout, took it for the whole screen.
    if (!fullscreen_ || rec.inFront || x11::hasWindowManager(rec.window.get())) return;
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
        if (rec->state == WindowState::Shown) moved.push_back(f);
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
    SDL_SetWindowFullscreen(rec.window.get(), fullscreen_ && !rec.inFront ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    coverScreen(rec);
    if (!fullscreen_ || rec.inFront) {
        SDL_SetWindowSize(rec.window.get(), rec.texW * scale_, rec.texH * scale_);
        const SDL_Point at = centred(rec.texW * scale_, rec.texH * scale_);
        SDL_SetWindowPosition(rec.window.get(), at.x, at.y);
    }
    updateLayout(rec);
}

void SdlBackend::setFramed(Form& form, bool framed) {
    Backend::setFramed(form, framed);
    if (WindowRec* rec = recOf(form)) SDL_SetWindowBordered(rec->window.get(), framed ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::setFill(bool on) {
    if (options_.fill == on) return;
    options_.fill = on;
    for (Form* f : windowed_) updateLayout(*recOf(*f));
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
    return rec && onScreen(rec->state) ? rec->window.get() : nullptr;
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
    for (Form* f : windowed_) move(*recOf(*f), WindowEvent::ButtonsUp);
}

void SdlBackend::hideWindow(WindowRec& rec) {
    // A window manager that took the window away (to another desktop, minimised) has it unmapped
    // but still managed: SDL then takes it for hidden already, and the manager would bring it back
    // with its desktop, showing a form the game hid, while the window in front of it (the
    // pause dialog) stayed where the player was. The window is withdrawn for real, and the ones
    // left showing go wherever the player goes next.
    const bool away = (SDL_GetWindowFlags(rec.window.get()) & SDL_WINDOW_SHOWN) == 0;
    SDL_HideWindow(rec.window.get());
    if (!away) return;
    x11::withdraw(rec.window.get());
    for (Form* f : windowed_) {
        WindowRec* other = recOf(*f);
        if (other != &rec && other->state == WindowState::Shown) x11::showOnEveryDesktop(other->window.get());
    }
}

void SdlBackend::updateGrab() {
    for (Form* f : windowed_) {
        WindowRec* rec = recOf(*f);
        const bool focused = (SDL_GetWindowFlags(rec->window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
        const bool want = rec->state == WindowState::Shown && focused && f->wantsPointerConfined();
        if (want == rec->grabbed) continue;
        SDL_SetWindowGrab(rec->window.get(), want ? SDL_TRUE : SDL_FALSE);
        rec->grabbed = want;
    }
}

void SdlBackend::focusChanged(Form& f, bool focused) {
    const bool behind = recOf(f)->state == WindowState::Dimmed;
    // A window that stays on top would hide the window the player switched to; one waiting
    // behind a dialog is not put above it again.
    if (f.stayOnTop && !(behind && focused)) {
        SDL_Window* w = recOf(f)->window.get();
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) x11::keepAbove(w, focused);
        else SDL_SetWindowAlwaysOnTop(w, focused ? SDL_TRUE : SDL_FALSE);
    }
    if (f.visible()) f.focusChanged(focused);
    else if (behind && focused) bringFrontFormForward(f);
}

}  // namespace plat::sdl
