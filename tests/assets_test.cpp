// Checks the generated game data against what the game's loaders and drawing code assume.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "rgb_picture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = ZORBLIX_TEST_DATA_DIR;

// A file that cannot be opened gives an empty vector, so the tests assert a size before they index
// into it.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Reads without a bounds check: the caller makes sure four bytes are there. The top byte is
// widened to unsigned first, since a value of 128 or more shifted by 24 would not fit an int.
// Bytes 28 28 00 00 (hex) give 10280.
std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Most significant byte first, as MIDI files store numbers: 00 00 00 06 gives 6.
std::uint32_t be32(const std::vector<std::uint8_t>& b, size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::uint16_t be16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// Adds whole-picture questions to the loaded pixels. Black stands for transparent and anything
// else counts as ink.
struct Picture : RgbPicture {
    // A plain sum of the colour bytes without weights, good for comparing pictures of equal size.
    // The largest button, 220 x 40, stays below 7 million, so an int holds it even times 5.
    int luminanceSum() const {
        int s = 0;
        for (std::uint8_t v : rgb) s += v;
        return s;
    }
    // Also false for a picture without pixels, so callers check loaded() first.
    bool anyBlack() const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (black(x, y)) return true;
        return false;
    }
    // The right and bottom bounds are exclusive, and the caller keeps the rectangle inside the
    // picture.
    bool inkIn(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!black(x, y)) return true;
        return false;
    }
};

Picture loadPicture(const fs::path& p) { return Picture{loadRgbPicture(p)}; }

struct Mode {
    int width, height;
    const char* dir;
    // The same whole-number scaling as the game's layout, rounding down twice: 25 becomes 2500 /
    // 128 = 19 at 800 wide and 2500 / 160 = 15 at 640. Computing it any other way could miss by a
    // pixel.
    int px(int ref) const { return ref * 100 / (102400 / width); }
};

// GoogleTest finds this by its name and argument type and shows the folder in failure messages
// instead of raw bytes.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.dir; }

// Runs each TEST_P below once for each screen mode.
class ModePictures : public ::testing::TestWithParam<Mode> {
protected:
    Picture load(const std::string& name) const { return loadPicture(kData / "graphics" / GetParam().dir / name); }
};

std::string num(const char* stem, int n) { return stem + std::to_string(n) + ".bmp"; }

TEST_P(ModePictures, PicturesHaveTheSizesTheGameLaysOutWith) {
    const Mode m = GetParam();
    struct Expect {
        std::string name;
        int w, h;
    };
    // A strip is 44 times the rounded cell, not the rounded strip: at 640 wide a big cell is 46
    // pixels and the strip 2024, whereas scaling 3300 at once would give 2062 and cells of uneven
    // width.
    std::vector<Expect> exact = {{"testimage.bmp", m.px(256), m.px(256)},
                                 {"cursorup.bmp", m.px(24), m.px(24)},
                                 {"cursordown.bmp", m.px(24), m.px(24)},
                                 {"charset.bmp", 44 * m.px(25), m.px(30)},
                                 {"bigcharset.bmp", 44 * m.px(75), m.px(80)}};
    // Twelve bricks span the square field: 64 x 32 pixels at 768 lines, 50 x 25 at 600 and 40 x 20
    // at 480.
    for (int k = 1; k <= 9; ++k) exact.push_back({num("brick", k), m.height / 12, m.height / 24});
    // Sizes at 1024 wide, by ball kind less one: kind 4 is the small ball and kind 5 the large
    // one.
    const int ball[] = {16, 16, 16, 12, 22, 16};
    for (int k = 1; k <= 6; ++k) exact.push_back({num("ball", k), m.px(ball[k - 1]), m.px(ball[k - 1])});
    const int paddle[] = {112, 160, 72, 112, 112, 112};
    for (int k = 1; k <= 6; ++k) exact.push_back({num("paddle", k), m.px(paddle[k - 1]), m.px(20)});
    for (int k = 1; k <= 24; ++k) exact.push_back({num("bonus", k), m.px(48), m.px(24)});
    // Four frames side by side, each rounded on its own: 4 x 7 = 28 pixels at 640 wide, where
    // scaling 48 at once would give 30, which four does not divide.
    for (int k = 1; k <= 3; ++k) exact.push_back({num("missile", k), 4 * m.px(12), m.px(32)});
    const int button[] = {112, 112, 48, 48, 64, 64, 112, 220};
    for (int n = 1; n <= 8; ++n)
        for (int s = 1; s <= 2; ++s)
            exact.push_back({"button" + std::to_string(n * 10 + s) + ".bmp", m.px(button[n - 1]), m.px(40)});
    // The ten times n plus s above names button 8 in its second state "button82.bmp"; brick0.bmp
    // is expected in the smallest mode alone.
    if (m.width == 640) exact.push_back({"brick0.bmp", 40, 20});

    for (const Expect& e : exact) {
        Picture p = load(e.name);
        EXPECT_EQ(p.w, e.w) << e.name;
        EXPECT_EQ(p.h, e.h) << e.name;
    }
    // Backgrounds may be larger than the field but not smaller, or a strip of it would stay
    // uncovered.
    for (int k = 1; k <= 6; ++k) {
        Picture p = load(num("background", k));
        EXPECT_GE(p.w, m.height) << k;
        EXPECT_GE(p.h, m.height) << k;
    }
    Picture panel = load("scorepanel.bmp");
    // A quarter of the width is what the square field leaves free in these 4:3 modes, 256 pixels
    // of 1024.
    EXPECT_GE(panel.w, m.width / 4);
    EXPECT_GE(panel.h, m.height);
}

