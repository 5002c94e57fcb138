#pragma once
#include "frontend/screens.h"

// The start-up test's screen: the title menu drawn but not yet live.
extern const ScreenRules kStartupScreen;

// One frame of the start-up drawing test (the test timer's handler): 49 slow frames, then the
// verdict, the frame length that follows from it, and the title menu.
void frameTest();
