// Video pictures: ZMBV in AVI decoded here with zlib, anything else through FFmpeg.
#include "platform/video_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/ffmpeg_util.h"

namespace plat {

namespace {

// The largest picture side either reader takes; the game's windows are far smaller.
constexpr int kMaxSide = 4096;

// Puts the value together byte by byte, so the result depends neither on the host's byte order nor
// on alignment; the bytes 10 00 01 00 (hex) give 0x00010010. The caller must have four readable
// bytes at p.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Scales a picture of 0x00BBGGRR pixels to outW x outH, bilinear (a plain copy at the same size).
void scaleInto(const std::uint32_t* src, int w, int h, std::vector<std::uint32_t>& out, int outW, int outH) {
    out.resize(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
    if (w == outW && h == outH) {
        std::copy(src, src + out.size(), out.begin());
        return;
    }
    // 16.16 source positions of the pixel centres, clamped to the picture.
    auto place = [](int i, int from, int to, int* at, int* frac) {
        // Takes the centre of target pixel i back into the source. From 2 pixels to 4, i = 1 gives
        // 49152 - 32768 = 16384: source pixel 0 with a fraction of 64, a quarter of the way to
        // pixel 1. 64-bit arithmetic keeps the product from overflowing.
        long long p = ((2LL * i + 1) * from * 65536) / (2LL * to) - 32768;
        // The outermost centres fall outside the source: from 2 to 4, i = 0 gives -16384, held at
        // 0, and i = 3 gives 81920, held at 65536, which is pixel 1 with no fraction.
        p = std::clamp<long long>(p, 0, static_cast<long long>(from - 1) * 65536);
        *at = static_cast<int>(p >> 16);
        *frac = static_cast<int>(p & 0xFFFF) >> 8;  // 0..255
    };
    // The horizontal positions are the same for every row, so they are worked out once.
    std::vector<int> xs(static_cast<std::size_t>(outW)), xf(static_cast<std::size_t>(outW));
    for (int x = 0; x < outW; ++x)
        place(x, w, outW, &xs[static_cast<std::size_t>(x)], &xf[static_cast<std::size_t>(x)]);
    for (int y = 0; y < outH; ++y) {
        int sy, fy;
        place(y, h, outH, &sy, &fy);
        const std::uint32_t* r0 = src + static_cast<std::size_t>(sy) * static_cast<std::size_t>(w);
        // The last row has none below it and is blended with itself, which keeps the read inside
        // the picture; sx1 does the same for the last column.
        const std::uint32_t* r1 = sy + 1 < h ? r0 + w : r0;
        std::uint32_t* o = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outW);
        for (int x = 0; x < outW; ++x) {
            const int sx = xs[static_cast<std::size_t>(x)], fx = xf[static_cast<std::size_t>(x)];
            const int sx1 = sx + 1 < w ? sx + 1 : sx;
            std::uint32_t c = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>(r0[sx] >> shift & 0xFF), b = static_cast<int>(r0[sx1] >> shift & 0xFF);
                const int d = static_cast<int>(r1[sx] >> shift & 0xFF), e = static_cast<int>(r1[sx1] >> shift & 0xFF);
                // Each blend scales by 256, so v is 65536 times the colour until the shift, and
                // 32768 rounds it. With a = 100, b = 200 and fx = 64, top is 32000, which is 125 *
                // 256; an equal bottom then gives 125.
                const int top = a * 256 + (b - a) * fx, bottom = d * 256 + (e - d) * fx;
                const int v = (top * 256 + (bottom - top) * fy + 32768) >> 16;
                c |= static_cast<std::uint32_t>(v) << shift;
            }
            o[x] = c;
        }
    }
}

// ZMBV, 32 bits a pixel, in an AVI file read a chunk at a time.
class ZmbvReader : public VideoReader {
public:
    ~ZmbvReader() override {
        // open() can give up before inflateInit has run, and only an initialised stream may be
        // ended.
        if (zOpen_) inflateEnd(&z_);
    }

