#pragma once
// A Wayland window's pictures in shared-memory buffers of the game's own, attached to SDL's
// surface with only the changed rectangles damaged. SDL 2.26 has window surfaces on Wayland only
// through a GL renderer, which uploads, draws and hands over the whole window at every update:
// most of a core under software GL for a ball and a paddle moving.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"

struct SDL_Window;

namespace plat::wl {

// One buffer the compositor does not hold: the game writes into it, then shows it.
struct Buffer {
    std::uint32_t* pixels = nullptr;  // XRGB, red in the high byte
    int width = 0, height = 0;
    int pitch = 0;  // in bytes
    // What this buffer lacks of the picture shown last, in the picture's own coordinates, or all
    // of it (and the black around it) when `whole`.
    bool whole = true;
    std::vector<Rect> stale;
};

class WindowBuffers {
public:
    // For a window of SDL's Wayland driver; none for any other window, or when the compositor
    // has no shared memory to offer (SDL's own surface is used then).
    static std::unique_ptr<WindowBuffers> make(SDL_Window* window);
    ~WindowBuffers();
    WindowBuffers(const WindowBuffers&) = delete;
    WindowBuffers& operator=(const WindowBuffers&) = delete;

    // A buffer of that many pixels to draw the next picture in, or none while the compositor
    // holds every one (the picture's changes are then remembered: see `remember`).
    Buffer* take(int width, int height);
    // The changes `rects` (picture coordinates; `whole`: everything) could not be shown now.
    void remember(const std::vector<Rect>& rects, bool whole);
    // Whether changes wait to be shown (no buffer was free when they came).
    bool owed() const { return owedWhole_ || !owed_.empty(); }
    // Shows `b`, now holding the whole current picture, on the window at `scale` buffer pixels a
    // point; `damage` are the window pixels that changed since the last picture shown
    // (`whole`: all). Every other buffer now lacks `changed` (picture coordinates).
    void show(Buffer& b, const std::vector<Rect>& changed, const std::vector<Rect>& damage, bool whole, int scale);
    // The changes remembered while no buffer was free, to draw and damage with the next ones.
    const std::vector<Rect>& owedRects() const { return owed_; }
    bool owedWhole() const { return owedWhole_; }

    struct Impl;

private:
    explicit WindowBuffers(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::vector<Rect> owed_;
    bool owedWhole_ = false;
};

}  // namespace plat::wl
