#pragma once
// Bytes packed small for the game's own records (zlib's deflate).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plat {

std::vector<std::uint8_t> packBytes(std::span<const std::uint8_t> in);
// The bytes `in` packs: false unless `in` is one whole packed stream and nothing after it that
// unpacks to at most `limit` bytes (a few bytes can claim gigabytes).
bool unpackBytes(std::span<const std::uint8_t> in, std::size_t limit, std::vector<std::uint8_t>& out);

}  // namespace plat
