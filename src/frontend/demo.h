#pragma once
#include "frontend/screens.h"

// The demo's screen: a click or a controller's button ends it.
extern const ScreenRules kDemoScreen;

// The demo: the field and panel of a demo game, then the intro video, then frames. Entering the
// demo's screen runs it.
void StartDemo();

// The left click that ends the demo: back to the title menu with the idle countdown running.
void endDemo();
