#pragma once
// Ending cleanly when the connection to the display is lost.

struct SDL_Window;

namespace plat {

// When the X server goes away, Xlib calls exit(), and the exit handlers would then tear SDL down
// against the dead connection, which can spin for ever. This makes the game end at once instead:
// one line on stderr and exit code 1. The player's files are always written whole at their own
// moments; only what the game keeps at its end (plat::sayLastWords) is written first.
void endAtOnceWhenDisplayIsLost();

// SDL's Wayland driver takes a broken connection to the compositor for a request to quit. Called
// on that request: when the connection of `window` (a Wayland one) is broken, the game ends as it
// does when the X server goes away, with the same line and exit code 1. Returns otherwise.
void endIfCompositorLost(SDL_Window* window);

// X errors. SDL (2.26) can send its wake-up event to a window that is being destroyed; X then
// reports a BadWindow, which is ignored, as is a keyboard focus asked for a window unmapped
// meanwhile. Any other error (a window of ours destroyed by another
// program) ends the game as a lost display does: one line on stderr and exit code 1, where Xlib's
// default handler printed a page and ran the exit handlers. Call before SDL starts its X11
// driver: SDL chains to the handler it finds and puts that one back as it closes its connections
// while quitting, which is exactly when a stale wake-up is read.
void handleXErrors();

}  // namespace plat
