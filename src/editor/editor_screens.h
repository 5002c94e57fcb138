#pragma once
// The level editor's two screens: the editor itself, over the title menu, and the test game of its
// level (F5), over the editor, whose end brings the editor back on the same level.
#include "frontend/screens.h"

extern const ScreenRules kEditorScreen;
extern const ScreenRules kTestGameScreen;
