#pragma once

namespace plat {

// When the X server goes away, Xlib calls exit(), and the exit handlers would then tear SDL down
// against the dead connection, which can spin for ever. This makes the game end at once instead:
// one line on stderr and exit code 1. The player's files are always written whole at their own
// moments, so nothing is left to save.
void endAtOnceWhenDisplayIsLost();

}  // namespace plat
