// The keyboard in each window, and the pause on losing the keyboard.
#include "frontend/keys.h"

#include "core/window_parts.h"
#include "editor/editor_window.h"
#include "frontend/cursor.h"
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

namespace {

// The hand on the title menu, moved by keys or a controller: only then does a key press it.
void stepHand(int step) {
    stepMenuHand(step);
    gs.handByKeys = true;
}

void pressHand() {
    if (!handOnButton()) return;
    gs.leftPressedAt = plat::app().backend().ticks();
    mouseClick();
}

// A controller in the name entry picks glyphs as the mouse does; the keyboard types them.
void nameEntryKey(const plat::KeyPress& k) {
    using plat::Key;
    plat::KeyPress as = k;
    switch (k.key) {
        case Key::Left: stepGlyph(-1); return;
        case Key::Right: stepGlyph(1); return;
        case Key::PadA:
            gs.leftPressedAt = plat::app().backend().ticks();
            mouseClick();
            return;
        case Key::PadB: as.key = Key::Backspace; break;
        case Key::PadStart: as.key = Key::Return; break;
        default: break;
    }
    typeKey(as);
}

}  // namespace

void gameWindowKey(const plat::KeyPress& k) {
    using plat::Key;
    if (k.key == Key::PadGone) {
        // Nobody steers once the controller is out: the game waits, the dialog in front.
        if (inPlay() && !helpShown()) openPauseDialog();
        return;
    }
    if (helpTakesKey(k)) return;
    if (isQuit(k)) {
        quitGame();
        return;
    }
    if (k.ctrl) return;
    if (gs.nameEntryActive) {
        nameEntryKey(k);
    } else if (gs.menuActive) {
        if (nameKeyOverflow(k)) return;
        if (k.key == Key::Character && (k.character == 'S' || k.character == 'M')) switchByKey(k.character == 'S');
        else if (k.key == Key::F1 || k.key == Key::PadBack) openHelp();
        else if (k.key == Key::Left || k.key == Key::Up) stepHand(-1);
        else if (k.key == Key::Right || k.key == Key::Down) stepHand(1);
        else if (k.key == Key::PadA || ((k.key == Key::Return || k.key == Key::Space) && gs.handByKeys)) pressHand();
    } else if (gs.demoMode) {
        if (k.key == Key::PadA || k.key == Key::PadStart || k.key == Key::PadB) mouseClick();  // as a click ends it
    } else if (inPlay()) {
        const bool pause = k.key == Key::Escape || k.key == Key::PadStart || k.key == Key::PadB ||
                           (k.key == Key::Character && k.character == 'P');
        if (pause) {
            openPauseDialog();
        } else if (k.key == Key::PadBack) {
            openPauseDialog();
            openHelpFromPause();
        } else if (k.key == Key::Space || k.key == Key::PadA || (k.key == Key::Up && !k.pad)) {
            mouseClick();
        }
    }
}

void pauseDialogKey(const plat::KeyPress& k) {
    using plat::Key;
    if (isQuit(k)) {
        quitGame();
        return;
    }
    if (k.ctrl || !gs.Form3) return;
    if (k.key == Key::Return || k.key == Key::Space || k.key == Key::Escape || k.key == Key::PadA ||
        k.key == Key::PadB || k.key == Key::PadStart)
        gs.Form3->Button1Click();
    else if ((k.key == Key::Character && k.character == 'E') || k.key == Key::PadX) gs.Form3->Button2Click();
    else if (k.key == Key::F1 || k.key == Key::PadBack) openHelpFromPause();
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
