// A controller's stick as steering: rest in the middle, the slowest pace just past it, full at
// the stop; and controller events as the keys the windows understand.
#include <gtest/gtest.h>

#include "platform/sdl_pads.h"

namespace {

TEST(Pads, TheStickLeansFromItsDeadZoneToItsStop) {
    struct Case {
        int axis, lean;
    };
    const Case cases[] = {
        {0, 0},       {8000, 0},     {-8000, 0},      {8001, 100},     {-8001, -100},
        {20384, 550}, {32767, 1000}, {-32768, -1000}, {-32767, -1000},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::stickLean(c.axis), c.lean) << c.axis;
}

TEST(Pads, ButtonsAndPushesComeAsKeysAndAnUnknownControllerAsNothing) {
    plat::Pads pads("");
    plat::KeyPress k;
    SDL_Event ev{};
    struct Case {
        Uint8 button;
        plat::Key key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, plat::Key::PadA},           {SDL_CONTROLLER_BUTTON_B, plat::Key::PadB},
        {SDL_CONTROLLER_BUTTON_X, plat::Key::PadX},           {SDL_CONTROLLER_BUTTON_START, plat::Key::PadStart},
        {SDL_CONTROLLER_BUTTON_BACK, plat::Key::PadBack},     {SDL_CONTROLLER_BUTTON_DPAD_LEFT, plat::Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, plat::Key::Right}, {SDL_CONTROLLER_BUTTON_DPAD_UP, plat::Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, plat::Key::Down},
    };
    for (const Case& c : cases) {
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.button = c.button;
        ASSERT_TRUE(pads.keyOf(ev, k)) << int(c.button);
        EXPECT_EQ(k.key, c.key);
        EXPECT_TRUE(k.pad);
        EXPECT_FALSE(k.stick);
    }
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    EXPECT_FALSE(pads.keyOf(ev, k));
    // Sticks and removals of controllers never opened here mean nothing.
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.which = 12345;
    ev.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    ev.caxis.value = 30000;
    EXPECT_FALSE(pads.keyOf(ev, k));
    ev.type = SDL_CONTROLLERDEVICEREMOVED;
    ev.cdevice.which = 12345;
    EXPECT_FALSE(pads.keyOf(ev, k));
    EXPECT_EQ(pads.lean(), 0);
}

}  // namespace
