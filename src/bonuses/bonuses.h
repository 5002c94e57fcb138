#pragma once

// Starts a random bonus falling from a brick cell, unless eight are falling already.
void addBonus(int col, int row);
// The frame's bonus step.
void moveBonuses();
