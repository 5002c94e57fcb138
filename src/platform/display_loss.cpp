// The X connection's last-chance handler (kept in its own file: Xlib's macros clash with ours).
#include "platform/display_loss.h"

#include <X11/Xlib.h>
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

}  // namespace

void endAtOnceWhenDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

}  // namespace plat
