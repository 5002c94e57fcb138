#pragma once
// Watching a recorded game in the game window, at its own pace with smooth motion and sound:
// Space pauses, Right and Left go faster and slower (half to four times), Escape or a click goes
// back; the panel says whose game it is and at what speed. At its end the screen it was started
// from comes back as it was.
#include <vector>

#include "core/run_record.h"
#include "frontend/cursor.h"
#include "frontend/screens.h"

extern const ScreenRules kReplayScreen;

// Starts watching `r` over the screen on top; false (with one line on stderr) when this game cannot
// play it.
bool watchReplay(run::Record r);
// `r` is watched as soon as the title shows (--replay FILE).
void watchAtTitle(run::Record r);
// The title shows: a record waiting to be watched is watched now.
void watchWaitingReplay();
// The title's high-score row under the cursor (1..8), 0 for none.
int highScoreRowUnderCursor();
// The title's high-score rows that have a game to watch, as places the keys' hand steps to.
std::vector<HandStop> watchableRows();
// Watches the record of entry `rank` of the shown table, or says in one line why it cannot.
void watchHighScore(int rank);
