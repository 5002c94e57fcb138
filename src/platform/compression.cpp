// Packing the game's records with zlib, unpacking them bounded.
#include "platform/compression.h"

#include <zlib.h>

#include <algorithm>

namespace plat {

// Packs bytes into one zlib stream at the highest compression level, and unpacks such a stream
// chunk by chunk under the caller's limit. A zlib failure while packing gives an empty vector,
// which a successful pack never does, as even empty input yields a header and checksum.
std::vector<std::uint8_t> packBytes(std::span<const std::uint8_t> in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    out.resize(size);
    return out;
}

bool unpackBytes(std::span<const std::uint8_t> in, std::size_t limit, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<std::uint8_t> got;
    std::uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t n = sizeof chunk - z.avail_out;
        // Tested before the insert, so got never outgrows limit: with 20000, a full chunk of 16384
        // fits and 5000 more are refused.
        if (got.size() + n > limit) {
            rc = Z_DATA_ERROR;
            break;
        }
        got.insert(got.end(), chunk, chunk + n);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream stops short
    }
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return false;
    out = std::move(got);
    return true;
}

}  // namespace plat