    // False when the file is not an AVI whose first video stream is 32-bit ZMBV starting with a
    // whole picture; `*error` says so only for a damaged file of that kind.
    bool open(const std::string& path, std::string* error) {
        in_.open(path, std::ios::binary);
        std::uint8_t head[12];
        if (!read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "AVI ", 4) != 0) return false;
        // A RIFF size counts the bytes after the size field, hence the 8. The walk over the
        // top-level chunks stops there, or as soon as both the headers and the picture list are
        // found, in either order.
        const std::uint64_t end = 8 + static_cast<std::uint64_t>(le32(head + 4));
        std::uint64_t at = 12;
        bool header = false;
        while (at + 8 <= end && !(header && moviStart_)) {
            std::uint8_t c[12];
            if (!seekRead(at, c, 8)) break;
            const std::uint32_t size = le32(c + 4);
            if (std::memcmp(c, "LIST", 4) == 0 && size >= 4 && seekRead(at + 8, c + 8, 4)) {
                // The list's size includes its four-byte type, so the contents are size - 4 bytes.
                // The upper limit bounds what a header may make us allocate.
                if (std::memcmp(c + 8, "hdrl", 4) == 0 && size <= 65536) {
                    std::vector<std::uint8_t> h(size - 4);
                    if (!seekRead(at + 12, h.data(), h.size())) return false;
                    header = readHeaders(h.data(), h.size());
                    if (!header) return false;
                } else if (std::memcmp(c + 8, "movi", 4) == 0) {
                    moviStart_ = at + 12;
                    // The list may claim more than the RIFF chunk around it holds; the smaller end
                    // counts.
                    moviEnd_ = std::min<std::uint64_t>(at + 8 + size, end);
                }
            }
            // RIFF chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
            at += 8 + static_cast<std::uint64_t>(size) + (size & 1);
        }
        if (!header || !moviStart_) return false;
        pos_ = moviStart_;
        const std::size_t px = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        // Both pictures get their full size here, because decode() swaps them and then writes by
        // index without resizing.
        cur_.assign(px, 0);
        prev_.assign(px, 0);
        // The first picture must be a whole one in the one format read here; anything else is FFmpeg's.
        if (!nextChunk() || chunk_.size() < 7 || !(chunk_[0] & 1) || chunk_[1] != 0 || chunk_[2] != 1 || chunk_[4] != 8)
            return false;
        if (inflateInit(&z_) != Z_OK) {
            if (error) *error = "cannot decode " + path + ": out of memory";
            return false;
        }
        zOpen_ = true;
        // The check above has already taken the first chunk from the file, so next() must decode
        // that one before it asks for another.
        pending_ = true;
        return true;
    }

