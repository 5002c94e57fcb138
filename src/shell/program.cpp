#include "shell/program.h"

#include "platform/app.h"
#include "editor/unit2.h"
#include "frontend/unit3.h"
#include "shell/unit1.h"

namespace {
// Plain pointers, destroyed by destroyWindows: windows must not be torn down by static
// destructors when something calls exit().
TForm1* g_form1 = nullptr;
TForm2* g_form2 = nullptr;
TForm3* g_form3 = nullptr;

template <class T>
void replace(T*& slot, T* made) {
    T* old = slot;
    slot = made;
    delete old;
}
}

bool createWindows() {
    plat::app().title = "Zorblix";
    // Windows of an earlier start (tests start many times) go once the new ones stand.
    replace(g_form1, new TForm1());
    if (!plat::app().terminated()) replace(g_form2, new TForm2());
    if (!plat::app().terminated()) replace(g_form3, new TForm3());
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
