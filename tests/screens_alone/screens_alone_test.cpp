// The screens with no backend at all: every object of the screens' library is linked into this
// program (the editor and the dialogs' controls with them), beside the rules, core and the
// backend-free platform base only; CMake checks that it needs no SDL, FFmpeg or X library. The
// stack it plays sets the mode flags as each screen is entered.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "editor/editor_screens.h"
#include "frontend/demo.h"
#include "frontend/help.h"
#include "frontend/name_entry.h"
#include "frontend/pause_dialog.h"
#include "frontend/play.h"
#include "frontend/replay_viewer.h"
#include "frontend/resume.h"
#include "frontend/screens.h"
#include "frontend/set_list.h"
#include "frontend/settings_screen.h"
#include "frontend/startup_screen.h"
#include "frontend/title.h"

namespace {

const ScreenRules* const kTable[] = {
    &kStartupScreen,     &kTitleScreen,  &kDemoScreen,     &kPlayScreen,     &kNameEntryScreen,
    &kPausedScreen,      &kHelpScreen,   &kEditorScreen,   &kTestGameScreen, &kSetListScreen,
    &kResumeOfferScreen, &kReplayScreen, &kSettingsScreen,
};

TEST(ScreensAlone, EachScreenSetsTheModeFlagsAndOnesOverAnotherKeepThem) {
    resetGameState();
    ScreenStack stack(kTable);
    for (const ScreenRules* rules : kTable) EXPECT_EQ(&stack.rulesOf(rules->screen), rules) << rules->name;
    struct Case {
        Screen screen;
        bool menu, demo, nameEntry;
    };
    const Case cases[] = {
        {Screen::StartupTest, true, false, false}, {Screen::Title, true, false, false},
        {Screen::Demo, false, true, false},        {Screen::Play, false, false, false},
        {Screen::NameEntry, false, false, true},   {Screen::Editor, true, false, false},
        {Screen::TestGame, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stack.rulesOf(c.screen).name);
        stack.reset(c.screen);
        EXPECT_EQ(gs.menuActive, c.menu);
        EXPECT_EQ(gs.demoMode, c.demo);
        EXPECT_EQ(gs.nameEntryActive, c.nameEntry);
        // The pause lies over it in a window of its own: the flags stay, the game window's input
        // still goes to the screen it shows.
        stack.push(Screen::Paused);
        EXPECT_EQ(stack.top(), Screen::Paused);
        EXPECT_EQ(stack.inGameWindow(), c.screen);
        EXPECT_EQ(gs.menuActive, c.menu);
        EXPECT_EQ(gs.demoMode, c.demo);
        EXPECT_EQ(gs.nameEntryActive, c.nameEntry);
        stack.pop();
        EXPECT_EQ(stack.top(), c.screen);
    }
    resetGameState();
}

}  // namespace
