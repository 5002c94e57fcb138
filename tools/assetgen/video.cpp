// The intro video, encoded with FFmpeg in ZMBV: lossless, zlib-compressed blocks that follow the
// picture's motion, which the game decodes itself without loading FFmpeg.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "assetgen.h"
#include "rng.h"

namespace assetgen {

namespace {

constexpr int kW = 640, kH = 480, kFps = 25, kFrames = 100;  // four seconds

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

void check(int code, const char* what) {
    if (code < 0) throw std::runtime_error(std::string(what) + ": " + avError(code));
}

// The AVI muxer seeks back to fill in sizes, so the file is assembled in a seekable memory buffer.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::int64_t pos = 0;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int write(void* opaque, const std::uint8_t* buf, int size){
#else
    static int write(void* opaque, std::uint8_t* buf, int size) {
#endif
        auto* f = static_cast<MemoryFile*>(opaque);
    size_t end = static_cast<size_t>(f->pos) + static_cast<size_t>(size);
    if (f->bytes.size() < end) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->pos, buf, static_cast<size_t>(size));
    f->pos = static_cast<std::int64_t>(end);
    return size;
} static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(opaque);
    std::int64_t size = static_cast<std::int64_t>(f->bytes.size());
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: f->pos = offset; break;
        case SEEK_CUR: f->pos += offset; break;
        case SEEK_END: f->pos = size + offset; break;
        default: return -1;
    }
    return f->pos;
}
};  // namespace

// A picture with coverage, for smooth scaling of the logo.
struct Sprite {
    int w = 0, h = 0;
    std::vector<float> r, g, b, a;  // premultiplied
    explicit Sprite(const Image& img) : w(img.w), h(img.h) {
        size_t n = static_cast<size_t>(w) * h;
        r.resize(n), g.resize(n), b.resize(n), a.resize(n);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = img.px(x, y);
                size_t i = static_cast<size_t>(y) * w + x;
                bool ink = p[0] || p[1] || p[2];
                r[i] = p[0] / 255.0f, g[i] = p[1] / 255.0f, b[i] = p[2] / 255.0f, a[i] = ink ? 1.0f : 0.0f;
            }
    }
};

void blendPx(Image& f, int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= f.w || y >= f.h || a <= 0) return;
    std::uint8_t* p = f.px(x, y);
    p[0] = static_cast<std::uint8_t>(std::lround(clamp01(p[0] / 255.0f * (1 - a) + r) * 255.0f));
    p[1] = static_cast<std::uint8_t>(std::lround(clamp01(p[1] / 255.0f * (1 - a) + g) * 255.0f));
    p[2] = static_cast<std::uint8_t>(std::lround(clamp01(p[2] / 255.0f * (1 - a) + b) * 255.0f));
}

// Draws `s` scaled by `scale` centred on (cx, cy), bilinear, with an optional light sweep.
void drawScaled(Image& f, const Sprite& s, float cx, float cy, float scale, float sweepX) {
    float w = s.w * scale, h = s.h * scale;
    int x0 = static_cast<int>(std::floor(cx - w / 2)), x1 = static_cast<int>(std::ceil(cx + w / 2));
    int y0 = static_cast<int>(std::floor(cy - h / 2)), y1 = static_cast<int>(std::ceil(cy + h / 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float sx = (x + 0.5f - (cx - w / 2)) / scale - 0.5f, sy = (y + 0.5f - (cy - h / 2)) / scale - 0.5f;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            float fx = sx - ix, fy = sy - iy;
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                int px = ix + (k & 1), py = iy + (k >> 1);
                if (px < 0 || py < 0 || px >= s.w || py >= s.h) continue;
                float wt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                size_t i = static_cast<size_t>(py) * s.w + px;
                acc[0] += s.r[i] * wt, acc[1] += s.g[i] * wt, acc[2] += s.b[i] * wt, acc[3] += s.a[i] * wt;
            }
            float shine = std::exp(-std::pow((sx - sy * 0.5f - sweepX) / 14.0f, 2.0f)) * 0.7f;
            blendPx(f, x, y, acc[0] + shine * acc[3], acc[1] + shine * acc[3], acc[2] + shine * acc[3] * 0.8f, acc[3]);
        }
}

