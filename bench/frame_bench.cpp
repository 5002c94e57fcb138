// One frame of play: six balls flying through a full brick field at 1024 x 768.
#include <benchmark/benchmark.h>

#include "bonuses/bonuses.h"
#include "harness.h"

namespace {

void fullField() {
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 15; ++r) {
            gs.levelData.brickKind[c][r] = 1 + (c + r) % 9;
            gs.levelData.brickHits[c][r] = 1000000;  // worn, never broken: the field stays full
            gs.levelData.brickScore[c][r][6] = 1;
        }
}

void BM_UpdateScreen(benchmark::State& state) {
    Harness h;
    h.start(1280, 1024, 42);
    TForm1& f = h.form();
    f.testTimer.setEnabled(false);
    fullField();
    gs.bricksLeft = 12 * 16;
    gs.demoMode = true;  // the paddle follows the balls and a lost ball comes back
    gs.menuActive = false;
    gs.ballLaunched = true;
    gs.soundOn = true;
    f.gameTimer.setEnabled(true);
    gs.ballCount = 6;
    for (int i = 1; i <= 6; ++i) {
        gs.ballX[i] = 60 + 110 * i;
        gs.ballY[i] = 560 + 10 * i;
        gs.ballSlant[i] = (i % 2 ? 1 : -1) * (28 + 7 * i);
        gs.ballDirY[i] = -1;
        gs.ballSpeed[i] = gs.startBallSpeed;
    }
    for (auto _ : state) {
        f.updateScreen();
        if (gs.ballCount < 6) {  // keep six in play
            while (gs.ballCount < 6) {
                const int n = ++gs.ballCount;
                gs.ballX[n] = 380;
                gs.ballY[n] = 600;
                gs.ballSlant[n] = 33;
                gs.ballDirY[n] = -1;
                gs.ballSpeed[n] = gs.startBallSpeed;
            }
        }
        h.media().clear();
    }
    state.counters["balls"] = gs.ballCount;
}
BENCHMARK(BM_UpdateScreen)->Unit(benchmark::kMicrosecond);

// The same with eight bonuses falling and a missile climbing through the field.
void BM_UpdateScreenBonusesAndMissile(benchmark::State& state) {
    Harness h;
    h.start(1280, 1024, 43);
    TForm1& f = h.form();
    f.testTimer.setEnabled(false);
    gs.demoMode = true;  // the frame launches a missile whenever none flies
    gs.menuActive = false;
    gs.ballLaunched = true;
    f.gameTimer.setEnabled(true);
    for (auto _ : state) {
        state.PauseTiming();
        fullField();
        gs.bricksLeft = 12 * 16;
        gs.paddleKind = 4;
        while (gs.ballCount < 6) {
            const int n = ++gs.ballCount;
            gs.ballX[n] = 100 + 90 * n;
            gs.ballY[n] = 600;
            gs.ballSlant[n] = (n % 2 ? 1 : -1) * 33;
            gs.ballDirY[n] = -1;
            gs.ballSpeed[n] = gs.startBallSpeed;
        }
        for (int c = 0; gs.bonusCount < 8; c = (c + 1) % 12) addBonus(c, 17);
        h.media().clear();
        state.ResumeTiming();
        f.updateScreen();
    }
}
BENCHMARK(BM_UpdateScreenBonusesAndMissile)->Unit(benchmark::kMicrosecond);

}  // namespace
