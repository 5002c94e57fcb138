#pragma once
// A game in play: the mouse and keys that steer it, launch the ball and fire, and pause it.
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
