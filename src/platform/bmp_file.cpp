// Windows BMP files read into the canvas's colours, with no library beneath.
#include "platform/bmp_file.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// Little-endian fields of the file; bytes past its end read as zeros, so a cut-off header still
// shows what it claims.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint32_t u8(std::size_t at) const { return at < size ? data[at] : 0; }
    std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
};

struct Header {
    std::uint32_t pixelsAt = 0, headerSize = 0;
    std::int64_t width = 0, height = 0;  // height negative for top-down rows
    std::uint32_t bitsPerPixel = 0, compression = kRgb, coloursUsed = 0;
};

Header readHeader(const Reader& r) {
    Header h;
    h.pixelsAt = r.u32(10);
    h.headerSize = r.u32(14);
    if (h.headerSize == 12) {  // the old core header: 16-bit sizes, never compressed
        h.width = r.u16(18);
        h.height = r.u16(20);
        h.bitsPerPixel = r.u16(24);
    } else {
        h.width = static_cast<std::int32_t>(r.u32(18));
        h.height = static_cast<std::int32_t>(r.u32(22));
        h.bitsPerPixel = r.u16(28);
        h.compression = r.u32(30);
        h.coloursUsed = r.u32(46);
    }
    return h;
}

// The decoder allocates the whole picture a header claims before reading any pixel, so a
// damaged header could cost gigabytes. Checks the claim against the file and a sane size first.
std::string implausible(const Header& h, std::size_t fileSize) {
    const std::int64_t width = std::abs(h.width), height = std::abs(h.height);
    const std::string claim = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return "picture too large (" + claim + ", at most " + std::to_string(kMaxPictureSide) + " x " +
               std::to_string(kMaxPictureSide) + ")";
    // Run-length data may stand for any number of pixels; other pixels are stored row by row,
    // each row padded to four bytes, and must all be in the file.
    if (h.compression == kRle8 || h.compression == kRle4) return {};
    const std::int64_t rowBytes = (width * h.bitsPerPixel + 31) / 32 * 4;
    const std::int64_t inFile = std::max<std::int64_t>(static_cast<std::int64_t>(fileSize) - h.pixelsAt, 0);
    if (rowBytes * height > inFile) return "the file is too short for the " + claim + " its header claims";
    return {};
}

// A channel of a bit-field pixel scaled to eight bits, rounding down, full staying full.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (!m) return;
        while (!(m >> shift & 1)) ++shift;
        while (bits + shift < 32 && (m >> (shift + bits) & 1)) ++bits;
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        if (!bits) return 0;
        const std::uint32_t v = (pixel & mask) >> shift & static_cast<std::uint32_t>((1ull << bits) - 1);
        if (bits >= 8) return v >> (bits - 8);
        return v * 255 / ((1u << bits) - 1);
    }
};

class Decoder {
public:
    Decoder(const Reader& r, const Header& h, DecodedPicture* out)
        : r_(r), h_(h), out_(out), w_(static_cast<int>(h.width)), rows_(static_cast<int>(std::abs(h.height))) {}

    bool run(std::string* why) {
        if (!readPalette(why)) return false;
        out_->width = w_;
        out_->height = rows_;
        out_->pixels.assign(static_cast<std::size_t>(w_) * rows_, palette_.empty() ? Color{0} : palette_[0]);
        if (h_.compression == kRle8 || h_.compression == kRle4) return runLength(why);
        return h_.bitsPerPixel <= 8 ? indexed(why) : direct();
    }

private:
    const Reader& r_;
    const Header& h_;
    DecodedPicture* out_;
    int w_, rows_;
    std::vector<Color> palette_;

    // File row `line` (rows are stored from the bottom unless the height is negative).
    Color* row(int line) {
        const int y = h_.height < 0 ? line : rows_ - 1 - line;
        return out_->pixels.data() + static_cast<std::size_t>(y) * w_;
    }
    std::size_t rowBytes() const { return (static_cast<std::size_t>(w_) * h_.bitsPerPixel + 31) / 32 * 4; }

    bool readPalette(std::string* why) {
        if (h_.bitsPerPixel > 8) return true;
        const std::uint32_t most = 1u << h_.bitsPerPixel;
        std::uint32_t count = h_.coloursUsed ? std::min(h_.coloursUsed, most) : most;
        const std::size_t entry = h_.headerSize == 12 ? 3 : 4;
        const std::size_t at = 14 + static_cast<std::size_t>(h_.headerSize);
        // A table may be shorter than its pixels' depth allows: it ends where the pixels begin.
        if (h_.pixelsAt > at) count = std::min<std::size_t>(count, (h_.pixelsAt - at) / entry);
        if (at + count * entry > r_.size) {
            *why = "its colour table is cut off";
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t e = at + i * entry;  // blue, green, red
            palette_.push_back(
                rgb(static_cast<int>(r_.u8(e + 2)), static_cast<int>(r_.u8(e + 1)), static_cast<int>(r_.u8(e))));
        }
        return true;
    }

    bool colour(std::uint32_t index, Color* c, std::string* why) const {
        if (index >= palette_.size()) {
            *why = "a pixel's colour is not in its colour table";
            return false;
        }
        *c = palette_[index];
        return true;
    }

