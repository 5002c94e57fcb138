// Start-up cost: creating the game window, which loads every picture and draws the first screen.
#include <benchmark/benchmark.h>

#include "harness.h"

static void BM_Initialise(benchmark::State& state) {
    for (auto _ : state) {
        Harness h;
        h.start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(h.pixel(10, 10));
    }
}
BENCHMARK(BM_Initialise)->Args({1280, 1024})->Args({800, 600})->Args({640, 480})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
