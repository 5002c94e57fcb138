#pragma once
// The SDL backend for the real game, and its display options.
#include <functional>
#include <memory>
#include <string>

#include "platform/app.h"

namespace plat {

// How the windows show the game's pictures on the desktop.
struct DisplayOptions {
    int scale = 0;            // windowed whole-number scale, 1..4; 0: the largest the desktop holds
    bool fullscreen = false;  // start on the whole screen (F11 and Alt+Enter switch at any time)
    std::function<void(bool fullscreen)> onFullscreenSwitched;  // after each F11 or Alt+Enter
};

// The real game's backend: SDL2 windows and input, SDL2_mixer sound and MIDI, FFmpeg video.
// Audio that cannot be opened leaves the game silent (one line on stderr).
std::unique_ptr<Backend> makeSdlBackend(const DisplayOptions& options = {});

// The directory of the running executable (with a trailing slash), or "" if unknown.
std::string executableDir();

// The player's own data directory ($XDG_DATA_HOME/zorblix), created if missing; "" if none.
std::string userDataDir();

}  // namespace plat
