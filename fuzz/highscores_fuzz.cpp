// highscores.dat as start-up reads it; one of its entries drawn in the panel and the table
// consulted as at the end of a game.
#include "core/bitmap_text.h"
#include "core/game_state.h"
#include "frontend/highscores.h"
#include "fuzz_game.h"
#include "playfield/scoring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzGame();
    writeInput(scratchDir() / "highscores.dat", data, size);
    readHighScores();
    const int entry = size > 0 ? data[0] % 8 : 0;
    gs.fontBitmap = &gs.charsetBitmap;
    const int y = gs.panelTextTop + 60 * (entry + 1);
    paintstring(gs.highScoreTable.names[entry], gs.centreX, y, gs.panelArea, entry == 0);
    paintstring(gs.highScoreTable.scores[entry], gs.centreX, y + 30, gs.panelArea, entry == 0);
    for (int e = 1; e < 8; ++e) compareScores(gs.highScoreTable.scores[e - 1], gs.highScoreTable.scores[e]);
    return 0;
}