TEST_P(ModePictures, StripsDivideIntoWholeCells) {
    const Mode m = GetParam();
    Picture big = load("bigcharset.bmp"), small = load("charset.bmp");
    // A remainder would mean that cells found by dividing the width no longer match the drawn
    // glyphs.
    EXPECT_EQ(big.w % 44, 0);
    EXPECT_EQ(small.w % 44, 0);
    EXPECT_EQ(big.w / 44, m.px(75));  // the game measures big text by this cell width
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(load(num("missile", k)).w % 4, 0) << k;
}

// Drawn without a colour key: a pure black pixel would punch a hole in them.
TEST_P(ModePictures, OpaquePicturesHaveNoTransparentPixels) {
    std::vector<std::string> names = {"scorepanel.bmp", "testimage.bmp"};
    for (int k = 1; k <= 9; ++k) names.push_back(num("brick", k));
    for (int n = 1; n <= 8; ++n)
        for (int s = 1; s <= 2; ++s) names.push_back("button" + std::to_string(n * 10 + s) + ".bmp");
    if (GetParam().width == 640) names.push_back("brick0.bmp");
    for (const auto& name : names) {
        Picture p = load(name);
        // Without this a picture that failed to load would pass, having no black pixel.
        ASSERT_TRUE(p.loaded()) << name;
        EXPECT_FALSE(p.anyBlack()) << name;
    }
}

TEST_P(ModePictures, HighlightedButtonsAreBrighter) {
    for (int n = 1; n <= 8; ++n) {
        Picture normal = load("button" + std::to_string(n) + "1.bmp");
        Picture lit = load("button" + std::to_string(n) + "2.bmp");
        ASSERT_TRUE(normal.loaded() && lit.loaded()) << n;
        // Lit must beat normal by more than a quarter: a normal sum of 1,000,000 asks for over
        // 1,250,000. The sums compare fairly because the size test gives both states the same
        // size.
        EXPECT_GT(lit.luminanceSum(), normal.luminanceSum() * 5 / 4) << "button " << n;
    }
}

TEST_P(ModePictures, SpritesAreTransparentAtTheCornersAndInkedInTheMiddle) {
    std::vector<std::string> names;
    for (int k = 1; k <= 6; ++k) names.push_back(num("ball", k));
    for (int k = 1; k <= 6; ++k) names.push_back(num("paddle", k));
    for (int k = 1; k <= 24; ++k) names.push_back(num("bonus", k));
    for (const auto& name : names) {
        Picture p = load(name);
        ASSERT_TRUE(p.loaded()) << name;
        // Ink in a corner would show as a square edge around the sprite; an empty middle would
        // mean a hole or a blank picture.
        EXPECT_TRUE(p.black(0, 0)) << name;
        EXPECT_TRUE(p.black(p.w - 1, 0)) << name;
        EXPECT_TRUE(p.black(0, p.h - 1)) << name;
        EXPECT_TRUE(p.black(p.w - 1, p.h - 1)) << name;
        EXPECT_FALSE(p.black(p.w / 2, p.h / 2)) << name;
    }
}

