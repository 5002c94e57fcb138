// Video pictures: ZMBV in AVI decoded here with zlib, anything else through FFmpeg.
#include "platform/video_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ffmpeg_util.h"
#include "platform/files.h"

namespace plat {

namespace {

// The most an AVI's header list takes: its stream headers, formats and index stubs are a few KB.
constexpr std::uint32_t kMaxHeaderList = 1 << 20;
// The chunks of an AVI's top level: a header list, the pictures, an index, some padding or notes.
constexpr int kMaxTopChunks = 256;

// Puts the value together byte by byte, so the result depends neither on the host's byte order nor
// on alignment; the bytes 10 00 01 00 (hex) give 0x00010010. The caller must have four readable
// bytes at p.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A regular file, read through a window of its bytes, so that chunk headers a few bytes apart do
// not cost a system call each. Nothing past its real size is ever read.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool open(const std::string& path, std::string* why) {
        fd_ = openRegularFile(path, O_RDONLY, why);
        if (fd_ < 0) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            *why = std::strerror(errno);
            return false;
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    std::uint64_t size() const { return size_; }

    // All `n` bytes at `at`; false when the file ends before them or cannot be read.
    bool read(std::uint64_t at, std::uint8_t* to, std::size_t n) {
        if (at > size_ || n > size_ - at) return false;
        if (n > kWindow) return readFully(at, to, n) == n;
        if (at < windowAt_ || at + n > windowAt_ + windowLen_) {
            window_.resize(kWindow);
            windowAt_ = at;
            windowLen_ =
                readFully(at, window_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - at)));
            if (windowLen_ < n) return false;
        }
        std::memcpy(to, window_.data() + (at - windowAt_), n);
        return true;
    }

private:
    static constexpr std::size_t kWindow = 64 * 1024;

    std::size_t readFully(std::uint64_t at, std::uint8_t* to, std::size_t n) const {
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, to + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        return got;
    }

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowAt_ = 0;
    std::size_t windowLen_ = 0;
};

// What the headers of an AVI say about its first video stream, and where its pictures are.
struct AviLayout {
    double frameMs = 0;  // 0: not given
    int stream = -1;     // the first video stream's number, as its chunks are named
    char codec[4] = {};
    int width = 0, height = 0;
    std::uint64_t moviStart = 0, moviEnd = 0;  // 0: no picture list
};

enum class AviRead { NotAvi, Read, Refused };

std::string pictureProblem(std::int64_t w, std::int64_t h) {
    if (w >= 1 && h >= 1 && w <= kMaxVideoSide && h <= kMaxVideoSide && w * h <= kMaxVideoPixels) return {};
    return "pictures of " + std::to_string(w) + " x " + std::to_string(h) + ", outside what the game shows (1 to " +
           std::to_string(kMaxVideoSide) + " pixels a side, at most " + std::to_string(kMaxVideoPixels) + " in all)";
}
std::string framesProblem(std::uint32_t frames) {
    if (frames <= kMaxVideoFrames) return {};
    return "a video of " + std::to_string(frames) + " pictures, more than the " + std::to_string(kMaxVideoFrames) +
           " the game plays";
}
std::string damaged(const char* what) { return std::string("a damaged video (") + what + ")"; }

// The chunks of a stream list: a video stream's length and picture.
bool readStream(const std::uint8_t* s, std::size_t n, int number, AviLayout* out, std::string* problem) {
    bool video = false, format = false;
    for (std::size_t at = 0; at + 8 <= n;) {
        const std::uint32_t size = le32(s + at + 4);
        const std::uint8_t* body = s + at + 8;
        if (size > n - at - 8) {
            *problem = damaged("a chunk of a stream list runs past the end of its list");
            return false;
        }
        if (std::memcmp(s + at, "strh", 4) == 0 && size >= 4) {
            video = std::memcmp(body, "vids", 4) == 0;
            if (video && size >= 36) *problem = framesProblem(le32(body + 32));
        } else if (std::memcmp(s + at, "strf", 4) == 0 && video && size >= 20) {
            const std::int64_t w = static_cast<std::int32_t>(le32(body + 4));
            // Negative: stored top down.
            const std::int64_t h = std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(le32(body + 8))));
            *problem = pictureProblem(w, h);
            if (problem->empty() && out->stream < 0) {
                out->stream = number;
                std::memcpy(out->codec, body + 16, 4);
                out->width = static_cast<int>(w);
                out->height = static_cast<int>(h);
            }
            format = true;
        }
        if (!problem->empty()) return false;
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    if (video && !format) {
        *problem = damaged("a video stream with no format");
        return false;
    }
    return true;
}

