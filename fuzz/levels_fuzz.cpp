// levels.dat as the game reads it, then a few frames of play over whatever it held.
#include "fuzz_game.h"
#include "playfield/balls.h"
#include "playfield/level.h"
#include "playfield/paddle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = fuzzGame();
    writeInput((h.userDir() / "levels.dat").string(), data, size);
    gs.level = size > 0 ? 1 + data[0] % 4 : 1;
    gs.ballKind = size > 1 ? 1 + data[1] % 6 : 1;
    layBricks(true);
    gs.ballLaunched = true;
    gs.ballCount = 0;
    addBall();
    gs.ballY[1] = 300;
    gs.ballDirY[1] = -1;
    for (int frame = 0; frame < 40 && gs.ballCount > 0 && gs.bricksLeft > 0; ++frame) {
        moveBalls();
        movePaddle();
    }
    return 0;
}
