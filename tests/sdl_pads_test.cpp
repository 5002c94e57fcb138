// A controller's stick as steering: rest in the middle, the slowest pace just past it, full at
// the stop; and controller events as the keys the windows understand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "frontend/screens.h"
#include "frontend/settings_screen.h"
#include "harness.h"
#include "platform/sdl_pads.h"
#include "platform/settings_file.h"

namespace {

// Past 8000 the lean climbs evenly from 100 to 1000: 20384 is half way from 8000 to 32767, so it
// gives 100 + 450 = 550. The negative side has one value more, and -32768 gives the same -1000 as
// -32767.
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

// The player's stick: a dead zone of n steps of 1600 (5 as before), a sensitivity that scales the
// lean about 5 and never past the full one.
TEST(Pads, TheDeadZoneAndSensitivityThePlayerSets) {
    struct Case {
        int axis, deadZone, sensitivity, lean;
    };
    const Case cases[] = {
        {8000, 5, 5, 0},        {8001, 5, 5, 100},  {32767, 5, 5, 1000}, {1, 0, 5, 100},
        {-1, 0, 5, -100},       {0, 0, 5, 0},       {16000, 10, 5, 0},   {16001, 10, 5, 100},
        {32767, 10, 5, 1000},   {32767, 5, 1, 200}, {8001, 5, 10, 200},  {20384, 5, 10, 1000},
        {-20384, 5, 10, -1000}, {20384, 5, 5, 550}, {20384, 5, 1, 110},  {20384, 7, 5, 483},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::stickLean(c.axis, c.deadZone, c.sensitivity), c.lean)
            << c.axis << " zone " << c.deadZone << " sensitivity " << c.sensitivity;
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
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, plat::Key::Down},   {SDL_CONTROLLER_BUTTON_Y, plat::Key::PadY},
    };
    for (const Case& c : cases) {
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.button = c.button;
        ASSERT_TRUE(pads.keyOf(ev, k)) << int(c.button);
        EXPECT_EQ(k.key, c.key);
        EXPECT_TRUE(k.pad);
        EXPECT_FALSE(k.stick);
    }
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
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

// One mapping line of SDL_GameControllerDB's format for controller number n, as long as the
// community database's lines are.
std::string mapping(int n) {
    char guid[33];
    std::snprintf(guid, sizeof guid, "03000000%08x000000000000%04x", n, n & 0xffff);
    return std::string(guid) +
           ",Test Pad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,"
           "leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,"
           "righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n";
}

bool knows(int n) {
    SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString(mapping(n).substr(0, 32).c_str());
    char* m = SDL_GameControllerMappingForGUID(guid);
    SDL_free(m);
    return m != nullptr;
}

