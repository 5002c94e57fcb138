#pragma once
// Building binary test files byte by byte, little-endian as the game's file formats are.
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void le16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void le32(Bytes& b, std::uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
