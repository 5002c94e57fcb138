#pragma once
// The game's own small error box.
#include <string>

struct SDL_Window;

namespace plat::sdl {

// A modal error box with one Abort button, drawn by the game itself in an SDL window: it needs no
// helper program and no X core fonts, and never forks. Enter, keypad Enter, Space, Escape, a click
// on Abort and closing the box all answer it. Returns false (with `error`) when no box could be
// shown; the caller has already written the text to stderr.
// Why SDL gave a window no surface to draw in, from SDL's last error, or else a guess that helps.
std::string noSurfaceReason();

bool showMessageBox(const std::string& title, const std::string& text, SDL_Window* parent, std::string* error);

}  // namespace plat::sdl
