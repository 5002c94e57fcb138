#pragma once
// A game on its title for recording and resuming tests, and everything of the rules a record could
// fail to bring back, as one line.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_record.h"
#include "frontend/pause_dialog.h"
#include "game_trace.h"
#include "harness.h"

inline LevelRecord levelOf(std::initializer_list<std::array<int, 3>> bricks) {  // col, row, kind
    LevelRecord r{};
    for (auto [c, row, k] : bricks) {
        r.brickKind[c][row] = k;
        r.brickHits[c][row] = 1;
        r.brickScore[c][row][7] = 5;
    }
    return r;
}

inline std::string levelsFile(const std::vector<LevelRecord>& levels) {
    return std::string(reinterpret_cast<const char*>(levels.data()), levels.size() * sizeof(LevelRecord));
}

// A game window on its title, the pause dialog made after it as the program does.
struct RecordingGame : Harness {
    std::unique_ptr<PauseDialog> f3;
    RecordingGame(std::uint32_t seed, const std::string& levels) {
        if (!levels.empty()) writeUserFile("levels.dat", levels);
        start(1024, 768, seed);
        f3 = std::make_unique<PauseDialog>();
        showMainWindow();
        finishStartupTest();
    }
    int frameMs() { return form().gameTimer.interval(); }
    void frames(int n) { advance(static_cast<std::uint64_t>(n * frameMs())); }
    // The mouse that puts the paddle's middle under the first ball, one frame at a time.
    // The mouse that puts the paddle under the first ball, a little off its middle and more so
    // as time goes (so the ball finds every brick), clicking now and then to launch and fire.
    // Stops early once `until` holds.
    template <class Until = bool (*)()>
    void follow(
        int frameCount, int seed, Until until = [] { return false; }) {
        for (int i = 0; i < frameCount && !until(); ++i) {
            const int w = gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width();
            const int offset = ((i / 40 + seed) % 7 - 3) * w / 9;
            const int target = (gs.ballCount > 0 ? gs.ballX[1] : gs.H / 2) - w / 2 + offset;
            mouseMove(std::max(target, 0) * 4 / 3, 700);
            if (i % 97 == 0) click(std::max(target, 0) * 4 / 3, 700);
            frames(1);
        }
    }
    void key(plat::Key k, char c = 0) { form().onKeyDown(plat::KeyPress{k, c, false}); }
    void pressButton(plat::Button& b) { clickOn(*f3, b); }
};

// Everything of the rules a record could fail to bring back: the frame's line, every carried
// value, the brick field's records, the timers, and the picture.
// The pause's stored timers are left out: they are read only at the pause's end, and a resumed
// game always comes back through one.
inline std::string wholeState(Harness& h) {
    const bool saved[3] = {gs.savedGameTimer, gs.savedBall6Timer, gs.savedInvisibleTimer};
    gs.savedGameTimer = gs.savedBall6Timer = gs.savedInvisibleTimer = false;
    std::ostringstream s;
    s << playState() << " |";
    for (std::int32_t v : run::carriedState()) s << ' ' << v;
    const auto* w = reinterpret_cast<const std::uint8_t*>(&gs.levelData);
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < sizeof gs.levelData; ++i) hash = (hash ^ w[i]) * 1099511628211ull;
    s << " | level " << std::hex << hash << std::dec << " timers " << h.form().gameTimer.enabled()
      << h.form().invisibleTimer.enabled() << h.form().ball6Timer.enabled() << " picture " << std::hex
      << pictureHash(h.canvas());
    gs.savedGameTimer = saved[0];
    gs.savedBall6Timer = saved[1];
    gs.savedInvisibleTimer = saved[2];
    return s.str();
}
