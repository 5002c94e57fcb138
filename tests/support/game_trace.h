#pragma once
// Everything a frame can change, as one line of text, and a hash of a picture: recorded sessions
// and replays compare them. Needs nothing but the game state, so the rules-alone test uses it too.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/game_state.h"

// The score's eight digits as a number.
inline int scoreValue() {
    int v = 0;
    for (int d : gs.score) v = v * 10 + d;
    return v;
}

// FNV-1a over every pixel, row by row.
inline std::uint64_t pictureHash(const Bitmap& b) {
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) h = (h ^ b.pixel(x, y)) * 1099511628211ull;
    return h;
}

inline std::string playState() {
    std::ostringstream s;
    s << "level " << gs.level << " bg " << gs.backgroundIndex << " lives " << gs.lives << " left " << gs.bricksLeft
      << " score ";
    for (int d : gs.score) s << d;
    s << " balls " << gs.ballCount << ":";
    for (int i = 1; i <= gs.ballCount; ++i)
        s << " (" << gs.ballX[i] << "," << gs.ballY[i] << "," << gs.ballSlant[i] << "," << gs.ballDirY[i] << ","
          << gs.ballSpeed[i] << ")";
    s << " kind " << gs.ballKind << " paddle " << gs.paddleX << "," << gs.paddleY << "," << gs.paddleKind << " bonuses "
      << gs.bonusCount;
    for (int i = 1; i <= gs.bonusCount; ++i)
        s << " (" << gs.bonusKind[i] << "," << gs.bonusX[i] << "," << gs.bonusY[i] << ")";
    s << " missile " << gs.missileX << "," << gs.missileY << " menu " << gs.menuActive << " demo " << gs.demoMode
      << " entry " << gs.nameEntryActive << " bricks ";
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 20; ++r) s << static_cast<char>('0' + std::clamp(gs.levelData.brickKind[c][r], 0, 9));
    return s.str();
}
