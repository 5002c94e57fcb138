#pragma once
// Timers as the game's windows have them.
#include <cstdint>
#include <functional>

namespace plat {

// A window timer. Enabling a running timer changes nothing; switching it off and on again
// restarts its interval; a late tick is delivered once, never piled up.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return interval_; }
    // Changing the interval of a running timer restarts it.
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    std::function<void()> onTimer;

    // Used by the application's loop.
    std::uint64_t due() const { return due_; }
    void fired(std::uint64_t now);

private:
    int interval_ = 1000;
    bool enabled_ = false;
    std::uint64_t due_ = 0;
};

}  // namespace plat