TEST_P(ModePictures, CursorTipIsTheHotSpot) {
    const Mode m = GetParam();
    for (const char* name : {"cursorup.bmp", "cursordown.bmp"}) {
        Picture p = load(name);
        ASSERT_TRUE(p.loaded()) << name;
        // The column that points, rounded down like the rest: 10 at 1024 wide, 7 at 800 and 6 at
        // 640. Three columns on either side may have ink as well.
        int hot = m.px(10);
        EXPECT_FALSE(p.black(hot, 0)) << name;
        // Nothing else on the top row sticks out further than the fingertip's width.
        for (int x = 0; x < p.w; ++x)
            if (x < hot - 3 || x > hot + 3) {
                EXPECT_TRUE(p.black(x, 0)) << name << " x=" << x;
            }
        EXPECT_TRUE(p.black(0, 0)) << name;
    }
}

TEST_P(ModePictures, EveryGlyphButTheBlankHasInkInsideItsOwnCell) {
    for (const char* name : {"charset.bmp", "bigcharset.bmp"}) {
        Picture p = load(name);
        ASSERT_TRUE(p.loaded()) << name;
        int cw = p.w / 44;
        for (int g = 0; g < 44; ++g) {
            bool ink = p.inkIn(g * cw, 0, (g + 1) * cw, p.h);
            // Checks both ways: glyph 10 must be empty and each other glyph must not be.
            EXPECT_EQ(ink, g != 10) << name << " glyph " << g;
            // Glyphs printed side by side must not run into each other.
            EXPECT_FALSE(p.inkIn(g * cw, 0, g * cw + 1, p.h)) << name << " glyph " << g << " left edge";
            // With the left edge clear too, two neighbouring glyphs keep at least two empty
            // columns between them.
            EXPECT_FALSE(p.inkIn((g + 1) * cw - 1, 0, (g + 1) * cw, p.h)) << name << " glyph " << g << " right edge";
        }
    }
}

// The three modes Initialise chooses from. The suffix, such as "w1024", keeps to letters and
// digits because GoogleTest does not accept other signs there.
INSTANTIATE_TEST_SUITE_P(AllModes, ModePictures,
                         ::testing::Values(Mode{1024, 768, "1024x768"}, Mode{800, 600, "800x600"},
                                           Mode{640, 480, "640x480"}),
                         [](const auto& info) { return std::string("w") + std::to_string(info.param.width); });

// levels.dat: records of 10280 bytes, grids stored column by column.
struct LevelRecord {
    // Borrowed, not copied: the file's bytes have to outlive the record.
    const std::vector<std::uint8_t>* data;
    size_t base;
    // The grid holds 13 columns of 25 four-byte cells, 1300 bytes, so the hits start at 1300 and
    // the digits at 2600. Reading as signed lets a negative value show up as one.
    int kind(int c, int r) const { return static_cast<std::int32_t>(le32(*data, base + (c * 25 + r) * 4)); }
    int hits(int c, int r) const { return static_cast<std::int32_t>(le32(*data, base + 1300 + (c * 25 + r) * 4)); }
    // The digits cover only 12 columns of 20 rows, eight to a cell: 7680 bytes, which brings the
    // record to 10280. Digit 7 of column 1, row 0 lies at 2600 + (20 * 8 + 7) * 4 = 3268.
    int digit(int c, int r, int d) const {
        return static_cast<std::int32_t>(le32(*data, base + 2600 + ((c * 20 + r) * 8 + d) * 4));
    }
};

