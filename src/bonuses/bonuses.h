#pragma once

// Starts a random bonus falling from a brick cell, unless eight are falling already.
void addBonus(int col, int row);
// The frame's bonus step.
void moveBonuses();
// Takes the bonus of a slot out of the table, erases it and repairs its neighbours in the column.
void removeBonus(int index);
