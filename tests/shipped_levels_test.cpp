// The shipped levels, each played by the demo's own steering until the ball has destroyed every
// brick that can break: none may be made only of steel, and none may take too long to clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "harness.h"
#include "playfield/level.h"
#include "playfield/level_end.h"

namespace {

// The slowest level takes under 25000 frames here (and about 30000 with the worst of a few other
// seeds tried); a level that needs more is one the ball can hardly get into, and wants redesigning.
constexpr long kFrameBudget = 60000;

// Added to the game's own count of bricks left, so that the last hit leaves the level on the
// field for the test to look at instead of laying the next one at once.
constexpr int kHeldOpen = 100000;

struct Standing {
    int breakable = 0, steel = 0;
};

Standing standing() {
    Standing s;
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r) {
            const int k = gs.levelData.brickKind[c][r];
            if (k < 1 || k > 9) continue;
            if (gs.levelData.brickHits[c][r] > 0) ++s.breakable;
            else ++s.steel;
        }
    return s;
}

int shippedLevelCount() {
    return static_cast<int>(std::filesystem::file_size(testDataDir() / "levels.dat") / sizeof(LevelRecord));
}

// The field as a level source draws it, to show what was left standing.
std::string fieldPicture() {
    std::string s;
    for (int r = 0; r <= 19; ++r) {
        for (int c = 0; c <= 11; ++c) {
            const int k = gs.levelData.brickKind[c][r];
            s += k >= 1 && k <= 9 ? static_cast<char>('0' + k) : '.';
        }
        s += '\n';
    }
    return s;
}

TEST(ShippedLevels, ThereAreAtLeastForty) { EXPECT_GE(shippedLevelCount(), 40); }

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, TheDemoClearsItWithinTheFrameBudget) {
    const int n = GetParam();
    Harness h;
    h.startOnMenu(1024, 768, static_cast<std::uint32_t>(1000 + n));
    h.advance(30000);
    ASSERT_TRUE(gs.demoMode);
    // Bonuses would end levels early (the end-level bonus) or clear steel for the ball: only
    // the ball itself counts here.
    gs.bonusChance = 0;
    const auto interval = static_cast<std::uint64_t>(h.form().gameTimer.interval());

    // As a cleared level n - 1 would: the field is laid afresh and a launched ball added.
    gs.level = n - 1;
    levelEnd();
    ASSERT_EQ(gs.level, n);
    const Standing laid = standing();
    ASSERT_GT(laid.breakable, 0) << "only unbreakable bricks";
    EXPECT_EQ(gs.bricksLeft, laid.breakable);
    gs.bricksLeft += kHeldOpen;

    long frames = 0;
    int lost = 0;
    Standing now = laid;
    while (now.breakable > 0 && frames < kFrameBudget) {
        const size_t mediaFrom = h.media().size();
        h.advance(interval);
        ++frames;
        // The demo pays no life for a ball: a new one is launched from the paddle and play goes on.
        for (size_t i = mediaFrom; i < h.media().size(); ++i)
            lost += h.media()[i].player == "lostBallPlayer" && h.media()[i].action == "play";
        h.media().clear();
        ASSERT_TRUE(gs.demoMode);
        ASSERT_EQ(gs.level, n) << "the level ended on its own after " << frames << " frames";
        ASSERT_GE(gs.ballCount, 1);
        now = standing();
    }
    EXPECT_EQ(now.breakable, 0) << "bricks still standing after " << frames << " frames:\n" << fieldPicture();
    EXPECT_EQ(gs.bricksLeft - kHeldOpen, now.breakable) << "the game's own count disagrees";
    EXPECT_EQ(now.steel, laid.steel) << "steel broke";
    std::printf("level %2d: %6ld frames, %3d balls lost, %3d bricks, %2d steel\n", n, frames, lost, laid.breakable,
                laid.steel);
    RecordProperty("frames", static_cast<int>(frames));
    RecordProperty("balls_lost", lost);
}

INSTANTIATE_TEST_SUITE_P(Each, ShippedLevel, ::testing::Range(1, shippedLevelCount() + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
