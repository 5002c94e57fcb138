// Steering keys' held time, between two looks.
#include "platform/held_keys.h"

#include <algorithm>

namespace plat {

void HeldKeys::press(int way, std::uint64_t ms) {
    const int s = slot(way);
    if (down_[s]++ == 0) since_[s] = std::max(ms, lastTake_);
}

void HeldKeys::release(int way, std::uint64_t ms) {
    const int s = slot(way);
    if (down_[s] == 0) return;
    if (--down_[s] == 0) held_[s] += ms > since_[s] ? ms - since_[s] : 0;
}

void HeldKeys::releaseAll(std::uint64_t ms) {
    for (const int way : {-1, 1})
        while (down_[slot(way)] > 0) release(way, ms);
}

int HeldKeys::take(std::uint64_t now) {
    for (int s = 0; s < 2; ++s)
        if (down_[s] > 0) {
            held_[s] += now > since_[s] ? now - since_[s] : 0;
            since_[s] = now;
        }
    // A look long after the last one (steering resumed after the title) counts at most a second.
    const auto cap = [](std::uint64_t v) { return static_cast<int>(std::min<std::uint64_t>(v, 1000)); };
    const int net = cap(held_[1]) - cap(held_[0]);
    held_[0] = held_[1] = 0;
    lastTake_ = now;
    return net;
}

}  // namespace plat