    bool indexed(std::string* why) {
        const unsigned bits = h_.bitsPerPixel, perByte = 8 / bits, low = (1u << bits) - 1;
        for (int line = 0; line < rows_; ++line) {
            const std::size_t at = h_.pixelsAt + line * rowBytes();
            Color* out = row(line);
            for (int x = 0; x < w_; ++x) {
                const std::uint32_t byte = r_.u8(at + x / perByte);
                const unsigned shiftBits = 8 - bits * (x % perByte + 1);
                if (!colour(byte >> shiftBits & low, out + x, why)) return false;
            }
        }
        return true;
    }

    bool direct() {
        const unsigned bits = h_.bitsPerPixel;
        std::uint32_t red = 0xFF0000, green = 0xFF00, blue = 0xFF;
        if (bits == 16) red = 0x7C00, green = 0x03E0, blue = 0x001F;
        if (h_.compression == kBitFields) red = r_.u32(54), green = r_.u32(58), blue = r_.u32(62);
        const Channel R(red), G(green), B(blue);
        const unsigned bytes = bits / 8;
        for (int line = 0; line < rows_; ++line) {
            const std::size_t at = h_.pixelsAt + line * rowBytes();
            Color* out = row(line);
            for (int x = 0; x < w_; ++x) {
                const std::size_t p = at + static_cast<std::size_t>(x) * bytes;
                if (bits == 24) {
                    out[x] =
                        rgb(static_cast<int>(r_.u8(p + 2)), static_cast<int>(r_.u8(p + 1)), static_cast<int>(r_.u8(p)));
                    continue;
                }
                const std::uint32_t v = bits == 16 ? r_.u16(p) : r_.u32(p);
                out[x] = rgb(static_cast<int>(R(v)), static_cast<int>(G(v)), static_cast<int>(B(v)));
            }
        }
        return true;
    }

    // Runs of one index, escapes for the end of a row, the end of the picture, a jump and a
    // stretch of literal indices. Pixels a run puts outside the picture are dropped; data that
    // stops early leaves the rest at the first colour.
    bool runLength(std::string* why) {
        const bool four = h_.compression == kRle4;
        std::size_t at = h_.pixelsAt;
        int x = 0, line = 0;
        auto put = [&](std::uint32_t index) {
            if (x < w_ && line < rows_ && !colour(index, row(line) + x, why)) return false;
            ++x;
            return true;
        };
        while (at + 1 < r_.size && line < rows_) {
            const std::uint32_t count = r_.u8(at), value = r_.u8(at + 1);
            at += 2;
            if (count > 0) {
                for (std::uint32_t i = 0; i < count; ++i)
                    if (!put(four ? (i % 2 ? value & 0xF : value >> 4) : value)) return false;
                continue;
            }
            if (value == 0) {  // end of the row
                x = 0;
                ++line;
            } else if (value == 1) {  // end of the picture
                break;
            } else if (value == 2) {  // jump right and up
                x += static_cast<int>(r_.u8(at));
                line += static_cast<int>(r_.u8(at + 1));
                at += 2;
            } else {  // `value` literal indices, padded to a whole number of 16-bit words
                const std::size_t bytes = four ? (value + 1) / 2 : value;
                for (std::uint32_t i = 0; i < value; ++i) {
                    const std::uint32_t b = r_.u8(at + (four ? i / 2 : i));
                    if (!put(four ? (i % 2 ? b & 0xF : b >> 4) : b)) return false;
                }
                at += (bytes + 1) / 2 * 2;
            }
        }
        return true;
    }
};

}  // namespace

bool decodeBmp(const std::uint8_t* data, std::size_t size, DecodedPicture* out, std::string* why) {
    const Reader r{data, size};
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        *why = "not a BMP picture";
        return false;
    }
    const Header h = readHeader(r);
    if (const std::string reason = implausible(h, size); !reason.empty()) {
        *why = reason;
        return false;
    }
    if (h.headerSize != 12 && h.headerSize < 40) {
        *why = "an unknown kind of BMP header (" + std::to_string(h.headerSize) + " bytes)";
        return false;
    }
    if (14 + static_cast<std::size_t>(h.headerSize) > size ||
        (h.compression == kBitFields && h.headerSize == 40 && 14 + 40 + 12 > size)) {
        *why = "its header is cut off";
        return false;
    }
    if (h.width <= 0 || h.height == 0) {
        *why = "a picture with no pixels";
        return false;
    }
    const std::uint32_t bits = h.bitsPerPixel, how = h.compression;
    const bool fits =
        (how == kRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        (how == kRle8 && bits == 8) || (how == kRle4 && bits == 4) || (how == kBitFields && (bits == 16 || bits == 32));
    if (!fits) {
        *why = std::to_string(bits) + " bits a pixel with compression " + std::to_string(how) + " is not supported";
        return false;
    }
    if (h.pixelsAt >= size) {
        *why = "its pixels are missing";
        return false;
    }
    DecodedPicture picture;
    if (!Decoder(r, h, &picture).run(why)) return false;
    *out = std::move(picture);
    return true;
}

}  // namespace plat
