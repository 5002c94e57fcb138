#pragma once
// What a video may declare, in either reader (the game's own and FFmpeg). The game's windows are far
// smaller than these pictures; a header past them is damaged or hostile, and a decoder would
// allocate whatever it declares before reading a single picture.
#include <cstdint>

namespace plat {

constexpr int kMaxVideoSide = 4096;
constexpr int kMaxVideoPixels = 4096 * 2160;
// An hour at 60 pictures a second: far more than any intro.
constexpr std::uint32_t kMaxVideoFrames = 60 * 60 * 60;
constexpr int kMaxVideoStreams = 16;

}  // namespace plat
