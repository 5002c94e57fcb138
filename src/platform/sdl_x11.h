#pragma once
// What the game needs of X11 windows that SDL does not offer (no-ops under other video drivers).

#include <string>

struct SDL_Window;

namespace plat::x11 {

// Takes the window off the screen even when SDL believes it is already hidden: a window manager
// that unmaps a window (another desktop, minimised) leaves it managed, and SDL_HideWindow then
// does nothing, so the manager would bring it back with the desktop.
void withdraw(SDL_Window* window);

// Before the window is mapped: it is to show on the desktop the player is on, whatever desktop
// it was on before it was last hidden.
void forgetDesktop(SDL_Window* window);

// A mapped window shows on every desktop, until it is next hidden.
void showOnEveryDesktop(SDL_Window* window);

// Asks the window manager to keep the window above others, or no longer. SDL will not change
// that for a fullscreen window, which then hid the window the player switched to.
void keepAbove(SDL_Window* window, bool above);

// Whether a window manager runs on the window's screen (one that owns the WM_Sn selection).
// True when the window is not an X11 one: there is nothing to cover the screen for then.
bool hasWindowManager(SDL_Window* window);

// Gives a mapped window the keyboard when nobody else will: no window manager runs, or the focus
// follows the pointer (PointerRoot, where a dead window manager leaves it), whose focus changes
// SDL 2.26 ignores, so keys reached no window of the game. A no-op otherwise.
void takeFocusUnmanaged(SDL_Window* window);

// Puts the window at (x, y) in the size w x h itself, as only a window manager would otherwise.
void place(SDL_Window* window, int x, int y, int w, int h);

// The size of the X screen the window is on, as it is now (SDL 2.26 keeps the size it found at
// start through a RandR change). False when the window is not an X11 one.
bool screenSize(SDL_Window* window, int& width, int& height);

// Titles an X11 window: the UTF-8 title for today's window managers (_NET_WM_NAME) and, for
// those that read only the old name, the title with '-' in place of each character outside ASCII.
// False when the window is not an X11 one.
bool setTitle(SDL_Window* window, const std::string& utf8);

}  // namespace plat::x11
