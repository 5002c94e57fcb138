// highscores.dat as start-up reads it, and the list drawn from it.
#include "frontend/highscores.h"
#include "fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = fuzzGame();
    writeInput((h.userDir() / "highscores.dat").string(), data, size);
    readHighScores();
    gs.newEntryRank = size > 0 ? data[0] % 9 : 0;
    drawHighScoreList(size > 1 ? data[1] % 80 : 0);
    return 0;
}
