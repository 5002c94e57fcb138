// The steering keys' clock: how long each way was held between two looks.
#include <gtest/gtest.h>

#include <functional>

#include "platform/held_keys.h"

namespace {

TEST(HeldKeys, EachLookGivesTheTimeHeldSinceTheLastRightLessLeft) {
    struct Case {
        const char* what;
        std::function<void(plat::HeldKeys&)> play;  // from a look at 1000
        int atTwoThousand;                          // what the look at 2000 gives
    };
    const Case cases[] = {
        {"nothing", [](plat::HeldKeys&) {}, 0},
        {"a tap between looks", [](plat::HeldKeys& k) { k.press(1, 1100), k.release(1, 1170); }, 70},
        {"held through the look", [](plat::HeldKeys& k) { k.press(1, 1900); }, 100},
        {"left", [](plat::HeldKeys& k) { k.press(-1, 1500), k.release(-1, 1800); }, -300},
        {"both ways at once cancel", [](plat::HeldKeys& k) { k.press(-1, 1500), k.press(1, 1500); }, 0},
        {"Left and A held together count once",
         [](plat::HeldKeys& k) { k.press(-1, 1200), k.press(-1, 1300), k.release(-1, 1400), k.release(-1, 1500); },
         -300},
        {"a release with no press", [](plat::HeldKeys& k) { k.release(1, 1500); }, 0},
        {"every key up when the keyboard goes",
         [](plat::HeldKeys& k) { k.press(1, 1000), k.press(-1, 1500), k.releaseAll(1600); }, 500},
        {"a press dated before the last look counts from it", [](plat::HeldKeys& k) { k.press(1, 900); }, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::HeldKeys keys;
        EXPECT_EQ(keys.take(1000), 0);
        c.play(keys);
        EXPECT_EQ(keys.take(2000), c.atTwoThousand);
    }
    // A look long after the last counts at most a second of it.
    plat::HeldKeys keys;
    keys.take(1000);
    keys.press(1, 1000);
    EXPECT_EQ(keys.take(60000), 1000);
    EXPECT_EQ(keys.take(60050), 50);
    EXPECT_TRUE(keys.active());
    keys.release(1, 60050);
    EXPECT_FALSE(keys.active());
}

}  // namespace
