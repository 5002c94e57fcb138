// The display connection's last-chance handlers, X11 and Wayland (kept in their own file: Xlib's
// macros clash with ours).
#include "platform/display_loss.h"

#include "platform/app.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace plat {

namespace {

[[noreturn]] void endNow() {
    // What the game keeps first (a game in play to resume: a file written by plain calls, nothing
    // of X or SDL); then only async-signal-safe calls: Xlib may be anywhere, with locks held.
    plat::sayLastWords();
    static const char kLine[] = "zorblix: lost the connection to the display\n";
    const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    ::_exit(1);
}

int onDisplayLost(Display*) { endNow(); }

int onXError(Display* display, XErrorEvent* e) {
    // SDL wakes its event wait from other threads by sending an event to one of our windows; one
    // sent just as that window is destroyed (while quitting) fails harmlessly and must not end
    // the game with Xlib's default handler.
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    // The keyboard asked for a window that was unmapped meanwhile: it simply stays where it was.
    if (e->error_code == BadMatch && e->request_code == X_SetInputFocus) return 0;
    // Any other error means the display no longer holds what the game asked about, as good as
    // always a window another program destroyed. Xlib's handler would print a page and run the
    // exit handlers, whose SDL teardown then fails again against the same windows: this ends the
    // way a lost display does.
    char what[80] = "";
    XGetErrorText(display, e->error_code, what, sizeof what);
    const bool gone = e->error_code == BadWindow || e->error_code == BadDrawable;
    std::fprintf(stderr, "zorblix: %s (X error %s)\n",
                 gone ? "a window of the game was destroyed by another program" : "the display refused a request",
                 what);
    std::fflush(stderr);
    plat::sayLastWords();
    ::_exit(1);
}

}  // namespace

void endAtOnceWhenDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

void endIfCompositorLost(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
    // The library SDL talks to the compositor through: already loaded, or there is no connection.
    void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    using GetError = int (*)(struct wl_display*);
    const auto getError = reinterpret_cast<GetError>(::dlsym(library, "wl_display_get_error"));
    const bool lost = getError && getError(info.info.wl.display) != 0;
    ::dlclose(library);
    if (lost) endNow();
}

void handleXErrors() { XSetErrorHandler(onXError); }

}  // namespace plat