TEST(Levels, FileIsWholeRecordsOfPlayableLevels) {
    auto data = readFile(kData / "levels.dat");
    ASSERT_GT(data.size(), 0u);
    // Asserted, not merely expected, because the loop below reads whole records.
    ASSERT_EQ(data.size() % 10280, 0u);
    size_t levels = data.size() / 10280;
    EXPECT_GE(levels, 12u);
    std::set<int> kinds;
    for (size_t n = 0; n < levels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        LevelRecord lv{&data, n * 10280};
        int breakable = 0;
        for (int c = 0; c < 13; ++c)
            for (int r = 0; r < 25; ++r) {
                int k = lv.kind(c, r), h = lv.hits(c, r);
                // The stored grid is larger than the 12 x 20 bricks in use, and the margin must be
                // empty. Skipping it also keeps digit() in range: column 12 would begin right at
                // the next record.
                if (c == 12 || r >= 20) {
                    EXPECT_EQ(k, 0) << c << "," << r;
                    EXPECT_EQ(h, 0) << c << "," << r;
                    continue;
                }
                ASSERT_GE(k, 0);
                ASSERT_LE(k, 9);
                if (k == 0) {
                    EXPECT_EQ(h, 0) << c << "," << r;
                }
                if (k != 0) kinds.insert(k);
                // A brick with zero hits is a wall that never breaks, so it does not count.
                if (k != 0 && h > 0) ++breakable;
                for (int d = 0; d < 8; ++d) {
                    // Checked for empty cells too.
                    EXPECT_GE(lv.digit(c, r, d), 0);
                    EXPECT_LE(lv.digit(c, r, d), 9);
                }
            }
        EXPECT_GT(breakable, 0);
        // The wall must not lock breakable bricks away from the ball, which comes from below.
        bool reach[12][20] = {};
        // A flood fill from the bottom row. A cell is marked as it is pushed, so it enters the
        // list once and the loop ends; the order of visits does not matter.
        std::vector<std::pair<int, int>> todo;
        // Only walls block the way. Breakable bricks count as open, since the ball can clear them
        // and go on.
        auto solid = [&](int c, int r) { return lv.kind(c, r) != 0 && lv.hits(c, r) == 0; };
        for (int c = 0; c < 12; ++c)
            if (!solid(c, 19)) reach[c][19] = true, todo.push_back({c, 19});
        while (!todo.empty()) {
            auto [c, r] = todo.back();
            todo.pop_back();
            // Sideways and up or down only: a diagonal gap between two walls does not count as a
            // way through.
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nc = c + dc, nr = r + dr;
                // The bounds come first, so that reach and solid are not asked about a cell
                // outside the grid.
                if (nc < 0 || nr < 0 || nc >= 12 || nr >= 20 || reach[nc][nr] || solid(nc, nr)) continue;
                reach[nc][nr] = true;
                todo.push_back({nc, nr});
            }
        }
        for (int c = 0; c < 12; ++c)
            for (int r = 0; r < 20; ++r)
                if (lv.kind(c, r) != 0 && lv.hits(c, r) > 0) {
                    EXPECT_TRUE(reach[c][r]) << c << "," << r;
                }
    }
    // Gathered over the whole file: each kind has to turn up in some level, not in each one.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Levels, FirstLevelUsesTheDefaultBrickRules) {
    auto data = readFile(kData / "levels.dat");
    ASSERT_GE(data.size(), 10280u);
    LevelRecord lv{&data, 0};
    struct Rule {
        int hits, points;
    };
    // Indexed by brick kind. Kind 1 takes four hits and scores 200; kind 9, with zero hits, is the
    // wall.
    const Rule rules[10] = {{0, 0},  {4, 200}, {2, 100}, {1, 10}, {1, 20},
                            {1, 30}, {1, 40},  {1, 50},  {1, 60}, {0, 1000}};
    int seen = 0;
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 20; ++r) {
            int k = lv.kind(c, r);
            if (k == 0) continue;
            ++seen;
            int points = 0;
            // Most significant digit first: 0 0 0 0 0 2 0 0 adds up to 200.
            for (int d = 0; d < 8; ++d) points = points * 10 + lv.digit(c, r, d);
            EXPECT_EQ(lv.hits(c, r), rules[k].hits) << c << "," << r;
            EXPECT_EQ(points, rules[k].points) << c << "," << r;
        }
    // An empty grid would otherwise pass without a single check.
    EXPECT_GT(seen, 0);
}

TEST(Sounds, EveryEffectIsNonEmptyPcm) {
    for (const char* name :
         {"wall", "paddle", "lostball", "brick01", "brick02", "brick03", "bonus", "missile", "missilehit"}) {
        SCOPED_TRACE(name);
        auto b = readFile(kData / "Sounds" / (std::string(name) + ".wav"));
        // 44 bytes is the smallest usual WAV header: 12 for RIFF, 24 for the format chunk and 8
        // for the data chunk's head.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
        // The RIFF length leaves out its own eight bytes of tag and size.
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        // Walk the chunks: the format must be PCM and the data non-empty and inside the file.
        bool fmt = false;
        std::uint32_t dataBytes = 0;
        for (size_t at = 12; at + 8 <= b.size();) {
            std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
            std::uint32_t len = le32(b, at + 4);
            // Stops before a length that runs past the end can lead to a read outside the file.
            ASSERT_LE(at + 8 + len, b.size()) << id;
            if (id == "fmt ") {
                fmt = true;
                EXPECT_EQ(le16(b, at + 8), 1);  // PCM
                // Bits per sample, 14 bytes into the chunk's body; the rate below lies 4 bytes in.
                EXPECT_EQ(le16(b, at + 22), 16);
                std::uint32_t rate = le32(b, at + 12);
                EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
            } else if (id == "data") {
                dataBytes = len;
            }
            // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
            at += 8 + len + (len & 1);
        }
        EXPECT_TRUE(fmt);
        EXPECT_GT(dataBytes, 0u);
    }
}

