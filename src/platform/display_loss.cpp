// The X connection's last-chance handler (kept in its own file: Xlib's macros clash with ours).
#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

namespace plat {

namespace {

int onDisplayLost(Display*) {
    // Only async-signal-safe calls: the process may be anywhere, with locks held.
    static const char kLine[] = "zorblix: lost the connection to the display\n";
    const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    ::_exit(1);
}

XErrorHandler g_nextErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* e) {
    // SDL wakes its event wait from other threads by sending an event to one of our windows; one
    // sent just as that window is destroyed (while quitting) fails harmlessly and must not end
    // the game with Xlib's default handler.
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return g_nextErrorHandler ? g_nextErrorHandler(display, e) : 0;
}

}  // namespace

void endAtOnceWhenDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

void ignoreStaleWakeups() {
    XErrorHandler previous = XSetErrorHandler(onXError);
    if (previous != onXError) g_nextErrorHandler = previous;
}

}  // namespace plat