void drawKeyed(Image& f, const Image& s, int ox, int oy) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const std::uint8_t* p = s.px(x, y);
            if ((p[0] | p[1] | p[2]) == 0) continue;
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= f.w || ty >= f.h) continue;
            std::copy_n(p, 3, f.px(tx, ty));
        }
}

float easeOut(float t) {
    t = clamp01(t);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Overshoots a little before settling, for the logo's arrival.
float easeOutBack(float t) {
    t = clamp01(t);
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

struct Streak {
    float angle, dist0, speed, bright;
};

void renderFrame(Image& f, int n, const Image& sky, const Sprite& logo, const std::vector<Image>& bricks,
                 const Image& ball, const std::vector<Streak>& streaks) {
    float t = static_cast<float>(n) / kFps;
    // The sky drifts down slowly behind everything.
    int scroll = static_cast<int>(std::lround(160 - t * 40));
    for (int y = 0; y < kH; ++y) std::memcpy(f.px(0, y), sky.px(0, y + scroll), static_cast<size_t>(kW) * 3);
    // Stars rushing outward from the centre.
    for (const Streak& s : streaks) {
        float d = std::fmod(s.dist0 + t * s.speed, 1.0f);
        float r0 = 20 + d * d * 520, r1 = r0 + 6 + d * 30;
        float ca = std::cos(s.angle), sa = std::sin(s.angle);
        for (float r = r0; r < r1; r += 0.7f) {
            float k = s.bright * d * (r - r0) / (r1 - r0);
            int x = static_cast<int>(kW / 2 + ca * r), y = static_cast<int>(kH / 2 - 40 + sa * r);
            if (x >= 0 && y >= 0 && x < kW && y < kH) {
                std::uint8_t* p = f.px(x, y);
                p[0] = static_cast<std::uint8_t>(std::min(255, p[0] + static_cast<int>(k * 200)));
                p[1] = static_cast<std::uint8_t>(std::min(255, p[1] + static_cast<int>(k * 220)));
                p[2] = static_cast<std::uint8_t>(std::min(255, p[2] + static_cast<int>(k * 255)));
            }
        }
    }
    // A row of bricks drops in, one after another.
    const int bw = bricks[0].w, gap = 2, rowW = 9 * bw + 8 * gap, rowX = (kW - rowW) / 2, rowY = 330;
    for (int i = 0; i < 9; ++i) {
        float start = 0.25f + 0.1f * i;
        if (t < start) continue;
        float e = easeOut((t - start) / 0.45f);
        int y = static_cast<int>(std::lround(-40 + (rowY + 40) * e));
        drawKeyed(f, bricks[static_cast<size_t>(i)], rowX + i * (bw + gap), y);
    }
    // The title zooms in, then a glint runs across it.
    if (t >= 1.2f) {
        float scale = 0.15f + 0.85f * easeOutBack((t - 1.2f) / 0.8f);
        float sweep = t > 2.1f ? (t - 2.1f) / 1.0f * (logo.w + 120) - 60 : -1000;
        drawScaled(f, logo, kW / 2.0f, 180, scale, sweep);
    }
    // A ball hops along the bricks.
    if (t >= 2.0f) {
        float u = (t - 2.0f) / 2.0f;
        float x = rowX - 20 + u * (rowW + 40);
        float hop = std::fabs(std::sin(u * 3.14159265f * 4));
        float y = rowY - ball.h - hop * 70;
        drawKeyed(f, ball, static_cast<int>(std::lround(x - ball.w / 2.0f)), static_cast<int>(std::lround(y)));
    }
    // Fade in from black and out again.
    float fade = std::min(clamp01(t / 0.3f), clamp01((4.0f - t - 1.0f / kFps) / 0.45f));
    if (fade < 1)
        for (auto& v : f.rgb) v = static_cast<std::uint8_t>(std::lround(v * fade));
}

}  // namespace assetgen

void makeIntroVideo(Output& out, TextRenderer& text) {
    av_log_set_level(AV_LOG_ERROR);
    Image sky = renderBackground(1, kW);  // 640 x 640; the frame shows a moving window of it
    Sprite logo(renderGoldText(text, "ZORBLIX", 78, 3));
    std::vector<Image> bricks;
    for (int k = 1; k <= 9; ++k) bricks.push_back(renderBrick(k, 56, 28));
    Image ball = renderBall(1, 20);
    std::vector<Streak> streaks;
    Rng rng(0x1A7B0);
    for (int i = 0; i < 140; ++i)
        streaks.push_back({rng.range(0, 6.2831853f), rng.uniform(), rng.range(0.25f, 0.5f), rng.range(0.4f, 1.0f)});

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ZMBV);
    if (!codec) throw std::runtime_error("FFmpeg has no ZMBV encoder");
    AVFormatContext* fc = nullptr;
    check(avformat_alloc_output_context2(&fc, nullptr, "avi", nullptr), "avformat_alloc_output_context2");
    fc->flags |= AVFMT_FLAG_BITEXACT;
    AVCodecContext* cc = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    SwsContext* sws = nullptr;
    MemoryFile mem;
    AVIOContext* io = nullptr;
    auto cleanup = [&] {
        sws_freeContext(sws);
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&cc);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(fc);
    };
    try {
        if (!cc || !frame || !pkt) throw std::runtime_error("out of memory");
        AVStream* st = avformat_new_stream(fc, nullptr);
        if (!st) throw std::runtime_error("avformat_new_stream failed");
        cc->width = kW;
        cc->height = kH;
        cc->time_base = AVRational{1, kFps};
        cc->framerate = AVRational{kFps, 1};
        cc->pix_fmt = AV_PIX_FMT_BGR0;
        cc->keyint_min = kFps;      // a whole picture every second, the rest blocks moved and changed
        cc->compression_level = 6;  // level 9 packs the intro 2 % smaller for twice the time
        cc->me_range = 2;  // a search of two pixels each way: the intro moves smoothly, and a wide one costs a minute
        cc->thread_count = 1;
        cc->flags |= AV_CODEC_FLAG_BITEXACT;
        if (fc->oformat->flags & AVFMT_GLOBALHEADER) cc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(cc, codec, nullptr), "avcodec_open2");
        check(avcodec_parameters_from_context(st->codecpar, cc), "avcodec_parameters_from_context");
        st->time_base = cc->time_base;

        const int ioSize = 1 << 16;
        auto* ioBuf = static_cast<unsigned char*>(av_malloc(ioSize));
        if (!ioBuf) throw std::runtime_error("out of memory");
        io = avio_alloc_context(ioBuf, ioSize, 1, &mem, nullptr, &MemoryFile::write, &MemoryFile::seek);
        if (!io) {
            av_free(ioBuf);
            throw std::runtime_error("avio_alloc_context failed");
        }
        fc->pb = io;
        fc->flags |= AVFMT_FLAG_CUSTOM_IO;
        check(avformat_write_header(fc, nullptr), "avformat_write_header");

        frame->format = cc->pix_fmt;
        frame->width = kW;
        frame->height = kH;
        check(av_frame_get_buffer(frame, 0), "av_frame_get_buffer");
        sws = sws_getContext(kW, kH, AV_PIX_FMT_RGB24, kW, kH, AV_PIX_FMT_BGR0,
                             SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (!sws) throw std::runtime_error("sws_getContext failed");

        auto drain = [&] {
            for (;;) {
                int r = avcodec_receive_packet(cc, pkt);
                if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
                check(r, "avcodec_receive_packet");
                av_packet_rescale_ts(pkt, cc->time_base, st->time_base);
                pkt->stream_index = st->index;
                check(av_interleaved_write_frame(fc, pkt), "av_interleaved_write_frame");
            }
        };
        Image rgb(kW, kH);
        for (int n = 0; n < kFrames; ++n) {
            renderFrame(rgb, n, sky, logo, bricks, ball, streaks);
            check(av_frame_make_writable(frame), "av_frame_make_writable");
            const std::uint8_t* src[1] = {rgb.rgb.data()};
            const int srcStride[1] = {kW * 3};
            sws_scale(sws, src, srcStride, 0, kH, frame->data, frame->linesize);
            frame->pts = n;
            check(avcodec_send_frame(cc, frame), "avcodec_send_frame");
            drain();
        }
        check(avcodec_send_frame(cc, nullptr), "avcodec_send_frame");
        drain();
        check(av_write_trailer(fc), "av_write_trailer");
        avio_flush(io);
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
    out.write("graphics/introduction.avi", mem.bytes);
}

}  // namespace assetgen
