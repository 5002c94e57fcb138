// The demo left to play by itself for a long time: it keeps running, and after every frame its
// tables and the brick count agree with the field. ZORBLIX_SOAK_FRAMES sets the length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "harness.h"
#include "playfield/field_geometry.h"

namespace {

long soakFrames() {
    if (const char* v = std::getenv("ZORBLIX_SOAK_FRAMES")) {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && n > 0) return n;
    }
    return 20000;
}

int destroyableBricksStanding() {
    int n = 0;
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r) {
            const int k = gs.levelData.brickKind[c][r];
            n += k >= 1 && k <= 9 && gs.levelData.brickHits[c][r] > 0;
        }
    return n;
}

int fallingBonuses(int kind) {
    int n = 0;
    for (int i = 1; i <= gs.bonusCount; ++i) n += gs.bonusKind[i] == kind;
    return n;
}

TEST(Soak, TheDemoPlaysOnAndKeepsCountOfItsBricks) {
    const long frames = soakFrames();
    Harness h;
    h.startOnMenu(1024, 768, 20240601);
    h.advance(30000);
    ASSERT_TRUE(gs.demoMode);

    GameWindow& f = h.form();
    const auto oneFrame = f.gameTimer.onTimer;
    long done = 0, faults = 0, levelsCleared = 0;
    std::string firstFault;
    f.gameTimer.onTimer = [&] {
        const int endLevelBonuses = fallingBonuses(13);
        const int level = gs.level;
        oneFrame();
        ++done;
        if (gs.level != level) ++levelsCleared;
        std::ostringstream why;
        const int standing = destroyableBricksStanding();
        // A caught end-level bonus zeroes the count; the next frame's ball turn ends the level.
        const bool endLevelBonusCaught = gs.bricksLeft == 0 && fallingBonuses(13) < endLevelBonuses;
        if (gs.bricksLeft != standing && !endLevelBonusCaught)
            why << "bricksLeft " << gs.bricksLeft << " with " << standing << " standing";
        if (gs.ballCount < 1 || gs.ballCount > 6) why << " ballCount " << gs.ballCount;
        if (gs.bonusCount < 0 || gs.bonusCount > 8) why << " bonusCount " << gs.bonusCount;
        // Between frames paddleX may ask for more than a new, wider paddle allows; what was drawn may not.
        if (gs.drawnPaddleX < 0 || gs.drawnPaddleX > gs.H - padW(gs.drawnPaddleKind))
            why << " paddle drawn at " << gs.drawnPaddleX;
        for (int d : gs.score)
            if (d < 0 || d > 9) why << " score digit " << d;
        if (!why.str().empty()) {
            if (faults++ == 0)
                firstFault = "frame " + std::to_string(done) + ", level " + std::to_string(gs.level) + ": " + why.str();
        }
    };
    const auto interval = static_cast<std::uint64_t>(f.gameTimer.interval());
    while (done < frames) {
        const long before = done;
        h.advance(interval);
        ASSERT_GT(done, before) << "the frames stopped";
        ASSERT_TRUE(gs.demoMode);
        ASSERT_FALSE(h.application().terminated());
    }
    EXPECT_EQ(faults, 0) << firstFault;
    RecordProperty("levels_cleared", static_cast<int>(levelsCleared));
}

}  // namespace
