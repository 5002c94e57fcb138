// The game window's frame tick and the music's loop.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "core/motion.h"
#include "core/settings.h"
#include "frontend/motion_presenter.h"
#include "frontend/steering.h"
#include "playfield/balls.h"
#include "playfield/paddle.h"
#include "shell/game_window.h"

namespace {

// Real-window tests that play against the game time their moves by its rule frames: with
// ZORBLIX_FRAME_LOG=<file> a line a frame goes there (the clock, whether a ball reached the
// paddle's line and where the rules met the paddle, the first ball, the paddle as drawn).
std::FILE* frameLog() {
    static std::FILE* log = [] {
        const char* path = std::getenv("ZORBLIX_FRAME_LOG");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return log;
}

}  // namespace

void GameWindow::updateScreen() {
    beginMotion();
    steerPaddle();
    if (gs.demoMode && gs.paddleKind >= 4 && gs.paddleKind <= 6 && gs.missileY == 0) launchMissile();
    moveMissile();
    moveBalls();
    movePaddle();
    moveBonuses();
    endMotion();
}

void GameWindow::frameTick() {
    updateScreen();
    if (std::FILE* log = frameLog()) {
        std::fprintf(log, "%llu %d %d %d %d %d %d %d %d\n", static_cast<unsigned long long>(plat::app().ticks()),
                     motion().paddleReached ? 1 : 0, motion().contactX, gs.ballCount, gs.ballX[1], gs.ballY[1],
                     gs.ballDirY[1], gs.drawnPaddleX, gs.ballLaunched ? 1 : 0);
        std::fflush(log);
    }
    if (motionChoice().classic) {
        // Switched from smooth in the settings: the canvas alone from here on.
        if (refreshTimer.enabled()) {
            refreshTimer.setEnabled(false);
            presenter.showCanvas(Image);
            plat::app().backend().setSoundDelay(0);
        }
        return;
    }
    // The refreshes run at the display's own pace, frame or no frame, so each of its refreshes
    // finds a new picture and the steps between them stay even; a frame only moves the instant.
    const int hz = refreshPace();
    if (!refreshTimer.enabled() || hz != refreshHz_) {
        refreshHz_ = hz;
        refreshStart_ = plat::app().ticks();
        refreshCount_ = 0;
        refreshTimer.setInterval(std::max(1000 / hz, 1));
        refreshTimer.setEnabled(true);
    }
    refreshMotion(plat::app().ticks());
    // The window shows a frame's way over the frame's length after it, reaching what the balls hit
    // as the next frame runs: its sound waits as long.
    plat::app().backend().setSoundDelay(gameTimer.interval());
}

void GameWindow::refreshTick() {
    // The picture for the beat this refresh belongs to, however late it runs: what the display
    // shows at its refreshes then steps evenly.
    ++refreshCount_;
    const auto beat = [this](std::uint64_t k) {
        return refreshStart_ + k * 1000 / static_cast<std::uint64_t>(refreshHz_);
    };
    refreshMotion(std::min(beat(refreshCount_), plat::app().ticks()));
    if (!refreshTimer.enabled()) return;
    // The next refresh on the display's beat, counted from the start in whole milliseconds, so a
    // rate that is no whole number of them (144 Hz) keeps its pace with no drift.
    const std::uint64_t due = beat(refreshCount_ + 1), now = plat::app().ticks();
    refreshTimer.setInterval(due > now ? static_cast<int>(due - now) : 1);
}

int GameWindow::refreshPace() const {
    const int hz = std::max(plat::app().backend().refreshRate(), 1);
    return motionChoice().fps > 0 ? std::min(motionChoice().fps, hz) : hz;
}

void GameWindow::refreshMotion(std::uint64_t at) {
    if (!gameTimer.enabled()) {
        presenter.showCanvas(Image);
        refreshTimer.setEnabled(false);
        plat::app().backend().setSoundDelay(0);
        return;
    }
    const int frameMs = gameTimer.interval();
    const long long elapsed = static_cast<long long>(at) - (static_cast<long long>(gameTimer.due()) - frameMs);
    presenter.present(Image, motionPermille(elapsed, frameMs));
}

void GameWindow::playAgain() {
    if (gs.musicOn) musicPlayer.play();
}
