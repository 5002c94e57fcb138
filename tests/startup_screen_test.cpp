// The start-up drawing test: the measured time picks the frame length, the verdict on the
// field, the rescaled speeds and durations, and the hand-over to the title menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/bitmap_text.h"
#include "harness.h"

namespace {

// The 50th tick comes `elapsedMs` after the clock was read at the end of the first tick's video.
void runTest(Harness& h, std::uint64_t elapsedMs) {
    h.backend().videoTakesTime = true;  // the video's own length must not count
    plat::Timer& t = h.form().testTimer;
    const auto tick = t.onTimer;
    std::uint64_t start = 0;
    t.onTimer = [&] {
        tick();
        if (gs.testFrames == 1) start = h.backend().ticks();
        // The 50th tick then arrives late, at this time.
        if (gs.testFrames == 49) h.backend().setTicks(start + elapsedMs);
    };
    while (t.enabled()) h.advance(1);
    t.onTimer = tick;
    ASSERT_GT(start, 1000u + 1000u);  // the video did take its time
    ASSERT_EQ(gs.testFrames, 50);
}

struct Line {
    const char* text;
    int y;
    bool big;
};

// Field pixels that differ from background 1 with exactly these lines drawn on it.
int fieldMismatches(Harness& h, const std::vector<Line>& lines) {
    const Bitmap shown = h.canvas();
    Bitmap* font = gs.fontBitmap;
    h.canvas().draw(0, 0, gs.backgroundBitmap[1]);
    for (const Line& l : lines) {
        gs.fontBitmap = l.big ? &gs.bigCharsetBitmap : &gs.charsetBitmap;
        paintstring(glyphs(l.text), gs.centreX, l.y, gs.fieldArea, false);
    }
    gs.fontBitmap = font;
    int bad = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.H; ++x) bad += shown.pixel(x, y) != h.pixel(x, y);
    h.canvas().draw(0, 0, shown);
    return bad;
}

// Pixels of button n's place, away from the cursor, that do not show picture `pic` of button `of`.
int buttonMismatches(Harness& h, int n, int of) {
    const Bitmap& b = gs.buttonBitmap[static_cast<size_t>(of)][1];
    const Bitmap& c = *gs.cursorBitmap;
    int bad = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const int px = gs.buttonX[n] + x, py = gs.buttonY[n] + y;
            if (px >= gs.cursorDrawnX && px < gs.cursorDrawnX + c.width() && py >= gs.cursorDrawnY &&
                py < gs.cursorDrawnY + c.height())
                continue;
            bad += h.pixel(gs.H + px, py) != b.pixel(x, y);
        }
    return bad;
}

struct VerdictCase {
    int deskW, deskH;
    std::uint64_t elapsedMs;
    int m;         // what that elapsed time measures
    int interval;  // the frame length it gives
    std::vector<Line> lines;
};

std::ostream& operator<<(std::ostream& o, const VerdictCase& c) {
    return o << c.deskW << "x" << c.deskH << " m=" << c.m;
}

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

const std::vector<Line> kFast = {{"SYSTEM", 50, true}, {"FAST", 150, true}};
const std::vector<Line> kFastSmallScreen = {{"SYSTEM", 50, true},
                                            {"FAST", 150, true},
                                            {"TRY RUNNING AT 1024X768", 300, false},
                                            {"SCREEN RESOLUTION FOR", 350, false},
                                            {"SHARPER GRAPHICS.", 400, false}};
const std::vector<Line> kSlow640 = {{"SYSTEM", 50, true}, {"SLOW", 150, true}, {"SOUND DISABLED.", 250, false}};
const std::vector<Line> kSlow = {{"SYSTEM", 50, true},
                                 {"SLOW", 150, true},
                                 {"SOUND DISABLED.", 250, false},
                                 {"TRY RUNNING AT 640X480", 300, false},
                                 {"SCREEN RESOLUTION.", 350, false}};

TEST_P(Verdicts, IntervalTextAndSoundSwitch) {
    const VerdictCase& c = GetParam();
    Harness h;
    h.start(c.deskW, c.deskH);
    h.showMainWindow();
    const int x3 = gs.buttonX[3];
    runTest(h, c.elapsedMs);
    EXPECT_EQ(h.form().gameTimer.interval(), c.interval);
    EXPECT_EQ(fieldMismatches(h, c.lines), 0);
    EXPECT_EQ(gs.fontBitmap, &gs.charsetBitmap);  // the title menu goes on with the small font
    const bool slow = c.m > 100;
    EXPECT_EQ(gs.soundOn, !slow);
    if (slow) {
        // Sound is off, and the menu shows the "sound off" button where the other one was.
        EXPECT_EQ(gs.buttonX[4], x3);
        EXPECT_EQ(gs.buttonX[3], 9999);
        EXPECT_EQ(buttonMismatches(h, 4, 4), 0);
    } else {
        EXPECT_EQ(gs.buttonX[3], x3);
        EXPECT_EQ(gs.buttonX[4], 9999);
        EXPECT_EQ(buttonMismatches(h, 3, 3), 0);
    }
}

