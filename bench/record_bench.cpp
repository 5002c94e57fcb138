// Recorded games: the bytes a minute of play takes, and how fast a long game is played back
// (what resuming it costs: every frame run with nothing shown or heard).
#include <benchmark/benchmark.h>

#include "frontend/game_start.h"
#include "frontend/play.h"
#include "frontend/replay.h"
#include "recorded_game.h"

namespace {

// Up to `minutes` of a game whose mouse follows the ball (fewer when the game ends first).
run::Record longGame(int minutes, bool byKeys) {
    RecordingGame g(32, "");
    startGame();
    g.click(500, 700);
    const int frames = minutes * 60000 / g.frameMs();
    if (byKeys) {
        for (int i = 0; i < frames && screens().top() == Screen::Play; i += 10) {
            const int mid = gs.paddleX + gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width() / 2;
            const int way = gs.ballX[1] < mid ? -1 : 1;
            g.backend().keys.press(way, plat::app().ticks());
            g.frames(5);
            g.backend().keys.release(way, plat::app().ticks());
            g.frames(5);
            if (i % 300 == 0) g.key(plat::Key::Space);
        }
    } else {
        g.follow(frames, 32, [] { return screens().top() != Screen::Play; });
    }
    // A game that ended handed its record on to the table.
    return run::recorder().on() ? run::recorder().record() : lastGameRecord();
}

void report(benchmark::State& state, const run::Record& r) {
    const double minutes = r.events.empty() ? 0 : r.events.back().atMs / 60000.0;
    state.counters["minutes"] = minutes;
    state.counters["bytes_per_minute"] = static_cast<double>(run::encode(r).size()) / minutes;
}

void BM_PlayBackTwentyMinutes(benchmark::State& state) {
    const run::Record r = longGame(20, false);
    RecordingGame g(7, "");
    for (auto _ : state) {
        screens().replace(Screen::Play);
        std::string why;
        benchmark::DoNotOptimize(playWholeRecord(r, why));
    }
    report(state, r);
    state.counters["frames_per_second"] = benchmark::Counter(
        static_cast<double>(r.frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayBackTwentyMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordSizeByKeys(benchmark::State& state) {
    const run::Record r = longGame(10, true);
    for (auto _ : state) benchmark::DoNotOptimize(run::encode(r));
    report(state, r);
}
BENCHMARK(BM_RecordSizeByKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
