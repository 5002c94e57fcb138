// The X connection's last-chance handler (kept in its own file: Xlib's macros clash with ours).
#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

namespace plat {

namespace {

int onDisplayLost(Display*) {
    // Only async-signal-safe calls: the process may be anywhere, with locks held.
    static const char kLine[] = "zorblix: lost the connection to the display\n";
    const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    ::_exit(1);
}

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
    ::_exit(1);
}

}  // namespace

void endAtOnceWhenDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

void handleXErrors() { XSetErrorHandler(onXError); }

}  // namespace plat