// The header list: the main header and one list per stream.
bool readHeaderList(const std::uint8_t* h, std::size_t n, AviLayout* out, std::string* problem) {
    bool mainHeader = false;
    int streams = 0;
    for (std::size_t at = 0; at + 8 <= n;) {
        const std::uint32_t size = le32(h + at + 4);
        const std::uint8_t* body = h + at + 8;
        if (size > n - at - 8) {
            *problem = damaged("a chunk of its header list runs past the end of its list");
            return false;
        }
        if (std::memcmp(h + at, "avih", 4) == 0 && !mainHeader) {
            if (size < 40) {
                *problem = damaged("its main header is cut short");
                return false;
            }
            mainHeader = true;
            const std::uint32_t us = le32(body);
            if (us > 0 && us < 10000000) out->frameMs = us / 1000.0;
            *problem = framesProblem(le32(body + 16));
            // Some writers leave the main header's picture size out.
            const std::uint32_t w = le32(body + 32), ht = le32(body + 36);
            if (problem->empty() && (w || ht)) *problem = pictureProblem(w, ht);
            if (!problem->empty()) return false;
        } else if (std::memcmp(h + at, "LIST", 4) == 0 && size >= 4 && std::memcmp(body, "strl", 4) == 0) {
            if (++streams > kMaxVideoStreams) {
                *problem = "a video of more than " + std::to_string(kMaxVideoStreams) + " streams";
                return false;
            }
            if (!readStream(body + 4, size - 4, streams - 1, out, problem)) return false;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    if (!mainHeader) *problem = damaged("no main header");
    else if (out->stream < 0) *problem = "no video stream in the file";
    return problem->empty();
}

// Reads the headers of an AVI file (refusing any that is damaged or past the limits) and finds its
// pictures; NotAvi for any other file.
AviRead readAvi(FileBytes& f, AviLayout* out, std::string* problem) {
    std::uint8_t head[12];
    if (!f.read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "AVI ", 4) != 0)
        return AviRead::NotAvi;
    // A file cut off keeps the size its writer meant it to have; it holds what it holds.
    const std::uint64_t end = std::min<std::uint64_t>(8 + static_cast<std::uint64_t>(le32(head + 4)), f.size());
    bool header = false;
    std::uint64_t at = 12;
    for (int n = 0; at + 12 <= end && n < kMaxTopChunks && !out->moviStart; ++n) {
        std::uint8_t c[12];
        if (!f.read(at, c, 12)) break;
        const std::uint32_t size = le32(c + 4);
        const std::uint64_t chunkEnd = at + 8 + size;
        if (std::memcmp(c, "LIST", 4) == 0 && size >= 4 && std::memcmp(c + 8, "hdrl", 4) == 0 && !header) {
            if (chunkEnd > end) {
                *problem = damaged(chunkEnd > f.size() ? "its header list runs past the end of the file"
                                                       : "its header list runs past the end of its RIFF form");
                return AviRead::Refused;
            }
            if (size > kMaxHeaderList) {
                *problem = damaged(("a header list of " + std::to_string(size) + " bytes").c_str());
                return AviRead::Refused;
            }
            std::vector<std::uint8_t> list(size - 4);  // within the file, and small
            if (!f.read(at + 12, list.data(), list.size())) {
                *problem = damaged("its header list cannot be read");
                return AviRead::Refused;
            }
            if (!readHeaderList(list.data(), list.size(), out, problem)) return AviRead::Refused;
            header = true;
        } else if (std::memcmp(c, "LIST", 4) == 0 && size >= 4 && std::memcmp(c + 8, "movi", 4) == 0) {
            if (!header) break;
            out->moviStart = at + 12;
            out->moviEnd = std::min(chunkEnd, end);
        }
        at = chunkEnd + (size & 1);
    }
    if (!header) {
        *problem = damaged("no header list before its pictures");
        return AviRead::Refused;
    }
    return AviRead::Read;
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

    enum class Opened { Yes, NotMine, Refused };

    // NotMine when the file is not an AVI whose first video stream is 32-bit ZMBV starting with a
    // whole picture (FFmpeg may read it); Refused, with `*error`, for a damaged or oversized AVI.
    Opened open(const std::string& path, std::string* error) {
        std::string why;
        if (!file_.open(path, &why)) {
            *error = "cannot open " + path + ": " + why;
            return Opened::Refused;
        }
        AviLayout avi;
        switch (readAvi(file_, &avi, &why)) {
            case AviRead::NotAvi: return Opened::NotMine;
            case AviRead::Refused: *error = why + ": " + path; return Opened::Refused;
            case AviRead::Read: break;
        }
        if (std::memcmp(avi.codec, "ZMBV", 4) != 0) return Opened::NotMine;
        if (!avi.moviStart) {
            *error = damaged("no pictures") + ": " + path;
            return Opened::Refused;
        }
        width_ = avi.width;
        height_ = avi.height;
        if (avi.frameMs > 0) frameMs_ = avi.frameMs;
        stream_ = avi.stream;
        pos_ = avi.moviStart;
        moviEnd_ = avi.moviEnd;
        if (!nextChunk()) {
            *error =
                damaged(broken_ ? ("its first picture " + std::string(damage_)).c_str() : "no pictures") + ": " + path;
            return Opened::Refused;
        }
        // The first picture must be a whole one in the one format read here; anything else is FFmpeg's.
        if (chunk_.size() < 7 || !(chunk_[0] & 1) || chunk_[1] != 0 || chunk_[2] != 1 || chunk_[4] != 8)
            return Opened::NotMine;
        if (inflateInit(&z_) != Z_OK) {
            *error = "cannot decode " + path + ": out of memory";
            return Opened::Refused;
        }
        zOpen_ = true;
        pending_ = true;
        return Opened::Yes;
    }

    bool next(std::vector<std::uint32_t>& out, int outW, int outH, double* ms) override {
        if (broken_) return false;
        if (!pending_ && !nextChunk()) return false;
        pending_ = false;
        if (!decode()) {
            broken_ = true;
            return false;
        }
        *ms = frames_ * frameMs_;
        ++frames_;
        scaleInto(cur_.get(), width_, height_, out, outW, outH);
        return true;
    }

private:
    std::size_t pixels() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    // The next picture's chunk of the stream into chunk_; false at the end of the pictures, or
    // (damage_ and broken_ set) at one that cannot be a picture of this video.
    bool nextChunk() {
        const char digits[2] = {static_cast<char>('0' + stream_ / 10 % 10), static_cast<char>('0' + stream_ % 10)};
        // The most a picture can take: a motion vector a pixel and every pixel, stored or
        // compressed (zlib adds a little to what it cannot compress), and the header.
        const std::uint64_t most = pixels() * 7 + 65536;
        while (pos_ + 8 <= moviEnd_) {
            std::uint8_t c[8];
            if (!file_.read(pos_, c, 8)) return false;
            const std::uint32_t size = le32(c + 4);
            if (std::memcmp(c, "LIST", 4) == 0) {  // a 'rec ' list: its chunks follow
                pos_ += 12;
                continue;
            }
            const std::uint64_t body = pos_ + 8;
            pos_ = body + size + (size & 1);
            if (std::memcmp(c, digits, 2) != 0 || (c[2] != 'd') || (c[3] != 'c' && c[3] != 'b')) continue;
            if (body + size > moviEnd_ || size > most) {
                damage_ = body + size > file_.size() ? "runs past the end of the file"
                          : size > most              ? "is larger than a picture of its size can be"
                                                     : "runs past the end of its list";
                broken_ = true;
                return false;
            }
            chunk_.resize(size);
            if (size > 0 && !file_.read(body, chunk_.data(), size)) {
                damage_ = "cannot be read";
                broken_ = true;
                return false;
            }
            return true;
        }
        return false;
    }

    bool inflateInto(const std::uint8_t* src, std::size_t n, std::size_t* got) {
        z_.next_in = const_cast<Bytef*>(src);
        z_.avail_in = static_cast<uInt>(n);
        z_.next_out = decomp_.get();
        z_.avail_out = static_cast<uInt>(decompSize_);
        const int rc = inflate(&z_, Z_SYNC_FLUSH);
        *got = decompSize_ - z_.avail_out;
        return rc == Z_OK || rc == Z_STREAM_END || (rc == Z_BUF_ERROR && n == 0);
    }

    // One picture from chunk_ into cur_, the one before it kept in prev_.
    bool decode() {
        if (chunk_.empty()) return static_cast<bool>(cur_);  // a dropped picture: the last one again
        const std::size_t px = pixels();
        if (!cur_) {
            // Left uninitialised: the first picture is a whole one and writes every pixel, and so
            // does every picture after it, so a damaged file costs no more than it holds.
            cur_.reset(new (std::nothrow) std::uint32_t[px]);
            prev_.reset(new (std::nothrow) std::uint32_t[px]);
            if (!cur_ || !prev_) return false;
        }
        std::swap(cur_, prev_);
        const std::uint8_t flags = chunk_[0];
        std::size_t at = 1;
        if (flags & 1) {
            if (chunk_.size() < 7 || chunk_[1] != 0 || chunk_[2] != 1 || chunk_[3] > 1 || chunk_[4] != 8 ||
                chunk_[5] == 0 || chunk_[6] == 0)
                return false;
            comp_ = chunk_[3];
            bw_ = chunk_[5];
            bh_ = chunk_[6];
            at = 7;
            if (inflateReset(&z_) != Z_OK) return false;
            const std::size_t bx = static_cast<std::size_t>((width_ + bw_ - 1) / bw_);
            const std::size_t by = static_cast<std::size_t>((height_ + bh_ - 1) / bh_);
            mvBytes_ = (bx * by * 2 + 3) & ~static_cast<std::size_t>(3);
            const std::size_t need = mvBytes_ + px * 4;
            if (decompSize_ != need) {
                decomp_.reset(new (std::nothrow) std::uint8_t[need]);  // only what the picture fills is touched
                decompSize_ = decomp_ ? need : 0;
                if (!decomp_) return false;
            }
            keyed_ = true;
        } else if (!keyed_) {
            return false;
        }
        const std::uint8_t* data = chunk_.data() + at;
        const std::size_t n = chunk_.size() - at;
        std::size_t len = 0;
        if (comp_ == 0) {
            len = std::min(n, decompSize_);
            std::copy(data, data + len, decomp_.get());
        } else if (!inflateInto(data, n, &len)) {
            return false;
        }
        if (flags & 1) {
            if (len < px * 4) return false;
            for (std::size_t i = 0; i < px; ++i) cur_[i] = swapRB(le32(&decomp_[i * 4]));
            return true;
        }
        if (len == 0) {  // nothing changed
            std::copy(prev_.get(), prev_.get() + px, cur_.get());
            return true;
        }
        if (len < mvBytes_) return false;
        const auto* mv = reinterpret_cast<const std::int8_t*>(decomp_.get());
        const std::uint8_t* x = decomp_.get() + mvBytes_;
        const std::uint8_t* xEnd = decomp_.get() + len;
        std::size_t block = 0;
        for (int y = 0; y < height_; y += bh_) {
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
                if (static_cast<std::size_t>(xEnd - x) < static_cast<std::size_t>(bw2) * bh2 * 4) return false;
                for (int j = 0; j < bh2; ++j) {
                    std::uint32_t* out = &cur_[static_cast<std::size_t>(y + j) * width_ + bx];
                    for (int i = 0; i < bw2; ++i, x += 4) out[i] ^= swapRB(le32(x));
                }
            }
        }
        return true;
    }

    // ZMBV's 32-bit pixels are blue, green, red, unused in memory; the canvas has red low.
    static std::uint32_t swapRB(std::uint32_t v) { return (v & 0xFF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16; }

    FileBytes file_;
    int stream_ = 0;  // the video stream's number, as its chunks are named
    std::uint64_t moviEnd_ = 0, pos_ = 0;
    std::vector<std::uint8_t> chunk_;
    const char* damage_ = "";  // what was wrong with the chunk that broke the video
    bool pending_ = false;     // chunk_ holds the first picture, read by open()
    z_stream z_{};
    bool zOpen_ = false;
    bool keyed_ = false;
    int comp_ = 1, bw_ = 16, bh_ = 16;
    std::size_t mvBytes_ = 0;
    std::unique_ptr<std::uint8_t[]> decomp_;
    std::size_t decompSize_ = 0;
    std::unique_ptr<std::uint32_t[]> cur_, prev_;
    long long frames_ = 0;
};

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
        // A container the game cannot read itself may declare any picture. FFmpeg's probe drops
        // one past its limit, but a stream whose header it took as complete is never decoded
        // while probing, and keeps its claim.
        const std::string problem = st->codecpar->width || st->codecpar->height
                                        ? pictureProblem(st->codecpar->width, st->codecpar->height)
                                        : std::string();
        if (!problem.empty()) {
            if (error) *error = problem + ": " + path;
            return false;
        }
        dec_.reset(f.avcodec_alloc_context3(codec));
        if (!dec_ || f.avcodec_parameters_to_context(dec_.get(), st->codecpar) < 0) {
            if (error) *error = "cannot decode the video in " + path;
            return false;
        }
        // The decoder refuses any picture past this, whatever the packets later say.
        dec_->max_pixels = kMaxVideoPixels;
        if (f.avcodec_open2(dec_.get(), codec, nullptr) < 0) {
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

// The game's own reader for the file; NotMine leaves it to FFmpeg.
ZmbvReader::Opened openZmbv(const std::string& path, std::unique_ptr<ZmbvReader>* reader, std::string* why) {
    auto r = std::make_unique<ZmbvReader>();
    const ZmbvReader::Opened opened = r->open(path, why);
    if (opened == ZmbvReader::Opened::Yes) *reader = std::move(r);
    return opened;
}

}  // namespace

bool videoFileFit(const std::string& path, std::string* why) {
    std::unique_ptr<ZmbvReader> reader;
    std::string problem;
    if (openZmbv(path, &reader, &problem) != ZmbvReader::Opened::Refused) return true;
    if (why) *why = problem;
    return false;
}

std::unique_ptr<VideoReader> openZmbvReader(const std::string& path, std::string* error) {
    std::unique_ptr<ZmbvReader> reader;
    std::string why;
    if (openZmbv(path, &reader, &why) == ZmbvReader::Opened::NotMine) why = "not a ZMBV video: " + path;
    if (!reader && error) *error = why;
    return reader;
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

std::unique_ptr<VideoReader> openVideoReader(const std::string& path, std::string* error) {
    std::unique_ptr<ZmbvReader> reader;
    std::string why;
    switch (openZmbv(path, &reader, &why)) {
        case ZmbvReader::Opened::Yes: return reader;
        // A damaged AVI is no one's: FFmpeg would guess at what its headers meant.
        case ZmbvReader::Opened::Refused:
            if (error) *error = why;
            return nullptr;
        case ZmbvReader::Opened::NotMine: break;
    }
    return openFfmpegReader(path, error);
}

}  // namespace plat
