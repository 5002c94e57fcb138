/*
 * Checks that plat::unpackBytes gives back what plat::packBytes packed, and returns false for
 * input that is cut short, altered, followed by extra bytes, never packed, empty or bigger than
 * the caller's limit. One table runs the small cases against a single packed run; a second test
 * unpacks 16 MiB of zeros under a 1 MiB limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/compression.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Compression, UnpacksOnlyOneWholeStreamWithinItsLimit) {
    const std::vector<std::uint8_t> run = bytes(std::string(5000, 'a') + "a run of the game" + std::string(300, '\0'));
    const std::vector<std::uint8_t> packed = plat::packBytes(run);
    ASSERT_LT(packed.size(), run.size() / 10);
    // Each edit gets its own copy of packed, so damage done for one case cannot reach the next.
    auto with = [&](auto edit) {
        std::vector<std::uint8_t> b = packed;
        edit(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> in;
        std::size_t limit;
        bool unpacks;
    };
    const Case cases[] = {
        {"whole, within the limit", packed, run.size(), true},
        {"one byte over the limit", packed, run.size() - 1, false},
        {"cut short", with([](auto& b) { b.resize(b.size() - 3); }), run.size(), false},
        {"bytes after the stream", with([](auto& b) { b.push_back(0); }), run.size(), false},
        {"a byte flipped in its checksum", with([](auto& b) { b.back() ^= 1; }), run.size(), false},
        {"not packed at all", run, run.size() * 2, false},
        {"nothing", {}, 100, false},
        {"an empty run packed", plat::packBytes({}), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so that a refusal that clears the output shows up, and so does a
        // success that appends to it.
        std::vector<std::uint8_t> out{1, 2, 3};
        EXPECT_EQ(plat::unpackBytes(c.in, c.limit, out), c.unpacks);
        if (c.unpacks) {
            // Two cases succeed: packed gives run back, and the packed empty run must empty the
            // output, even with a limit of 0.
            EXPECT_EQ(out, c.in == packed ? run : std::vector<std::uint8_t>{});
        } else {
            EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3})) << "a refused stream leaves the output as it was";
        }
    }
}

// A few bytes that claim far more than any record: refused once past the limit, never unpacked whole.
TEST(Compression, AStreamThatClaimsGigabytesStopsAtTheLimit) {
    const std::vector<std::uint8_t> zeros(16u << 20, 0);
    const std::vector<std::uint8_t> bomb = plat::packBytes(zeros);
    ASSERT_LT(bomb.size(), 100u * 1024);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(plat::unpackBytes(bomb, 1u << 20, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
