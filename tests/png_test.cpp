// The asset generator's PNG writer, read back by a decoder of its own that knows only what a
// valid file of stored deflate blocks needs.
#include "png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes, highest first, without a bounds check, so callers make sure they exist. The
// first byte is widened to unsigned because shifting a value of 0x80 or more by 24 would overflow
// an int.
std::uint32_t be32(const Bytes& b, size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Bit by bit, to stay independent of the writer's table.
std::uint32_t slowCrc32(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones if the lowest bit is set and zero if not, so the polynomial is
        // mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

Bytes ascii(const std::string& s) { return {s.begin(), s.end()}; }

// Empty input is checked with a null pointer: the CRC must then be 0 and the Adler-32 its starting
// value 1.
TEST(PngChecksums, MatchTheirPublishedCheckValues) {
    const Bytes digits = ascii("123456789"), word = ascii("Wikipedia");
    EXPECT_EQ(assetgen::crc32(digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(assetgen::crc32(nullptr, 0), 0u);
    EXPECT_EQ(assetgen::adler32(word.data(), word.size()), 0x11E60398u);
    EXPECT_EQ(assetgen::adler32(nullptr, 0), 1u);
    // Long enough for the sums to wrap at 65521 many times over.
    Bytes ff(100000, 0xFF);
    EXPECT_EQ(assetgen::crc32(ff.data(), ff.size()), slowCrc32(ff.data(), ff.size()));
    // Reducing after every byte keeps both sums far from overflow. With bytes of 255, a passes
    // 65521 for the first time at byte 257, where it reaches 65536 and wraps to 15.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : ff) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(assetgen::adler32(ff.data(), ff.size()), (b << 16) | a);
}

struct Decoded {
    std::uint32_t w = 0, h = 0;
    Bytes ihdrTail;  // bit depth, colour type, compression, filter, interlace
    Bytes rgba;
    int storedBlocks = 0;
};

// Decodes `png` or records a failure and returns what it got so far.
Decoded decode(const Bytes& png) {
    Decoded d;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test must come first, because the comparison reads eight bytes from png.
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) {
        ADD_FAILURE() << "no PNG signature";
        return d;
    }
    std::vector<std::string> order;
    Bytes idat;
    for (size_t at = 8; at < png.size();) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. This check
        // also keeps the subtraction of 12 below from wrapping.
        if (png.size() - at < 12) {
            ADD_FAILURE() << "truncated chunk at " << at;
            return d;
        }
        const std::uint32_t len = be32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        if (png.size() - at - 12 < len) {
            ADD_FAILURE() << type << " runs past the end";
            return d;
        }
        const Bytes data(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + len));
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the size len + 4.
        EXPECT_EQ(be32(png, at + 8 + len), slowCrc32(&png[at + 4], len + 4)) << "CRC of " << type;
        order.push_back(type);
        // The 13 bytes are width, height and the five bytes kept in ihdrTail. With any other
        // length the size stays 0x0, and scanlines that hold data then fail the size check further
        // down.
        if (type == "IHDR" && len == 13) {
            d.w = be32(data, 0);
            d.h = be32(data, 4);
            d.ihdrTail.assign(data.begin() + 8, data.end());
        }
        if (type == "IDAT") idat.insert(idat.end(), data.begin(), data.end());
        at += 12 + len;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // zlib header, then stored blocks only, then the Adler-32 of what they held.
    if (idat.size() < 6) {
        ADD_FAILURE() << "IDAT too short";
        return d;
    }
    EXPECT_EQ(idat[0] & 0x0F, 8) << "compression method";
    // The two bytes, read as one big-endian number, must divide by 31: 0x78 0x01 is 30721 = 31 *
    // 991.
    EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0) << "header check bits";
    EXPECT_EQ(idat[1] & 0x20, 0) << "preset dictionary";
    Bytes raw;
    size_t at = 2;
    // Runs until a block carries the final bit. Each pass either returns or moves at least five
    // bytes on, so damaged data cannot keep it going.
    for (bool last = false; !last;) {
        if (idat.size() - at < 5) {
            ADD_FAILURE() << "truncated block header";
            return d;
        }
        last = idat[at] & 1;
        if (((idat[at] >> 1) & 3) != 0) {
            ADD_FAILURE() << "block of type " << ((idat[at] >> 1) & 3) << ", expected stored";
            return d;
        }
        // Block lengths are little-endian, unlike the chunk lengths. The second is the bitwise
        // complement of the first: 1 goes with 0xFFFE.
        const unsigned len = idat[at + 1] | (idat[at + 2] << 8), nlen = idat[at + 3] | (idat[at + 4] << 8);
        EXPECT_EQ(len ^ 0xFFFFu, nlen);
        at += 5;
        if (idat.size() - at < len) {
            ADD_FAILURE() << "stored block runs past the end";
            return d;
        }
        raw.insert(raw.end(), idat.begin() + static_cast<long>(at), idat.begin() + static_cast<long>(at + len));
        at += len;
        ++d.storedBlocks;
    }
    EXPECT_EQ(idat.size() - at, 4u) << "bytes after the last block but the Adler-32";
    if (idat.size() - at >= 4) {
        // This uses the writer's own Adler-32, which the checksum test above compares with a
        // separate calculation.
        EXPECT_EQ(be32(idat, at), assetgen::adler32(raw.data(), raw.size()));
    }

    const size_t stride = static_cast<size_t>(d.w) * 4;
    // Each row has one filter byte before its pixels: a 3x2 picture needs (3 * 4 + 1) * 2 = 26
    // bytes.
    if (raw.size() != (stride + 1) * d.h) {
        ADD_FAILURE() << raw.size() << " bytes of scanlines for " << d.w << "x" << d.h;
        return d;
    }
    for (size_t y = 0; y < d.h; ++y) {
        const auto row = raw.begin() + static_cast<long>(y * (stride + 1));
        // Filter 0 means the bytes are stored unchanged, so the rest of the row can be copied as
        // pixels.
        EXPECT_EQ(*row, 0) << "filter of row " << y;
        d.rgba.insert(d.rgba.end(), row + 1, row + 1 + static_cast<long>(stride));
    }
    return d;
}

struct PngCase {
    int w, h;
    int blocks;  // stored blocks the scanlines need, 65535 bytes at most each
};

class PngRoundTrip : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
    const PngCase c = GetParam();
    Bytes rgba(static_cast<size_t>(c.w) * c.h * 4);
    // Every channel differs from its neighbours and alpha takes every value, 0 and 255 included.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 4 * 13);
    const Bytes png = assetgen::encodePng(c.w, c.h, rgba);
    const Decoded d = decode(png);
    EXPECT_EQ(d.w, static_cast<std::uint32_t>(c.w));
    EXPECT_EQ(d.h, static_cast<std::uint32_t>(c.h));
    // Eight bits a channel, colour type 6 for RGBA, then the standard compression and filter
    // methods and no interlacing.
    EXPECT_EQ(d.ihdrTail, (Bytes{8, 6, 0, 0, 0}));
    EXPECT_EQ(d.storedBlocks, c.blocks);
    EXPECT_TRUE(d.rgba == rgba) << "pixels differ after the round trip";
}

// The larger sizes sit around the block limit: 64x256 needs 257 * 256 = 65792 bytes and so a
// second block, and 512x512 needs 2049 * 512 = 1049088, just over 16 full blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(PngCase{1, 1, 1}, PngCase{3, 2, 1},
                                           // (64 * 4 + 1) * 255 = 65535: exactly one full block
                                           PngCase{64, 255, 1}, PngCase{64, 256, 2}, PngCase{512, 512, 17}),
                         [](const ::testing::TestParamInfo<PngCase>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(PngWriter, RefusesPixelsThatDoNotFillThePicture) {
    // A 2x2 picture needs 16 bytes, so this buffer is one short.
    EXPECT_THROW(assetgen::encodePng(2, 2, Bytes(15)), std::invalid_argument);
    // Here the empty buffer does match 0 * 4 pixels, so the refusal has to come from the zero
    // width.
    EXPECT_THROW(assetgen::encodePng(0, 4, Bytes{}), std::invalid_argument);
}

}  // namespace
