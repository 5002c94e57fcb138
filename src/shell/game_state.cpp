/*
 * Defines the one gs and resets it whole by assigning a fresh value.
 */
#include "shell/game_state.h"

GameState gs;

void resetGameState() { gs = GameState{}; }