    bool next(std::vector<std::uint32_t>& out, int outW, int outH, double* ms) override {
        // Once a picture has failed the video is over: later ones are differences from the picture
        // before and would build on a wrong one.
        if (broken_) return false;
        if (!pending_ && !nextChunk()) return false;
        pending_ = false;
        if (!decode()) {
            broken_ = true;
            return false;
        }
        *ms = frames_ * frameMs_;
        // Time comes from counting pictures, since the chunks carry no timestamps. A dropped
        // picture (an empty chunk) counts too, so it holds the last image for one frame time.
        ++frames_;
        scaleInto(cur_.data(), width_, height_, out, outW, outH);
        return true;
    }

private:
    bool read(std::uint8_t* to, std::size_t n) {
        return static_cast<bool>(in_.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)));
    }
    bool seekRead(std::uint64_t at, std::uint8_t* to, std::size_t n) {
        // A read that ran into the end of the file leaves the stream in a failed state, in which
        // the seek and every later read would fail too.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        return read(to, n);
    }

    // The main header's frame time and the first video stream's format.
    bool readHeaders(const std::uint8_t* h, std::size_t n) {
        bool video = false;
        for (std::size_t at = 0; at + 8 <= n;) {
            const std::uint32_t size = le32(h + at + 4);
            const std::uint8_t* body = h + at + 8;
            // Checked before the body is touched. The loop condition guarantees at + 8 <= n, so
            // the subtraction cannot wrap below zero.
            if (size > n - at - 8) return false;
            if (std::memcmp(h + at, "avih", 4) == 0 && size >= 4) {
                // Microseconds per frame: 40000 becomes 40 ms. Zero, or ten seconds and more, is
                // ignored and frameMs_ keeps the value it had.
                const std::uint32_t us = le32(body);
                if (us > 0 && us < 10000000) frameMs_ = us / 1000.0;
            } else if (std::memcmp(h + at, "LIST", 4) == 0 && size >= 4 && std::memcmp(body, "strl", 4) == 0) {
                // Each stream turned down before the accepted one raises stream_, which ends up as
                // the accepted stream's index in the file. nextChunk() builds the chunk names from
                // it.
                if (!video && readStream(body + 4, size - 4)) video = true;
                else if (!video) ++stream_;
            }
            at += 8 + static_cast<std::size_t>(size) + (size & 1);
        }
        return video;
    }
    // True for a video stream in ZMBV of a sensible size.
    bool readStream(const std::uint8_t* s, std::size_t n) {
        bool vids = false;
        for (std::size_t at = 0; at + 8 <= n;) {
            const std::uint32_t size = le32(s + at + 4);
            const std::uint8_t* body = s + at + 8;
            if (size > n - at - 8) return false;
            // The stream header has to come before the format: a strf is looked at only once a
            // strh has said the stream is video.
            if (std::memcmp(s + at, "strh", 4) == 0 && size >= 4) vids = std::memcmp(body, "vids", 4) == 0;
            // The fields used are the bitmap header's width at offset 4, height at 8 and
            // compression code at 16, so at least 20 bytes are needed.
            if (std::memcmp(s + at, "strf", 4) == 0 && size >= 20 && vids) {
                const auto w = static_cast<std::int32_t>(le32(body + 4));
                const auto hh = static_cast<std::int32_t>(le32(body + 8));
                const int h = hh < 0 ? -hh : hh;
                if (std::memcmp(body + 16, "ZMBV", 4) != 0 || w <= 0 || w > kMaxSide || h <= 0 || h > kMaxSide)
                    return false;
                width_ = w;
                height_ = h;
                return true;
            }
            at += 8 + static_cast<std::size_t>(size) + (size & 1);
        }
        return false;
    }

    // The next picture's chunk of the stream into chunk_; false at the end of the pictures.
    bool nextChunk() {
        // Picture chunks are named by two digits and a type: stream 0 has "00dc" or "00db", stream
        // 12 has "12dc".
        const char digits[2] = {static_cast<char>('0' + stream_ / 10 % 10), static_cast<char>('0' + stream_ % 10)};
        while (pos_ + 8 <= moviEnd_) {
            std::uint8_t c[8];
            if (!seekRead(pos_, c, 8)) return false;
            const std::uint32_t size = le32(c + 4);
            if (std::memcmp(c, "LIST", 4) == 0) {  // a 'rec ' list: its chunks follow
                // Steps over the list's name, size and type only, not its contents, so the chunks
                // inside are read as if they lay directly in the movi list.
                pos_ += 12;
                continue;
            }
            const std::uint64_t body = pos_ + 8;
            // Moved on before the chunk is judged, so a chunk of another stream is skipped by the
            // plain continue, and the next call starts behind the one returned.
            pos_ = body + size + (size & 1);
            if (std::memcmp(c, digits, 2) != 0 || (c[2] != 'd') || (c[3] != 'c' && c[3] != 'b')) continue;
            // A chunk running past the list is a cut-off file. Testing this before the resize also
            // keeps a nonsense size from being allocated.
            if (body + size > moviEnd_) {
                broken_ = true;
                return false;
            }
            // A size of 0 is valid and leaves chunk_ empty, which decode() takes as a repeat of
            // the last picture.
            chunk_.resize(size);
            if (size > 0 && !seekRead(body, chunk_.data(), size)) {
                broken_ = true;
                return false;
            }
            return true;
        }
        return false;
    }

    // Unpacks one picture's data to the start of decomp_ and reports its length in `*got`. The
    // zlib stream runs on from picture to picture, so every chunk must pass through here in order;
    // only a whole picture resets it.
    bool inflateInto(const std::uint8_t* src, std::size_t n, std::size_t* got) {
        z_.next_in = const_cast<Bytef*>(src);
        z_.avail_in = static_cast<uInt>(n);
        z_.next_out = decomp_.data();
        z_.avail_out = static_cast<uInt>(decomp_.size());
        const int rc = inflate(&z_, Z_SYNC_FLUSH);
        *got = decomp_.size() - z_.avail_out;
        // Without input zlib reports Z_BUF_ERROR because it can make no progress. That is no
        // failure here: `*got` is 0 and decode() reads it as an unchanged picture.
        return rc == Z_OK || rc == Z_STREAM_END || (rc == Z_BUF_ERROR && n == 0);
    }

    // One picture from chunk_ into cur_, the one before it kept in prev_.
    bool decode() {
        if (chunk_.empty()) return true;  // a dropped picture: the last one again
        // Swapping avoids a copy: prev_ now holds the last picture, and cur_ an older one that
        // every successful path below overwrites completely.
        std::swap(cur_, prev_);
        const std::uint8_t flags = chunk_[0];
        std::size_t at = 1;
        if (flags & 1) {
            // A whole picture carries six more bytes after the flags. Byte 3 chooses between raw
            // data (0) and zlib (1); bytes 5 and 6 are the block's width and height, which must
            // not be zero as they are divided by below.
            if (chunk_.size() < 7 || chunk_[1] != 0 || chunk_[2] != 1 || chunk_[3] > 1 || chunk_[4] != 8 ||
                chunk_[5] == 0 || chunk_[6] == 0)
                return false;
            comp_ = chunk_[3];
            bw_ = chunk_[5];
            bh_ = chunk_[6];
            at = 7;
            // The compressed data of a whole picture starts a new zlib stream, independent of
            // everything before it.
            if (inflateReset(&z_) != Z_OK) return false;
            // Rounded up, so that blocks cut off by the right and bottom edges count. An 80 x 48
            // picture in 16 x 16 blocks has 5 * 3 = 15 blocks; their two bytes each make 30,
            // padded to 32 to end on a multiple of four.
            const std::size_t bx = static_cast<std::size_t>((width_ + bw_ - 1) / bw_);
            const std::size_t by = static_cast<std::size_t>((height_ + bh_ - 1) / bh_);
            mvBytes_ = (bx * by * 2 + 3) & ~static_cast<std::size_t>(3);
            // Room for the largest difference picture: the block table and then four bytes for
            // each pixel. A whole picture has no table and needs less.
            decomp_.resize(mvBytes_ + cur_.size() * 4);
            // Until a whole picture has set the block size and the buffers, a difference picture
            // has nothing to apply to and is refused.
            keyed_ = true;
        } else if (!keyed_) {
            return false;
        }
        const std::uint8_t* data = chunk_.data() + at;
        const std::size_t n = chunk_.size() - at;
        std::size_t len = 0;
        if (comp_ == 0) {
            len = std::min(n, decomp_.size());
            std::copy(data, data + len, decomp_.begin());
        } else if (!inflateInto(data, n, &len)) {
            return false;
        }
        if (flags & 1) {
            // A whole picture is plain pixels from the first byte, row by row; with fewer than the
            // picture needs it is refused.
            if (len < cur_.size() * 4) return false;
            for (std::size_t i = 0; i < cur_.size(); ++i) cur_[i] = swapRB(le32(&decomp_[i * 4]));
            return true;
        }
        if (len == 0) {  // nothing changed
            // After the swap cur_ holds the picture before last, so the last one has to be copied
            // back.
            cur_ = prev_;
            return true;
        }
        if (len < mvBytes_) return false;
        // Two signed bytes per block. The lowest bit of the first says whether difference pixels
        // follow, and the upper seven bits of each are the offset: a first byte of -5 means
        // changed, with dx = -3.
        const auto* mv = reinterpret_cast<const std::int8_t*>(decomp_.data());
        const std::uint8_t* x = decomp_.data() + mvBytes_;
        const std::uint8_t* xEnd = decomp_.data() + len;
        std::size_t block = 0;
        for (int y = 0; y < height_; y += bh_) {
            // Blocks at the edges are cut to the picture: at a height of 200 with blocks of 16,
            // the last row starts at 192 and is 8 high.
            const int bh2 = std::min(bh_, height_ - y);
            for (int bx = 0; bx < width_; bx += bw_, block += 2) {
                const int bw2 = std::min(bw_, width_ - bx);
                const bool changed = mv[block] & 1;
                const int dx = mv[block] >> 1, dy = mv[block + 1] >> 1;
                // The block as it stood dx, dy away in the last picture; outside it, black.
                for (int j = 0; j < bh2; ++j) {
                    std::uint32_t* out = &cur_[static_cast<std::size_t>(y + j) * width_ + bx];
                    const int sy = y + j + dy;
                    for (int i = 0; i < bw2; ++i) {
                        const int sx = bx + i + dx;
                        out[i] = (sy < 0 || sy >= height_ || sx < 0 || sx >= width_)
                                     ? 0
                                     : prev_[static_cast<std::size_t>(sy) * width_ + sx];
                    }
                }
                if (!changed) continue;
                // Difference pixels are stored only for changed blocks, one block after another,
                // so x moves on by exactly what each such block uses. What is left is checked
                // before every block.
                if (static_cast<std::size_t>(xEnd - x) < static_cast<std::size_t>(bw2) * bh2 * 4) return false;
                for (int j = 0; j < bh2; ++j) {
                    std::uint32_t* out = &cur_[static_cast<std::size_t>(y + j) * width_ + bx];
                    // The differences are XORed onto the moved block. XOR treats each bit alone,
                    // so swapping red and blue in the difference fits the already swapped pixels
                    // in cur_.
                    for (int i = 0; i < bw2; ++i, x += 4) out[i] ^= swapRB(le32(x));
                }
            }
        }
        return true;
    }

    // ZMBV's 32-bit pixels are blue, green, red, unused in memory; the canvas has red low.
    static std::uint32_t swapRB(std::uint32_t v) { return (v & 0xFF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16; }

    std::ifstream in_;
    int stream_ = 0;  // the video stream's number, as its chunks are named
    std::uint64_t moviStart_ = 0, moviEnd_ = 0, pos_ = 0;
    std::vector<std::uint8_t> chunk_;
    bool pending_ = false;  // chunk_ holds the first picture, read by open()
    z_stream z_{};
    bool zOpen_ = false;
    bool keyed_ = false;
    // Taken from the latest whole picture and valid for the difference pictures after it, which do
    // not repeat them.
    int comp_ = 1, bw_ = 16, bh_ = 16;
    std::size_t mvBytes_ = 0;
    std::vector<std::uint8_t> decomp_;
    std::vector<std::uint32_t> cur_, prev_;
    long long frames_ = 0;
};

