#pragma once
// The playing time of a video in any container FFmpeg opens.
#include <string>

namespace plat {

// An AVI file from its header (a damaged one has no length, like a file that cannot be read);
// any other container FFmpeg can open, loading FFmpeg for it.
int videoDurationMs(const std::string& path);

}  // namespace plat
