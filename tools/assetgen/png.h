#pragma once
// A small PNG writer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

// CRC-32 as PNG chunks and zip use it (reflected, polynomial 0xEDB88320); `crc` continues a
// running value, so a chunk's type and data can be fed in turn.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);
// zlib's Adler-32 of `data`.
std::uint32_t adler32(const std::uint8_t* data, std::size_t n);

// An 8-bit RGBA PNG of `w` x `h` pixels from `rgba` (w * h * 4 bytes, top row first, straight
// alpha). The deflate stream holds stored blocks only: icons are small, and no zlib is needed.
std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& rgba);

}  // namespace assetgen
