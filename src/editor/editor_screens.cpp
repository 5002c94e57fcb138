// The editor's screens: opening and closing the editor over the title menu, and the test game of
// the shown level, played in the game window while the editor waits hidden.
#include "editor/editor_screens.h"

#include <algorithm>
#include <iterator>

#include "core/level_record.h"
#include "core/window_parts.h"
#include "editor/editor_window.h"
#include "frontend/game_start.h"
#include "frontend/keys.h"
#include "frontend/play.h"

namespace {

// What the editor keeps while it is open: the title picture and values the first test game played
// over, put back when the editor closes (the rest of the frame that ended a game still draws on
// the game window), and the editor's own level while a test game plays over the shared record.
struct EditorKeeps : ScreenState {
    bool titleKept = false;
    Bitmap title, panel;
    int level = 0, background = 0, lives = 0;
    std::int32_t score[8] = {};
    LevelRecord editorLevel = {};
};

EditorKeeps& keeps() { return *screens().stateOf<EditorKeeps>(Screen::Editor); }

void editorEntered(ScreenState*) {
    if (gs.Form1) {
        parts().demoTimer.setEnabled(false);
        parts().window.hide();
    }
    if (gs.Form2) gs.Form2->show();
}

// The title menu as it was before the first test game since the editor opened.
void putTitleBack(EditorKeeps& k) {
    if (!k.titleKept) return;
    screen().draw(0, 0, k.title);
    gs.scorePanelBitmap = k.panel;
    gs.level = k.level;
    gs.backgroundIndex = k.background;
    gs.lives = k.lives;
    std::copy(std::begin(k.score), std::end(k.score), gs.score);
    gs.fontBitmap = &gs.charsetBitmap;
}

void editorLeft(ScreenState* s) {
    if (!gs.Form1) return;
    putTitleBack(*static_cast<EditorKeeps*>(s));
    parts().demoTimer.setEnabled(true);
    parts().window.show();
}

void editorKey(const plat::KeyPress& k) {
    if (!gs.Form2) return;
    EditorWindow& editor = *gs.Form2;
    if (editor.naming() != EditorWindow::Naming::None && !k.ctrl) {
        editor.nameKey(k, actionOf(Screen::Editor, k));
        return;
    }
    switch (actionOf(Screen::Editor, k)) {
        case Action::NewSet: editor.startNaming(EditorWindow::Naming::New); break;
        case Action::Undo: editor.undo(); break;
        case Action::Redo: editor.redo(); break;
        case Action::CloseEditor: editor.exitEditor(); break;
        case Action::TryLevel: editor.tryLevel(); break;
        default: break;
    }
}

// The game window takes the editor's place and plays the shown level as levels.dat holds it, from
// a game's start, without the intro video.
void testGameEntered(ScreenState*) {
    EditorKeeps& k = keeps();
    // Only the first test game finds the title under it; later ones find the last test's end.
    if (!k.titleKept) {
        k.title = screen();
        k.panel = gs.scorePanelBitmap;
        k.level = gs.level;
        k.background = gs.backgroundIndex;
        k.lives = gs.lives;
        std::copy(std::begin(gs.score), std::end(gs.score), k.score);
        k.titleKept = true;
    }
    k.editorLevel = gs.levelData;
    beginGame(gs.editLevel, /*intro=*/false);
    parts().window.show();
}

// The game is over, ended or its level cleared: the frames stop, the game window goes and the
// editor comes back on the level it was trying. Nothing enters the high-score table and the idle
// countdown stays off. The flags already say the editor's: losing the keyboard as the window goes
// pauses nothing.
void testGameLeft(ScreenState*) {
    WindowParts& f = parts();
    f.gameTimer.setEnabled(false);
    // A timed bonus still running would draw on the title picture, or change the next game.
    f.invisibleTimer.setEnabled(false);
    f.ball6Timer.setEnabled(false);
    f.window.hide();
    gs.levelData = keeps().editorLevel;
    if (gs.Form2) gs.Form2->backFromTest();
}

}  // namespace

// The game window is hidden while the editor shows: only the editor's keys and controls act.
constinit const ScreenRules kEditorScreen{
    .screen = Screen::Editor,
    .name = "level editor",
    .flags = ModeFlags{.menuActive = true},
    .ownWindow = true,
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<EditorKeeps>()); },
    .key = editorKey,
    .entered = editorEntered,
    .left = editorLeft,
};

constinit const ScreenRules kTestGameScreen{
    .screen = Screen::TestGame,
    .name = "test game",
    .flags = ModeFlags{},
    .play = true,
    .oneLevel = true,
    .mouseMove = playMouseMove,
    .mouseDown = playMouseDown,
    .mouseUp = playMouseUp,
    .click = playClick,
    .key = playKey,
    .focusLost = playFocusLost,
    .entered = testGameEntered,
    .left = testGameLeft,
};
