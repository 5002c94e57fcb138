#include "core/game_state.h"

GameState gs;

void resetGameState() { gs = GameState{}; }