// One unit of m is 1/2 750 000 of a day, about 31.4 ms.
INSTANTIATE_TEST_SUITE_P(
    Measured, Verdicts,
    ::testing::Values(VerdictCase{1024, 768, 1560, 49, 50, kFast}, VerdictCase{1024, 768, 1580, 50, 50, {}},
                      VerdictCase{1024, 768, 2300, 73, 73, {}}, VerdictCase{1024, 768, 3150, 100, 100, {}},
                      VerdictCase{1024, 768, 3180, 101, 100, kSlow},
                      VerdictCase{800, 600, 100, 3, 50, kFastSmallScreen}, VerdictCase{800, 600, 5000, 159, 100, kSlow},
                      VerdictCase{640, 480, 1560, 49, 50, kFastSmallScreen},
                      VerdictCase{640, 480, 3180, 101, 100, kSlow640}));

TEST(StartupTest, RescalesSpeedsAndFrameCountsToTheInterval) {
    struct Case {
        std::uint64_t elapsedMs;
        int i;
        // minBallSpeed, maxBallSpeed, startBallSpeed, maxPaddleStep, minBonusSpeed, maxBonusSpeed,
        // missileSpeed, minBonusLife, maxBonusLife, nudgePeriod
        int v[10];
    };
    const Case cases[] = {
        {1200, 50, {9, 60, 22, 75, 3, 15, 15, 200, 1200, 1000}},
        {2300, 73, {13, 87, 32, 109, 4, 21, 21, 136, 821, 684}},
        {3150, 100, {18, 120, 45, 150, 6, 30, 30, 100, 600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        Harness h;
        h.start(1024, 768);
        runTest(h, c.elapsedMs);
        ASSERT_EQ(h.form().gameTimer.interval(), c.i);
        const int got[10] = {gs.minBallSpeed,  gs.maxBallSpeed, gs.startBallSpeed, gs.maxPaddleStep, gs.minBonusSpeed,
                             gs.maxBonusSpeed, gs.missileSpeed, gs.minBonusLife,   gs.maxBonusLife,  gs.nudgePeriod};
        for (int k = 0; k < 10; ++k) EXPECT_EQ(got[k], c.v[k]) << "value " << k;
    }
}

TEST(StartupTest, TheFiftiethTickHandsOverToTheTitleMenuOnce) {
    Harness h;
    h.start(1024, 768);
    h.showMainWindow();
    h.advance(1);
    for (int i = 0; i < 48; ++i) h.advance(1);
    EXPECT_TRUE(h.form().testTimer.enabled());
    EXPECT_FALSE(h.form().demoTimer.enabled());
    h.advance(1000);
    EXPECT_EQ(gs.testFrames, 50);
    EXPECT_FALSE(h.form().testTimer.enabled());
    EXPECT_TRUE(h.form().demoTimer.enabled());
    EXPECT_FALSE(h.form().gameTimer.enabled());  // only a game or the demo starts the frames
    EXPECT_TRUE(gs.menuActive);
    h.advance(5000);
    EXPECT_EQ(gs.testFrames, 50);
    // The intro video played once, waiting for its end, at the first tick.
    int videos = 0;
    for (const auto& e : h.media()) videos += e.player == "introPlayer";
    EXPECT_EQ(videos, 1);
}

TEST(StartupTest, TheCursorIsDrawnOnlyWhenTheTestEnds) {
    Harness h;
    h.start(1024, 768);
    h.showMainWindow();
    h.advance(10);
    h.mouseMove(4 * 100, 300);  // during the test a move only sets where the cursor goes
    const Bitmap& c = gs.cursorUpBitmap;
    auto cursorPixels = [&] {
        int n = 0;
        for (int j = 0; j < c.height(); ++j)
            for (int i = 0; i < c.width(); ++i)
                if (c.pixel(i, j) != 0) n += h.pixel(gs.H + 100 + i, 300 + j) == c.pixel(i, j);
        return n;
    };
    int ink = 0;
    for (int j = 0; j < c.height(); ++j)
        for (int i = 0; i < c.width(); ++i) ink += c.pixel(i, j) != 0;
    ASSERT_GT(ink, 10);
    EXPECT_LT(cursorPixels(), ink);
    h.finishStartupTest();
    EXPECT_EQ(cursorPixels(), ink);
    EXPECT_EQ(gs.cursorDrawnX, 100);
    EXPECT_EQ(gs.cursorDrawnY, 300);
}

TEST(StartupTest, ASlowMachineSwitchesSoundOffForTheRunWhateverThePlayerSaved) {
    for (const char* file : {"", "sound=on\n", "sound=off\n"}) {
        SCOPED_TRACE(*file ? file : "(no file)");
        Harness h;
        const std::filesystem::path saved = h.configDir() / "settings.ini";
        if (*file) {
            std::filesystem::create_directories(h.configDir());
            std::ofstream(saved) << file;
        }
        h.start();
        h.showMainWindow();
        const int shown = gs.soundOn ? 3 : 4;
        const int x = gs.buttonX[shown];
        runTest(h, 3180);
        EXPECT_FALSE(gs.soundOn);
        EXPECT_EQ(gs.buttonX[4], x);
        EXPECT_EQ(gs.buttonX[3], 9999);
        EXPECT_EQ(buttonMismatches(h, 4, 4), 0);
        EXPECT_EQ(fieldMismatches(h, kSlow), 0);
        // The machine's verdict is no choice of the player's: the file stays as it was.
        std::ifstream in(saved);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(now, file);
        EXPECT_EQ(std::filesystem::exists(h.configDir()), *file != 0);
    }
}

}  // namespace
