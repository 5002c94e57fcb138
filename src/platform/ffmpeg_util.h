#pragma once
// Owning wrappers for the FFmpeg objects the platform layer uses. Private to src/platform.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace plat::ff {

inline std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// An opened input with its stream information read.
class FormatContext {
public:
    FormatContext() = default;
    ~FormatContext() { avformat_close_input(&ctx_); }
    FormatContext(const FormatContext&) = delete;
    FormatContext& operator=(const FormatContext&) = delete;

    bool open(const std::string& path, std::string* error) {
        avformat_close_input(&ctx_);
        int rc = avformat_open_input(&ctx_, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            if (error) *error = "cannot open " + path + ": " + errorText(rc);
            return false;
        }
        rc = avformat_find_stream_info(ctx_, nullptr);
        if (rc < 0) {
            if (error) *error = "cannot read the streams of " + path + ": " + errorText(rc);
            avformat_close_input(&ctx_);
            return false;
        }
        return true;
    }
    AVFormatContext* get() const { return ctx_; }

private:
    AVFormatContext* ctx_ = nullptr;
};

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Scaler = std::unique_ptr<SwsContext, SwsFree>;

}  // namespace plat::ff
