#pragma once
// How long the steering keys were held between two looks, so that a tap moves the paddle for its
// length wherever it falls between two frames.
#include <cstdint>

namespace plat {

class HeldKeys {
public:
    // A key of one way (-1 left, +1 right) goes down or comes up at `ms`; several keys of one way
    // (Left and A) hold it together.
    void press(int way, std::uint64_t ms);
    void release(int way, std::uint64_t ms);
    // Every key up at once (the window lost the keyboard).
    void releaseAll(std::uint64_t ms);
    // The time held right less the time held left since the last look, in milliseconds.
    int take(std::uint64_t now);
    // Whether a key is down, or a tap since the last look has yet to be taken.
    bool active() const { return down_[0] > 0 || down_[1] > 0 || held_[0] > 0 || held_[1] > 0; }
    // The way the keys go now (-1, 0 or +1: both ways held cancel).
    int way() const { return (down_[1] > 0 ? 1 : 0) - (down_[0] > 0 ? 1 : 0); }

private:
    static int slot(int way) { return way < 0 ? 0 : 1; }
    int down_[2] = {0, 0};
    std::uint64_t since_[2] = {0, 0};  // when a way went down, or was last looked at since
    std::uint64_t held_[2] = {0, 0};
    std::uint64_t lastTake_ = 0;
};

}  // namespace plat
