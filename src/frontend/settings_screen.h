#pragma once
// The settings screen: O or F2 (a controller's Y) on the title menu or in the pause dialog shows
// every choice a player can make over the dimmed game picture. Each change takes effect at once and
// is saved at once to settings.ini; Escape (B) or Back returns to where it was opened, exactly as
// it was.
#include <string>
#include <vector>

#include "frontend/screens.h"
#include "platform/geometry.h"

extern const ScreenRules kSettingsScreen;

// The entries, top to bottom, as the screen shows them now: for tests and for drawing.
struct SettingsRow {
    std::string label, value;
    plat::Rect box;  // in the game window's pixels
};
struct SettingsView {
    plat::Rect panel;
    std::vector<SettingsRow> rows;
    int selected = 0;
    std::string message;  // one line under the entries: a key to press, a refusal, a failed save
};
// What the settings screen on top shows; empty rows when it is not on top.
SettingsView settingsView();
