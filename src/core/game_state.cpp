// The one game state and its reset.
#include "core/game_state.h"

GameState gs;

void resetGameState() { gs = GameState{}; }
