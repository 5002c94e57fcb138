#include "shell/program.h"

#include <memory>

#include "platform/app.h"
#include "editor/unit2.h"
#include "frontend/unit3.h"
#include "shell/unit1.h"

namespace {
std::unique_ptr<TForm1> g_form1;
std::unique_ptr<TForm2> g_form2;
std::unique_ptr<TForm3> g_form3;
}

bool createWindows() {
    plat::app().title = "Zorblix";
    g_form1 = std::make_unique<TForm1>();
    if (!plat::app().terminated()) g_form2 = std::make_unique<TForm2>();
    if (!plat::app().terminated()) g_form3 = std::make_unique<TForm3>();
    return !plat::app().terminated();
}

int runProgram() {
    if (createWindows()) plat::app().run();
    const int code = plat::app().exitCode();
    destroyWindows();
    return code;
}

void destroyWindows() {
    g_form3.reset();
    g_form2.reset();
    g_form1.reset();
    gs.Form1 = nullptr;
}
