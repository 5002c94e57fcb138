// A whole session in the harness (start-up, title, the editor, the demo, a game with every kind of
// bonus caught) stays under a generous bound of resident memory: a regression of tens of MB, such
// as every picture held twice, shows here. Nothing is timed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bonuses/effects.h"
#include "editor/editor_window.h"
#include "harness.h"

namespace {

// The peak resident memory of this process since the last reset, in MB; -1 where /proc has none.
double peakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// What the tests before this one held at their peak is not this session's.
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

void pressOn(plat::Control& c) {
    plat::Form& win = static_cast<plat::Form&>(*gs.Form2);
    const plat::Rect r = c.formBounds();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    win.mouseMove(x, y);
    win.mouseDown(plat::MouseButton::Left, x, y);
    win.mouseUp(plat::MouseButton::Left, x, y);
    plat::app().processPending();
}

TEST(Footprint, AWholeSessionStaysUnderNinetyMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are not the game's footprint";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are not the game's footprint";
#endif
#endif
    if (!resetPeak() || peakMb() < 0) GTEST_SKIP() << "no peak memory to read here";
    Harness h;
    h.startOnMenu(1280, 1024, 20240623);  // the largest mode, the intro and the start-up test

    h.clickButton(7);  // the level editor, a window of its own with its pictures
    ASSERT_TRUE(gs.Form2->visible());
    pressOn(gs.Form2->nextLevelButton);
    pressOn(gs.Form2->OkayButton);
    ASSERT_FALSE(gs.Form2->visible());

    h.advance(31000);  // left alone, the title starts the demo
    ASSERT_TRUE(gs.demoMode);
    h.advance(20000);
    h.click(400, 400);  // a click ends it
    h.advance(1000);
    ASSERT_FALSE(gs.demoMode);

    h.clickButton(1);  // a game
    h.advance(2000);
    ASSERT_FALSE(gs.menuActive);
    for (int kind = 1; kind <= 24; ++kind) {
        processBonus(kind);  // what catching it does
        h.click(400, 700);   // launch whatever rests on the paddle
        h.advance(3000);
    }

    const double peak = peakMb();
    RecordProperty("peak_mb", std::to_string(peak));
    EXPECT_LT(peak, 90.0) << "the session's peak resident memory, in MB";
}

}  // namespace
