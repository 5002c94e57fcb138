// The keyboard in each window, and the pause on losing the keyboard.
#include "frontend/keys.h"

#include "core/window_parts.h"
#include "editor/editor_window.h"
#include "frontend/help.h"
#include "frontend/name_entry.h"
#include "frontend/pause_dialog.h"
#include "frontend/title.h"
#include "platform/app.h"

namespace {

bool inPlay() { return !gs.menuActive && !gs.demoMode && !gs.nameEntryActive; }

bool isQuit(const plat::KeyPress& k) { return k.ctrl && k.key == plat::Key::Character && k.character == 'Q'; }

}  // namespace

void quitGame() {
    if (gs.nameEntryActive) finishNameEntryNow();
    plat::app().terminate(0);
}

void gameWindowKey(const plat::KeyPress& k) {
    using plat::Key;
    if (helpTakesKey(k)) return;
    if (isQuit(k)) {
        quitGame();
        return;
    }
    if (k.ctrl) return;
    if (gs.nameEntryActive) {
        typeKey(k);
    } else if (gs.menuActive) {
        if (nameKeyOverflow(k)) return;
        if (k.key == Key::Character && (k.character == 'S' || k.character == 'M')) switchByKey(k.character == 'S');
        else if (k.key == Key::F1) openHelp();
    } else if (inPlay()) {
        if (k.key == Key::Escape || (k.key == Key::Character && k.character == 'P')) openPauseDialog();
        else if (k.key == Key::Space) mouseClick();
    }
}

void pauseDialogKey(const plat::KeyPress& k) {
    using plat::Key;
    if (isQuit(k)) {
        quitGame();
        return;
    }
    if (k.ctrl || !gs.Form3) return;
    if (k.key == Key::Return || k.key == Key::Space || k.key == Key::Escape) gs.Form3->Button1Click();
    else if (k.key == Key::Character && k.character == 'E') gs.Form3->Button2Click();
    else if (k.key == Key::F1) openHelpFromPause();
}

void editorKey(const plat::KeyPress& k) {
    using plat::Key;
    if (isQuit(k)) {
        quitGame();
        return;
    }
    if (!gs.Form2) return;
    EditorWindow& editor = *gs.Form2;
    if (k.ctrl) {
        if (k.key != Key::Character) return;
        if (k.character == 'Z' && !k.shift) editor.undo();
        else if (k.character == 'Z' || k.character == 'Y') editor.redo();
    } else if (k.key == Key::Escape) {
        editor.exitEditor();
    } else if (k.key == Key::F5) {
        editor.tryLevel();
    }
}

void gameWindowFocus(bool focused) {
    // Exactly what a right press does; the dialog's own checks keep it out of the menu, the demo
    // and a dialog already open.
    if (!focused && gs.Form1) openPauseDialog(true);
}

bool pointerConfined() { return gs.Form1 && parts().gameTimer.enabled() && inPlay(); }
