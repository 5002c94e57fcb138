// Timers: interval, enabled, and ticks that never pile up.
#include "platform/timer.h"

#include "platform/host.h"

namespace plat {

Timer::Timer() {
    if (Host* h = host()) h->add(this);
}

Timer::~Timer() {
    if (Host* h = host()) h->remove(this);
}

void Timer::setInterval(int ms) {
    if (ms < 1) ms = 1;
    interval_ = ms;
    if (enabled_) due_ = host()->ticks() + static_cast<std::uint64_t>(interval_);
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) due_ = host()->ticks() + static_cast<std::uint64_t>(interval_);
}

void Timer::fired(std::uint64_t now) {
    // A late tick is delivered once; missed beats are skipped rather than piled up.
    due_ += static_cast<std::uint64_t>(interval_);
    if (due_ <= now) due_ = now + static_cast<std::uint64_t>(interval_);
}

}  // namespace plat
