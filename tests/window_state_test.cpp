// The backend's windows as a state machine, walked without a display: every state against every
// event, with what the backend knows as it comes, and what it then does.
#include <gtest/gtest.h>

#include "platform/window_state.h"

namespace {

using plat::WindowEvent;
using plat::WindowFacts;
using plat::WindowState;
using plat::WindowStep;
using S = WindowState;
using E = WindowEvent;

// Facts not named in an initialiser keep their defaults, so each constant singles out at most one;
// a row that needs two at once builds its own WindowFacts.
constexpr WindowFacts kNone{};
constexpr WindowFacts kAway{.playerAway = true};
constexpr WindowFacts kBehind{.inFrontShown = true};
constexpr WindowFacts kHeld{.buttonsHeld = true};

// Only the next state is set, so a row using this also expects none of the actions to be asked
// for.
WindowStep stay(S s) { return WindowStep{s}; }
WindowStep map() { return WindowStep{.next = S::Shown, .map = true, .redraw = true}; }
WindowStep hide() { return WindowStep{.next = S::Hidden, .hide = true}; }

const char* nameOf(S s) {
    switch (s) {
        case S::Hidden: return "hidden";
        case S::Waiting: return "waiting";
        case S::Early: return "early";
        case S::Shown: return "shown";
        case S::Leaving: return "leaving";
        case S::Dimmed: return "dimmed";
    }
    // Reached only by a value outside the cases above; without it such a value would run off the
    // end of the function.
    return "?";
}

TEST(WindowState, EveryStateMeetsEveryEvent) {
    struct Case {
        S from;
        E event;
        WindowFacts facts;
        WindowStep want;
    };
    // Rows are independent, since each supplies its own starting state. Together they trace paths:
    // Shown losing its form with buttons held goes to Leaving with no hide, and ButtonsUp from
    // there gives the hide. They also fix precedence: with a window in front and buttons held at
    // once, Shown goes to Dimmed, not Leaving.
    const Case cases[] = {
        // Its form shows.
        {S::Hidden, E::FormShown, kNone, map()},
        {S::Hidden, E::FormShown, kAway, stay(S::Waiting)},
        {S::Waiting, E::FormShown, kAway, stay(S::Waiting)},
        {S::Waiting, E::FormShown, kNone, map()},
        {S::Early, E::FormShown, kNone, {.next = S::Shown, .redraw = true}},
        {S::Leaving, E::FormShown, kHeld, {.next = S::Shown, .redraw = true}},
        {S::Dimmed, E::FormShown, kNone, {.next = S::Shown, .giveKeyboard = true, .redraw = true}},
        {S::Shown, E::FormShown, kAway, stay(S::Shown)},
        // Its form is hidden.
        {S::Shown, E::FormHidden, kNone, hide()},
        {S::Shown, E::FormHidden, kHeld, stay(S::Leaving)},
        {S::Shown, E::FormHidden, kBehind, {.next = S::Dimmed, .redraw = true}},
        {S::Shown,
         E::FormHidden,
         WindowFacts{.inFrontShown = true, .buttonsHeld = true},
         {.next = S::Dimmed, .redraw = true}},
        {S::Waiting, E::FormHidden, kNone, stay(S::Hidden)},
        {S::Early, E::FormHidden, kNone, stay(S::Early)},
        {S::Leaving, E::FormHidden, kHeld, stay(S::Leaving)},
        {S::Dimmed, E::FormHidden, kNone, stay(S::Dimmed)},
        {S::Hidden, E::FormHidden, kNone, stay(S::Hidden)},
        // The buttons come up.
        {S::Leaving, E::ButtonsUp, kNone, hide()},
        {S::Shown, E::ButtonsUp, kNone, stay(S::Shown)},
        {S::Dimmed, E::ButtonsUp, kNone, stay(S::Dimmed)},
        // The player comes back to the window this one stands in for.
        {S::Waiting, E::PlayerBack, kNone, map()},
        {S::Hidden, E::PlayerBack, kNone, map()},
        {S::Shown, E::PlayerBack, kNone, {.next = S::Shown, .giveKeyboard = true}},
        {S::Dimmed, E::PlayerBack, kNone, stay(S::Dimmed)},
        // The one standing in for it went, and its own form stays hidden.
        {S::Dimmed, E::FrontGone, kNone, hide()},
        {S::Shown, E::FrontGone, kNone, stay(S::Shown)},
        {S::Hidden, E::FrontGone, kNone, stay(S::Hidden)},
    };
    for (const Case& c : cases) {
        // Facts are not in the trace, so the four rows for Shown with FormHidden carry the same
        // label; the values printed below help tell them apart.
        SCOPED_TRACE(::testing::Message() << nameOf(c.from) << ", event " << static_cast<int>(c.event));
        const WindowStep got = plat::windowStep(c.from, c.event, c.facts);
        // Compared as names so that a wrong state is reported as a word.
        EXPECT_EQ(nameOf(got.next), nameOf(c.want.next));
        // Compares the whole step: a hide asked for too early on the way to Leaving would pass the
        // state check above and fail here.
        EXPECT_TRUE(got == c.want) << "map " << got.map << " hide " << got.hide << " keyboard " << got.giveKeyboard
                                   << " redraw " << got.redraw;
    }
}

TEST(WindowState, OnlyAMappedWindowIsOnTheScreen) {
    EXPECT_FALSE(plat::onScreen(S::Hidden));
    EXPECT_FALSE(plat::onScreen(S::Waiting));
    // Leaving and Dimmed count although their form is hidden, because the window is not taken down
    // until ButtonsUp or FrontGone.
    for (const S s : {S::Early, S::Shown, S::Leaving, S::Dimmed}) EXPECT_TRUE(plat::onScreen(s)) << nameOf(s);
}

}  // namespace
