// The screens' table: one row per screen, in the order of Screen. A new screen adds its value to
// Screen, its file (its rules as a ScreenRules) and its row here.
#include "shell/screen_table.h"

#include "editor/editor_screens.h"
#include "frontend/demo.h"
#include "frontend/help.h"
#include "frontend/name_entry.h"
#include "frontend/pause_dialog.h"
#include "frontend/play.h"
#include "frontend/replay_viewer.h"
#include "frontend/resume.h"
#include "frontend/set_list.h"
#include "frontend/settings_screen.h"
#include "frontend/startup_screen.h"
#include "frontend/title.h"

namespace {

constinit const ScreenRules* const kTable[] = {
    &kStartupScreen,     &kTitleScreen,  &kDemoScreen,     &kPlayScreen,     &kNameEntryScreen,
    &kPausedScreen,      &kHelpScreen,   &kEditorScreen,   &kTestGameScreen, &kSetListScreen,
    &kResumeOfferScreen, &kReplayScreen, &kSettingsScreen,
};

}  // namespace

std::span<const ScreenRules* const> screenTable() { return kTable; }
