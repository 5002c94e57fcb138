#pragma once
// The SDL backend for the real game, and where it finds the player's and its own files.
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/display_options.h"

namespace plat {

// The real game's backend: SDL2 windows and input, SDL2_mixer sound and MIDI, FFmpeg video.
// Audio that cannot be opened leaves the game silent (one line on stderr).
std::unique_ptr<Backend> makeSdlBackend(const DisplayOptions& options = {});

// The directory of the running executable (with a trailing slash), or "" if unknown.
std::string executableDir();

}  // namespace plat