// Reads any video FFmpeg can decode. next() asks the decoder for a frame, lets feed() hand it
// packets whenever it wants more, and has convert() scale the frame into the caller's pixels. The
// function table passed to open() is kept by pointer and must outlive the reader.
class FfmpegReader : public VideoReader {
public:
    bool open(const ff::Api& f, const std::string& path, std::string* error) {
        f_ = &f;
        if (!input_.open(path, error)) return false;
        const AVCodec* codec = nullptr;
        stream_ = f.av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) {
            if (error) *error = "no playable video in " + path;
            return false;
        }
        AVStream* st = input_.get()->streams[stream_];
        dec_.reset(f.avcodec_alloc_context3(codec));
        if (!dec_ || f.avcodec_parameters_to_context(dec_.get(), st->codecpar) < 0 ||
            f.avcodec_open2(dec_.get(), codec, nullptr) < 0) {
            if (error) *error = "cannot decode the video in " + path;
            return false;
        }
        packet_.reset(f.av_packet_alloc());
        frame_.reset(f.av_frame_alloc());
        if (!packet_ || !frame_) {
            if (error) *error = "out of memory for the video " + path;
            return false;
        }
        timeBase_ = av_q2d(st->time_base);
        const AVRational rate = f.av_guess_frame_rate(input_.get(), st, nullptr);
        // The frame time is the inverse of the rate: 30000/1001 frames a second gives about 33.37
        // ms. With no usable rate frameMs_ stays as it was.
        if (rate.num > 0 && rate.den > 0) frameMs_ = 1000.0 * rate.den / rate.num;
        width_ = dec_->width;
        height_ = dec_->height;
        return true;
    }

    bool next(std::vector<std::uint32_t>& out, int outW, int outH, double* ms) override {
        const ff::Api& f = *f_;
        for (;;) {
            if (broken_) return false;
            const int rc = f.avcodec_receive_frame(dec_.get(), frame_.get());
            if (rc == AVERROR_EOF) return false;
            // The decoder needs more input before it can give a frame. One packet may not be
            // enough, so the loop asks again; if feed() has nothing left to give it sets broken_,
            // which ends the loop.
            if (rc == AVERROR(EAGAIN)) {
                feed();
                continue;
            }
            if (rc < 0) {
                broken_ = true;
                return false;
            }
            const std::int64_t ts = frame_->best_effort_timestamp;
            // A frame without a timestamp is reported as -1, so callers must not take `*ms` for a
            // time without checking.
            if (ts == AV_NOPTS_VALUE) {
                *ms = -1;
            } else {
                // Times count from the first timestamp seen, as a file need not start at 0. With a
                // time base of 1/90000, a first timestamp of 9000 and a frame at 12000, the result
                // is 33.3 ms.
                if (firstTs_ == AV_NOPTS_VALUE) firstTs_ = ts;
                *ms = static_cast<double>(ts - firstTs_) * timeBase_ * 1000.0;
            }
            const bool shown = convert(out, outW, outH);
            f.av_frame_unref(frame_.get());
            // A frame that could not be converted is dropped and the next one tried; its buffers
            // were released above in either case.
            if (shown) return true;
        }
    }

