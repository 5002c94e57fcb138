#pragma once
// A game in play: the mouse and keys that steer it, launch the ball and fire, and pause it.
#include "core/run_record.h"
#include "frontend/screens.h"

// The screen of a game in play.
extern const ScreenRules kPlayScreen;
// Its input, for a screen that plays a game as it does (the editor's test game).
void playMouseMove(unsigned shift, int x, int y);
void playMouseDown(plat::MouseButton button, unsigned shift, int x, int y);
void playMouseUp(plat::MouseButton button, unsigned shift, int x, int y);
void playClick();
void playKey(const plat::KeyPress& k);
void playFocusLost();
// What the mouse's move and a launch do to the rules, for a recorded game played back.
void paddleByMouse(int x, int y);
void launch();
// The record of the game that ended last (empty events: none), with what it claims.
run::Record& lastGameRecord();
// The record's claims: the score and level it stands at now; whether its game ended.
void claimRecordedEnd(run::Record& r, bool ended);
// The program ends during a recorded game: its record so far is kept to resume at the next START.
void keepGameToResume();
