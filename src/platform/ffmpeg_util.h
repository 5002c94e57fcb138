#pragma once
// Owning wrappers for the FFmpeg objects the platform layer uses. Private to src/platform.

#include <memory>
#include <string>
#include <vector>

#include "platform/ffmpeg_api.h"
#include "platform/video_limits.h"

namespace plat::ff {

inline std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    api().av_strerror(code, buf, sizeof buf);
    return buf;
}

// Options handed to FFmpeg; what it leaves of them is freed here.
class Options {
public:
    Options() = default;
    ~Options() { api().av_dict_free(&dict_); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    Options& set(const char* key, long long value) {
        api().av_dict_set(&dict_, key, std::to_string(value).c_str(), 0);
        return *this;
    }
    AVDictionary** get() { return &dict_; }

private:
    AVDictionary* dict_ = nullptr;
};

// An opened input with its stream information read. FFmpeg reads a file the game cannot read
// itself within limits: a few seconds and a megabyte of probing, a handful of streams, and no
// picture past the game's limit even while probing (its decoders would otherwise allocate
// whatever size a stream declares).
class FormatContext {
public:
    FormatContext() = default;
    ~FormatContext() { close(); }
    FormatContext(const FormatContext&) = delete;
    FormatContext& operator=(const FormatContext&) = delete;

    bool open(const std::string& path, std::string* error) {
        close();
        const Api* f = load();
        if (!f) {
            if (error) *error = "cannot open " + path + ": FFmpeg is not loaded";
            return false;
        }
        Options format;
        format.set("probesize", 1 << 20).set("analyzeduration", 2 * AV_TIME_BASE).set("max_streams", kMaxVideoStreams);
        int rc = f->avformat_open_input(&ctx_, path.c_str(), nullptr, format.get());
        if (rc < 0) {
            if (error) *error = "cannot open " + path + ": " + errorText(rc);
            return false;
        }
        // One set of options for each stream's decoder; FFmpeg leaves in each what it did not use.
        std::vector<AVDictionary*> perStream(ctx_->nb_streams, nullptr);
        const std::string maxPixels = std::to_string(kMaxVideoPixels);
        for (AVDictionary*& d : perStream) f->av_dict_set(&d, "max_pixels", maxPixels.c_str(), 0);
        rc = f->avformat_find_stream_info(ctx_, perStream.data());
        for (AVDictionary*& d : perStream) f->av_dict_free(&d);
        if (rc < 0) {
            if (error) *error = "cannot read the streams of " + path + ": " + errorText(rc);
            close();
            return false;
        }
        return true;
    }
    AVFormatContext* get() const { return ctx_; }

private:
    void close() {
        // FFmpeg also sets ctx_ to null, which makes a second close() harmless.
        if (ctx_) api().avformat_close_input(&ctx_);
    }
    AVFormatContext* ctx_ = nullptr;
};

struct CodecContextFree {
    // FFmpeg wants the address of a pointer it can null; here that is only the parameter's copy.
    void operator()(AVCodecContext* c) const { api().avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { api().av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { api().av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { api().sws_freeContext(s); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Scaler = std::unique_ptr<SwsContext, SwsFree>;

}  // namespace plat::ff
