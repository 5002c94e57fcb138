#pragma once
// What the game needs of X11 windows that SDL does not offer (no-ops under other video drivers).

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

}  // namespace plat::x11