private:
    // One packet of the video to the decoder, or the end of the file.
    void feed() {
        const ff::Api& f = *f_;
        while (!ended_) {
            if (f.av_read_frame(input_.get(), packet_.get()) < 0) {
                ended_ = true;
                // A null packet tells the decoder that the input is over. It then hands out the
                // frames it still holds and after them AVERROR_EOF, which ends next().
                f.avcodec_send_packet(dec_.get(), nullptr);
                return;
            }
            // A damaged packet is skipped; the decoder picks up at the next good one.
            const bool sent = packet_->stream_index == stream_ && f.avcodec_send_packet(dec_.get(), packet_.get()) >= 0;
            // Packets of other streams land here too; each must be released before the next is
            // read into the same packet.
            f.av_packet_unref(packet_.get());
            if (sent) return;
        }
        broken_ = true;  // the decoder wants more after it was told the file has ended
    }

    bool convert(std::vector<std::uint32_t>& out, int outW, int outH) {
        const AVFrame* fr = frame_.get();
        if (fr->width <= 0 || fr->height <= 0 || fr->format < 0) return false;
        // sws_getCachedContext either returns the context it is given or frees it and makes
        // another, so scaler_ has to let go of it first or it would be freed twice. This also
        // copes with a picture size or format that changes within the video.
        scaler_.reset(f_->sws_getCachedContext(scaler_.release(), fr->width, fr->height,
                                               static_cast<AVPixelFormat>(fr->format), outW, outH, AV_PIX_FMT_RGB0,
                                               SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_) return false;
        out.resize(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
        std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out.data()), nullptr, nullptr, nullptr};
        const int dstStride[4] = {outW * 4, 0, 0, 0};
        f_->sws_scale(scaler_.get(), fr->data, fr->linesize, 0, fr->height, dst, dstStride);
        return true;
    }

    const ff::Api* f_ = nullptr;
    ff::FormatContext input_;
    ff::CodecContext dec_;
    ff::Packet packet_;
    ff::Frame frame_;
    ff::Scaler scaler_;
    int stream_ = -1;
    double timeBase_ = 0;
    std::int64_t firstTs_ = AV_NOPTS_VALUE;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<VideoReader> openZmbvReader(const std::string& path, std::string* error) {
    auto r = std::make_unique<ZmbvReader>();
    std::string why;
    if (r->open(path, &why)) return r;
    // An empty reason means a file of another kind rather than a damaged one, so a general message
    // is made up for it.
    if (error) *error = why.empty() ? "not a ZMBV video: " + path : why;
    return nullptr;
}

std::unique_ptr<VideoReader> openFfmpegReader(const std::string& path, std::string* error) {
    // A missing FFmpeg has said so once; the video is skipped as one that cannot be opened.
    const ff::Api* f = ff::load();
    if (!f) {
        // An empty error with a null result tells the caller that there is nothing new to report.
        if (error) error->clear();
        return nullptr;
    }
    auto r = std::make_unique<FfmpegReader>();
    if (r->open(*f, path, error)) return r;
    return nullptr;
}

// Whatever the built-in reader turns down, for any reason, goes to FFmpeg. The first reason is
// dropped, so an error the caller sees is FFmpeg's.
std::unique_ptr<VideoReader> openVideoReader(const std::string& path, std::string* error) {
    std::string why;
    if (auto r = openZmbvReader(path, &why)) return r;
    return openFfmpegReader(path, error);
}

}  // namespace plat
