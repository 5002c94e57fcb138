// levels.dat as the game reads it, then two frames of play over whatever it held.
#include "core/game_state.h"
#include "fuzz_game.h"
#include "playfield/balls.h"
#include "playfield/level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = fuzzGame();
    writeInput(scratchDir() / "levels.dat", data, size);
    freshPlay();
    // The choices come from the input's last bytes; a level one past the file's end wraps to 1.
    auto tail = [&](std::size_t k) { return size > k ? data[size - 1 - k] : 0; };
    const int records = static_cast<int>(size / sizeof(LevelRecord));
    gs.level = 1 + tail(0) % (records + 1);
    gs.ballKind = 1 + tail(1) % 6;
    layBricks(true);
    if (gs.bricksLeft <= 0) return 0;  // nothing to play: the level would end and redraw the screen

    // One launched ball just below a cell the input picks, on its way up into the bricks.
    addBall();
    gs.ballLaunched = true;
    gs.ballX[1] = (tail(2) % 12) * gs.H / 12 + gs.H / 48;
    gs.ballY[1] = (tail(3) % 20 + 1) * gs.H / 24 + 1;
    gs.ballDirY[1] = -1;
    for (int frame = 0; frame < 2 && gs.ballCount > 0 && gs.bricksLeft > 0; ++frame) h.form().updateScreen();
    return 0;
}
