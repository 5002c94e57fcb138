// A recorded game — a seed and timed mouse events — replayed headless ends the same every time.
#include <gtest/gtest.h>

#include <sstream>

#include "game_trace.h"
#include "harness.h"

namespace {

struct Event {
    int atMs;
    char what;  // 'm' move, 'c' left click, 'r' right press and release
    int x, y;
};

// Start from the title menu, launch, steer left and right for a minute, click now and then.
std::vector<Event> recording() {
    std::vector<Event> ev = {{0, 'm', 80, 660}, {100, 'c', 80, 660}, {400, 'm', 500, 700}, {500, 'c', 500, 700}};
    int x = 500;
    for (int t = 600; t < 60000; t += 70) {
        x = (x * 7 + 131) % 1024;
        ev.push_back({t, 'm', x, 700});
        if (t % 2170 < 70) ev.push_back({t + 5, 'c', x, 700});
    }
    return ev;
}

std::string play(std::uint32_t seed, std::uint64_t* pixelsHash, std::string* early) {
    Harness h;
    h.start(1280, 1024, seed);
    h.advance(200);  // the start-up test
    std::uint64_t now = 0;
    for (const Event& e : recording()) {
        h.advance(static_cast<std::uint64_t>(e.atMs) - now);
        if (now < 8000 && static_cast<std::uint64_t>(e.atMs) >= 8000) *early = playState();
        now = static_cast<std::uint64_t>(e.atMs);
        if (e.what == 'm') h.mouseMove(e.x, e.y);
        else if (e.what == 'c') h.click(e.x, e.y);
    }
    h.advance(5000);
    *pixelsHash = pictureHash(h.canvas());
    return playState();
}

TEST(Replay, TheSameRecordingEndsInTheSameState) {
    std::uint64_t p1 = 0, p2 = 0;
    std::string early1, early2;
    const std::string a = play(2024, &p1, &early1);
    const std::string b = play(2024, &p2, &early2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(early1, early2);
    // The recording really played: eight seconds in, a game runs and has scored.
    EXPECT_NE(early1.find("menu 0 demo 0 entry 0"), std::string::npos) << early1;
    EXPECT_EQ(early1.find("score 00000000"), std::string::npos) << early1;
}

}  // namespace
