#pragma once

// Starts a new game from the title menu.
void startGame();
