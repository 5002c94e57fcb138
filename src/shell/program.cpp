// The windows made, run and taken down in the order of the program block.
#include "shell/program.h"

#include "editor/editor_window.h"
#include "frontend/pause_dialog.h"
#include "platform/app.h"
#include "shell/game_window.h"

namespace {
// Plain pointers, destroyed by destroyWindows: windows must not be torn down by static
// destructors when something calls exit().
GameWindow* g_form1 = nullptr;
EditorWindow* g_form2 = nullptr;
PauseDialog* g_form3 = nullptr;

template <class T>
void replace(T*& slot, T* made) {
    T* old = slot;
    slot = made;
    delete old;
}
}  // namespace

bool createWindows() {
    plat::app().title = "Zorblix";
    // Windows of an earlier start (tests start many times) go once the new ones stand.
    replace(g_form1, new GameWindow());
    if (!plat::app().terminated()) replace(g_form2, new EditorWindow());
    if (!plat::app().terminated()) replace(g_form3, new PauseDialog());
    return !plat::app().terminated();
}

int runProgram() {
    if (createWindows()) plat::app().run();
    const int code = plat::app().exitCode();
    destroyWindows();
    return code;
}

void destroyWindows() {
    delete g_form3;
    g_form3 = nullptr;
    delete g_form2;
    g_form2 = nullptr;
    delete g_form1;
    g_form1 = nullptr;
    gs.Form1 = nullptr;
}
