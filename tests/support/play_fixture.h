#pragma once
// A started game on an empty field, the paddle out of the way, for the play-field rules.
#include "game_trace.h"
#include "harness.h"
#include "playfield/field_geometry.h"

// One ball in slot 1 of the table, the only one.
inline void placeBall(int x, int y, int slant, int dirY, int speed) {
    gs.ballCount = 1;
    gs.ballX[1] = x;
    gs.ballY[1] = y;
    gs.ballSlant[1] = slant;
    gs.ballDirY[1] = dirY;
    gs.ballSpeed[1] = speed;
}

struct PlayField : Harness {
    explicit PlayField(int w = 1024, int h = 768, std::uint32_t seed = 7) {
        start(w, h, seed);
        form().testTimer.setEnabled(false);
        gs.levelData = LevelRecord{};
        gs.bricksLeft = 99;  // no level end unless a test asks for it
        gs.soundOn = true;
    }
    void ball(int x, int y, int slant, int dirY, int speed) { placeBall(x, y, slant, dirY, speed); }
    void brick(int c, int r, int kind, int hits, std::int32_t points = 0) {
        gs.levelData.brickKind[c][r] = kind;
        gs.levelData.brickHits[c][r] = hits;
        for (int d = 7, p = points; d >= 0; --d, p /= 10) gs.levelData.brickScore[c][r][d] = p % 10;
    }
    int scoreValue() const { return ::scoreValue(); }
    std::vector<std::string> playedSince(size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < media().size(); ++i)
            if (media()[i].action == "play") out.push_back(media()[i].player);
        return out;
    }
};

// A game field with a clean background on screen, no balls, no game timer, and no bonus released
// by a brick: bonuses and missiles are placed by the test itself.
struct QuietField : PlayField {
    QuietField() {
        form().gameTimer.setEnabled(false);
        gs.bonusChance = 0;
        gs.ballCount = 0;
        gs.fontBitmap = &gs.charsetBitmap;
        gs.paddleKind = 1;
        gs.paddleX = 400;
        gs.paddleY = gs.paddleHomeY;  // 688 at 1024 x 768
        gs.demoMode = false;
        gs.menuActive = false;
        screen().draw(0, 0, background());
    }
    // The screen shows nothing but the background in a rectangle.
    bool bare(int x, int y, int w, int h) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (pixel(x + i, y + j) != background().pixel(x + i, y + j)) return false;
        return true;
    }
};
