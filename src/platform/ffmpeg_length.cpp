// The playing time of a video in any container FFmpeg opens.
#include "platform/ffmpeg_length.h"

#include "platform/ffmpeg_util.h"
#include "platform/media_length.h"

namespace plat {

int videoDurationMs(const std::string& path) {
    // An AVI's main header says how long it lasts: no need to load FFmpeg to open the intro.
    const int ms = aviFileDurationMs(path);
    if (ms != kNotAvi) return ms;
    const ff::Api* f = ff::load();
    if (!f) return -1;
    ff::FormatContext fmt;
    std::string error;
    if (!fmt.open(path, &error)) return -1;
    const AVFormatContext* ctx = fmt.get();
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
        return clampMs(static_cast<double>(ctx->duration) * 1000.0 / AV_TIME_BASE);
    // Some containers only know the length per stream.
    const int best = f->av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best < 0) return -1;
    const AVStream* st = ctx->streams[best];
    if (st->duration == AV_NOPTS_VALUE || st->duration <= 0) return -1;
    return clampMs(static_cast<double>(st->duration) * av_q2d(st->time_base) * 1000.0);
}

}  // namespace plat
