#pragma once
// The pictures of a video, one after another, in the canvas's colours. The game's own intro is
// ZMBV in AVI (lossless blocks that follow the motion, zlib-compressed), read here without FFmpeg;
// any other video a player puts in its place goes through FFmpeg, loaded for it. Private to
// src/platform (the SDL backend).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video_limits.h"

namespace plat {

class VideoReader {
public:
    virtual ~VideoReader() = default;
    // The next picture, scaled to outW x outH into `out` (0x00BBGGRR), and its time in ms from the
    // video's start (negative when the file gives none). False at the end, or when the rest of the
    // file cannot be decoded (broken() then says so).
    virtual bool next(std::vector<std::uint32_t>& out, int outW, int outH, double* ms) = 0;
    bool broken() const { return broken_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The time between pictures the file declares, for pictures without a time of their own.
    double frameMs() const { return frameMs_; }

protected:
    bool broken_ = false;
    int width_ = 0, height_ = 0;
    double frameMs_ = 40.0;
};

// Whether the video at `path` may be played at all, decided before anything is allocated for it:
// an AVI's headers are read here, each size checked against the list that holds it and the file's
// real size, and its pictures and their number against the limits above; a ZMBV video's first
// picture must be in the file. Any other container is left to FFmpeg, which is given the same
// limits. False with `*why` ("pictures of ...: <path>") otherwise. Never loads FFmpeg.
bool videoFileFit(const std::string& path, std::string* why);

// The reader for the video at `path`: ZMBV in AVI by the game itself, anything else by FFmpeg
// (loaded now; when it cannot be, it has said so once on stderr and null is returned with
// `*error` empty). Null with `*error` set when the file cannot be opened or decoded, or is not
// fit to play (videoFileFit); FFmpeg never sees such a file.
std::unique_ptr<VideoReader> openVideoReader(const std::string& path, std::string* error);

// The ZMBV reader alone (null with `*error` set for any other file), for tests.
std::unique_ptr<VideoReader> openZmbvReader(const std::string& path, std::string* error);
// The FFmpeg reader alone, with FFmpeg's own limits but without the game's look at the file first,
// for tests.
std::unique_ptr<VideoReader> openFfmpegReader(const std::string& path, std::string* error);

}  // namespace plat
