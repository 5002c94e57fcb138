// Timers: interval, enabled, and ticks that never pile up.
#include "platform/timer.h"

#include "platform/app.h"

namespace plat {

Timer::Timer() {
    if (hasApp()) app().add(this);
}

Timer::~Timer() {
    if (hasApp()) app().remove(this);
}

void Timer::setInterval(int ms) {
    if (ms < 1) ms = 1;
    interval_ = ms;
    if (enabled_) due_ = app().ticks() + static_cast<std::uint64_t>(interval_);
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) due_ = app().ticks() + static_cast<std::uint64_t>(interval_);
}

void Timer::fired(std::uint64_t now) {
    // A late tick is delivered once; missed beats are skipped rather than piled up.
    due_ += static_cast<std::uint64_t>(interval_);
    if (due_ <= now) due_ = now + static_cast<std::uint64_t>(interval_);
}

}  // namespace plat
