#include "bonuses/bonuses.h"

// Falling bonuses arrive with their own feature; until then no brick releases one.
void addBonus(int, int) {}
void moveBonuses() {}
