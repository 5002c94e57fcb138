#pragma once
// The headless backend for tests, benchmarks and soak runs.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app.h"

namespace plat {

// The backend for tests, benchmarks and soak runs: no window, no sound card, a virtual clock.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Size desktop) : desktop_(desktop) {}

    std::uint64_t ticks() override { return tick_; }
    double now() override;
    Size desktopSize() override { return desktop_; }
    void messageBox(const std::string& caption, const std::string& text) override;
    void formChanged(Form&) override {}
    void formDestroyed(Form&) override {}
    void present() override {}
    void waitEvents(std::uint64_t until) override;
    std::unique_ptr<MediaDevice> openMedia(DeviceType type, const std::string& path, std::string* error) override;
    void playVideo(MediaDevice& device, Form* form, Rect area) override;
    int refreshRate() override { return rate; }
    // The whole screen and its fill as a test asks them; nothing is shown either way.
    void toggleFullscreen() override { fullscreen = !fullscreen; }
    bool fullscreenNow() const override { return fullscreen; }
    void setFill(bool on) override { fill = on; }
    void setStick(int zone, int sens) override {
        deadZone = zone;
        sensitivity = sens;
    }
    bool fullscreen = false, fill = false;
    int deadZone = 5, sensitivity = 5;
    Steering steering() override { return held; }

    // Moves the virtual clock forward, firing timers and media ends in time order.
    void advance(Application& a, std::uint64_t ms);
    void setTicks(std::uint64_t t) { tick_ = t; }

    std::vector<std::string> messages;  // message boxes shown, in order
    bool videoTakesTime = false;        // when set, a played video advances the clock by its length
    Steering held;                      // what a test leans to steer

    // The steering keys as a player's keyboard: Right (way 1) or Left (-1) goes down or comes up
    // in the game window at `ms` of the virtual clock.
    struct Keys {
        void press(int way, std::uint64_t ms) const;
        void release(int way, std::uint64_t ms) const;
    } keys;
    int rate = 60;  // the display's refresh rate it reports

private:
    Size desktop_;
    std::uint64_t tick_ = 1000;
};

}  // namespace plat
