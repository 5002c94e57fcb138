// The eight-digit score: carries, wrap-around, and exactly the changed digits repainted in order.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "playfield/scoring.h"

namespace {

// Entries of add line up on the right with the eight digits, so {5, 0, 0} adds 500; repainted
// holds digit indices, 0 leftmost and 7 the units.
struct ScoreCase {
    int before;
    std::vector<std::int32_t> add;
    int after;
    std::vector<int> repainted;
};

void setScore(int v) {
    for (int d = 7; d >= 0; --d, v /= 10) gs.score[d] = v % 10;
}

TEST(Scoring, CarriesAndRepaintOrder) {
    // Added digits are taken from the left, each with its carries before the next: 50 plus 150
    // paints digit 5 for the hundred, then 6 and 5 again as the tens carry, giving 200.
    const ScoreCase cases[] = {
        {999, {1}, 1000, {7, 6, 5, 4}},
        {50, {0, 0, 0, 0, 0, 1, 5, 0}, 200, {5, 6, 5}},
        {99999999, {1}, 0, {7, 6, 5, 4, 3, 2, 1, 0}},
        {1234, {0, 0, 0, 0, 0, 0, 0, 0}, 1234, {}},
        {0, {0, 0, 0, 0, 1, 0, 0, 0}, 1000, {4}},
        {90, {0, 0, 0, 0, 0, 0, 15, 0}, 240, {6, 5}},
        {0, {5, 0, 0}, 500, {5}},
        {7, {-3, 2}, 9, {7}},  // digits of 0 or less are skipped
    };
    for (const ScoreCase& c : cases) {
        PlayField f;
        setScore(c.before);
        std::vector<int> log;
        scoreRepaintLog = &log;
        increaseScore(c.add);
        // Cleared before log goes out of scope at the end of the round, or the pointer would
        // dangle.
        scoreRepaintLog = nullptr;
        EXPECT_EQ(f.scoreValue(), c.after) << c.before;
        EXPECT_EQ(log, c.repainted) << c.before;
        for (int d : gs.score) {
            EXPECT_GE(d, 0);
            EXPECT_LE(d, 9);
        }
    }
}

TEST(Scoring, HugeDigitsFromADamagedFileNeitherHangNorOverflow) {
    PlayField f;
    setScore(0);
    const std::vector<std::int32_t> huge = {0, 0, 0, 0, 0, 0, 0, 2147483647};
    increaseScore(huge);
    EXPECT_EQ(f.scoreValue(), 47483647);  // wrapped past eight digits
    // The leading digit is 4 by now, so the sum there, 2147483651, no longer fits a signed 32-bit
    // integer.
    increaseScore(std::vector<std::int32_t>{2147483647, 0, 0, 0, 0, 0, 0, 0});
    for (int d : gs.score) {
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 9);
    }
}

TEST(Scoring, RepaintedDigitShowsTheDigitsGlyphHighlighted) {
    PlayField f;
    gs.fontBitmap = &gs.charsetBitmap;
    setScore(0);
    increaseScore(std::vector<std::int32_t>{7});
    // The charset is one strip of 44 equally wide glyphs, with digit d in column d.
    const int cw = gs.charsetBitmap.width() / 44, ch = gs.charsetBitmap.height();
    const int x0 = gs.H + (28 + 25 * 7), y0 = 90;
    int ink = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const plat::Color g = gs.charsetBitmap.pixel(7 * cw + x, y);
            if (g != 0) {
                ++ink;
                EXPECT_EQ(f.pixel(x0 + x, y0 + y), g | 0x4080u);
            }
        }
    // Without this a blank glyph would pass, as the loop compares only pixels that aren't 0.
    EXPECT_GT(ink, 10);
}

TEST(Scoring, CompareIsDigitByDigit) {
    const std::int32_t a[8] = {0, 0, 0, 0, 1, 5, 0, 1}, b[8] = {0, 0, 0, 0, 1, 5, 0, 0};
    EXPECT_GT(compareScores(a, b), 0);
    EXPECT_LT(compareScores(b, a), 0);
    EXPECT_EQ(compareScores(a, a), 0);
}

}  // namespace
