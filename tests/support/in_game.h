#pragma once
// A game in play, with the pause dialog created after the game window as the program does.
#include <memory>

#include "frontend/game_start.h"
#include "frontend/pause_dialog.h"
#include "harness.h"

struct InGame : Harness {
    std::unique_ptr<PauseDialog> f3;
    explicit InGame(std::uint32_t seed = 5, bool smooth = false) {
        smoothMotion = smooth;
        start(1024, 768, seed);
        f3 = std::make_unique<PauseDialog>();
        showMainWindow();
        finishStartupTest();
        startGame();
    }
    void frame() { advance(static_cast<std::uint64_t>(form().gameTimer.interval())); }
    void launch() {
        gs.ballLaunched = true;
        for (int i = 0; i < 10; ++i) frame();
    }
    void press(plat::Button& b) { clickOn(*f3, b); }
    bool paused() const { return f3->visible() && !gs.Form1->visible(); }
};
