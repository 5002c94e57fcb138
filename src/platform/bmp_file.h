#pragma once
// Windows BMP files read into the canvas's colours, with no library beneath.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace plat {

// No picture of the game comes near this; a header claiming more is damaged.
constexpr std::int64_t kMaxPictureSide = 8192;

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<Color> pixels;  // row by row from the top
};

// Decodes a whole BMP file: the core and info headers (and their longer successors), 1, 4, 8,
// 16, 24 and 32 bits a pixel, uncompressed, run-length coded (8 and 4 bits) or with bit fields,
// rows bottom-up or top-down. A header whose size claim the file cannot back, or which passes
// kMaxPictureSide, is refused before anything is allocated. On failure `why` says what is wrong
// in a few words, naming the claimed size where that is the reason.
bool decodeBmp(const std::uint8_t* data, std::size_t size, DecodedPicture* out, std::string* why);

}  // namespace plat