// The player's mapping file is read by the game, and at most a mebibyte of it: a larger file or
// anything but a regular file is refused at once, in one line, before SDL sees a byte of it, and
// the controllers work on without it.
TEST(PadMappings, OnlyARegularFileOfAtMostAMebibyteReachesSdl) {
    namespace fs = std::filesystem;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    const fs::path dir = fs::temp_directory_path() / ("zorblix-pads-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "gamecontrollerdb.txt";
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* told;  // nullptr: nothing said
        bool read;
    };
    int next = 1;  // each case maps controllers of its own, from this one on
    const Case cases[] = {
        {"a few mappings", [&] { write(mapping(next) + mapping(next + 1)); }, nullptr, true},
        {"none at all", [] {}, nullptr, false},
        {"a file at the limit",
         [&] {
             std::string text;
             for (int n = next; text.size() + mapping(n).size() <= plat::kMaxMappingFile; ++n) text += mapping(n);
             write(text);
         },
         nullptr, true},
        {"a file past the limit",
         [&] {
             std::string text;
             for (int n = next; text.size() <= plat::kMaxMappingFile; ++n) text += mapping(n);
             write(text);
         },
         "too large", false},
        {"a sparse file of 2 GB",
         [&] {
             write(mapping(next));
             fs::resize_file(file, 2'000'000'000);
         },
         "too large", false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file", false},
        {"a directory", [&] { fs::create_directory(file); }, "Is a directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        c.make();
        ::testing::internal::CaptureStderr();
        plat::Pads pads(file.string());
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.told) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(c.told), std::string::npos) << err;
            EXPECT_NE(err.find(file.string()), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        EXPECT_EQ(knows(next), c.read);
        // The controllers work on.
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.button = SDL_CONTROLLER_BUTTON_A;
        plat::KeyPress k;
        EXPECT_TRUE(pads.keyOf(ev, k));
        next += 10000;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A controller plugged in and out, through SDL's virtual joystick: no device needed.
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        pads_ = std::make_unique<plat::Pads>("");
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        keys();  // the controller's arrival
    }
    void TearDown() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        pads_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The keys the events since the last call stand for.
    std::vector<plat::Key> keys() {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        std::vector<plat::Key> out;
        SDL_Event ev;
        plat::KeyPress k;
        while (SDL_PollEvent(&ev))
            if (pads_->keyOf(ev, k)) out.push_back(k.key);
        return out;
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    // A button pressed and let go, handed to the game window as the backend hands it.
    void pressOn(Harness& h, SDL_GameControllerButton b) {
        button(b, true);
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_Event ev;
        plat::KeyPress k;
        while (SDL_PollEvent(&ev))
            if (pads_->keyOf(ev, k)) h.form().keyDown(k);
        h.application().processPending();
        button(b, false);
        keys();
    }

    std::unique_ptr<plat::Pads> pads_;
    // -1 here and null below mean nothing is attached or open; whoever detaches or closes early
    // must set them back.
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPad, TheStickAndDPadSteerButtonsComeAsKeysAndUnpluggingIsSeen) {
    using plat::Key;
    struct Lean {
        Sint16 x;
        int lean;
    };
    for (const Lean l : {Lean{0, 0}, Lean{6000, 0}, Lean{32767, 1000}, Lean{-32768, -1000}, Lean{-20384, -550}}) {
        axis(SDL_CONTROLLER_AXIS_LEFTX, l.x);
        keys();
        EXPECT_EQ(pads_->lean(), l.lean) << l.x;
    }
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    // One press gives one key. The release below gives none, as the next check finds PadA alone.
    EXPECT_EQ(keys(), std::vector<Key>{Key::Right});
    EXPECT_EQ(pads_->lean(), 1000);  // the d-pad at full pace
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keys(), std::vector<Key>{Key::PadA});
    EXPECT_EQ(pads_->lean(), 0);
    button(SDL_CONTROLLER_BUTTON_A, false);
    keys();
    // A push past half way is one step on a menu, however long it is held.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(keys(), std::vector<Key>{Key::Down});
    axis(SDL_CONTROLLER_AXIS_LEFTY, 31000);
    EXPECT_EQ(keys(), std::vector<Key>{});
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Takes the return to the middle out of the queue, so that PadGone is the only key expected
    // after unplugging.
    keys();
    SDL_JoystickClose(joystick_);
    // Keeps TearDown from closing the same joystick twice; the index is reset below for the same
    // reason.
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
    EXPECT_EQ(keys(), std::vector<Key>{Key::PadGone});
    EXPECT_EQ(pads_->lean(), 0);
}

// The settings walked with a controller alone: Y opens them, the d-pad goes down to the music's
// volume and turns it down, B goes back to the title; settings.ini has it.
TEST_F(VirtualPad, TheSettingsWalkedWithTheControllerAlone) {
    Harness h;
    h.startOnMenu(1024, 768);
    pressOn(h, SDL_CONTROLLER_BUTTON_Y);
    ASSERT_EQ(screens().top(), Screen::Settings);
    pressOn(h, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pressOn(h, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pressOn(h, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(settingsView().rows[1].value, "80 %");
    pressOn(h, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(screens().top(), Screen::Title);
    std::ifstream in(h.configDir() / "settings.ini");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(plat::SettingsText::parse(text).get("music_volume"), "80");
}

}  // namespace
