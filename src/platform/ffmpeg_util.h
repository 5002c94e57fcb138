/*
 * Ties the lifetime of FFmpeg's objects to C++ scopes: an opened input is held by a class, the
 * other objects by unique_ptr with small deleters. Opening an input loads FFmpeg if needed, while
 * the error text and the deleters go through api() and so need an earlier successful load(). For
 * the same reason these objects must be gone before resetForTesting() empties the table.
 */
#pragma once
// Owning wrappers for the FFmpeg objects the platform layer uses. Private to src/platform.

#include <memory>
#include <string>

#include "platform/ffmpeg_api.h"

namespace plat::ff {

inline std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    api().av_strerror(code, buf, sizeof buf);
    return buf;
}

// An opened input with its stream information read.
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
        // With ctx_ null FFmpeg allocates the context itself, and on failure ctx_ stays null, so
        // there is nothing to close.
        int rc = f->avformat_open_input(&ctx_, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            if (error) *error = "cannot open " + path + ": " + errorText(rc);
            return false;
        }
        rc = f->avformat_find_stream_info(ctx_, nullptr);
        if (rc < 0) {
            if (error) *error = "cannot read the streams of " + path + ": " + errorText(rc);
            // The input is already open here; closing it makes get() return null after this
            // failure too.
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