// The game loops the tune from its tempo map and last event, so every track must end together,
// on a bar line, with no note still held.
TEST(Music, TracksEndTogetherOnABarLineWithNothingHeld) {
    auto b = readFile(kData / "Sounds" / "Groovtun.mid");
    ASSERT_GE(b.size(), 14u);
    ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
    EXPECT_EQ(be16(b, 8), 1);  // format 1
    int tracks = be16(b, 10), division = be16(b, 12);
    ASSERT_GT(tracks, 1);
    ASSERT_GT(division, 0);
    ASSERT_LT(division, 0x8000);  // ticks per beat, not SMPTE
    size_t at = 14;
    // A set keeps each end once, so tracks that finish together leave a single entry.
    std::set<long> ends;
    bool tempo = false;
    for (int t = 0; t < tracks; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_LE(at + 8, b.size());
        ASSERT_EQ(std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4), "MTrk");
        // The track's own length bounds the event loop, and the next track is looked for right
        // after it.
        size_t end = at + 8 + be32(b, at + 4), i = at + 8;
        ASSERT_LE(end, b.size());
        // -1 means that End of Track has not been met yet.
        long tick = 0, eot = -1;
        int held = 0;
        std::uint8_t status = 0;
        // Seven bits to a byte, with the top bit set on all but the last: 81 48 (hex) gives 1 *
        // 128 + 72 = 200.
        auto varLen = [&] {
            long v = 0;
            std::uint8_t c;
            do {
                c = b[i++];
                v = (v << 7) | (c & 0x7F);
            } while (c & 0x80);
            return v;
        };
        while (i < end) {
            tick += varLen();
            ASSERT_EQ(eot, -1) << "event after End of Track";
            // Running status: a byte below 0x80 is already data, and the previous event's status
            // still applies.
            if (b[i] & 0x80) status = b[i++];
            if (status == 0xFF) {
                std::uint8_t type = b[i++];
                long len = varLen();
                if (type == 0x2F) eot = tick;
                // The tempo has to be set at the very start, before any time has passed.
                if (type == 0x51 && tick == 0) tempo = true;
                i += static_cast<size_t>(len);
            } else if (status == 0xF0 || status == 0xF7) {
                i += static_cast<size_t>(varLen());
            } else {
                std::uint8_t kind = status & 0xF0;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two. A wrong count would put the rest of the track out of step.
                int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                // A note-on with velocity 0 is a note-off by the MIDI standard, so it is counted
                // on the line below.
                if (kind == 0x90 && b[i + 1] > 0) ++held;
                if (kind == 0x80 || (kind == 0x90 && b[i + 1] == 0)) --held;
                i += static_cast<size_t>(dataBytes);
            }
        }
        EXPECT_GE(eot, 0);
        EXPECT_EQ(held, 0);
        ends.insert(eot);
        at = end;
    }
    EXPECT_TRUE(tempo);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GT(*ends.begin(), 0);
    // A bar is taken as four beats: with 480 ticks to the beat, the end must be a multiple of
    // 1920.
    EXPECT_EQ(*ends.begin() % (4 * division), 0);
}

TEST(Video, IntroIsAnAviFile) {
    auto b = readFile(kData / "graphics" / "introduction.avi");
    ASSERT_GE(b.size(), 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The form type is four characters long, hence the space. Only the container's head is
    // checked, not the video in it.
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "AVI ");
}

// SDL_LoadBMP reads some 32-bit files as opaque; the window icon must come back with its alpha.
TEST(WindowIcon, LoadsWithItsTransparency) {
    SDL_Surface* raw = SDL_LoadBMP((kData / "icon.bmp").string().c_str());
    ASSERT_NE(raw, nullptr) << SDL_GetError();
    // Without an alpha mask SDL treats the picture as opaque, and the conversion below would hide
    // that.
    EXPECT_NE(raw->format->Amask, 0u);
    // RGBA32 means the bytes lie in that order in memory on any machine, which is why the alpha is
    // at offset 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 64);
    // Rows are pitch bytes apart, which may be more than 4 * w.
    auto alpha = [s](int x, int y) { return static_cast<const std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
    std::set<int> levels;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) levels.insert(alpha(x, y));
    // Clear corners around a solid picture, with soft edges between them.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(63, 63), 0);
    EXPECT_EQ(alpha(32, 32), 255);
    // A hard-edged icon would have just the levels 0 and 255.
    EXPECT_GT(levels.size(), 3u);
    SDL_FreeSurface(s);
}

}  // namespace
