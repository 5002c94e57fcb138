#pragma once
// The sound side of the SDL backend (SDL_mixer), private to src/platform.
#include <memory>
#include <string>

#include "platform/media.h"

namespace plat::sdl {

class AudioSession;

// Opens the sound device and the mixer once. Never fails: without a sound device the session
// is silent and says so on stderr. Devices share it, so it lives as long as the last of them.
std::shared_ptr<AudioSession> openAudio();

// To be called when the game has handled what was due (once per turn of the message loop):
// music that reached its end and was not started again stops here.
void settleAudio(AudioSession& session);

// Sound effects started from now on are heard `ms` later (at most 200 ms): the picture they go
// with is shown that much after the game cued them. Music and video are not delayed.
void setEffectDelay(AudioSession& session, int ms);

// Effects or the tune at `percent` of full volume, the ones playing now too.
void setVolume(AudioSession& session, Volume which, int percent);

// A device for the file at `path`, chosen by its extension first (a .wav is a wave device
// whatever the declared type) and by `type` otherwise. Null with `*error` set when the file
// cannot be read. A silent session still gives devices with the file's true length.
std::unique_ptr<MediaDevice> openMediaDevice(const std::shared_ptr<AudioSession>& session, DeviceType type,
                                             const std::string& path, std::string* error);

// Blocks until a tune device has its samples (or has given up); the game itself never waits.
void awaitTuneRendering(MediaDevice& device);

// The file a video device plays, or null when `device` is a sound device.
const std::string* videoFileOf(const MediaDevice& device);

}  // namespace plat::sdl
