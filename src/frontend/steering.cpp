// Keys and controllers steer by asking the paddle for a place one frame's move away; the paddle's
// own rules (the field's edges, the speed limit) then apply as to the mouse.
#include "frontend/steering.h"

#include <algorithm>
#include <cstdlib>

#include "core/window_parts.h"
#include "platform/app.h"

namespace {

// A held key reaches full pace within a fifth of a second.
constexpr int kRampMs = 200;

}  // namespace

void steerPaddle() {
    const plat::Backend::Steering held = plat::app().backend().steering();
    if (held.lean == 0 || gs.menuActive || gs.demoMode || gs.nameEntryActive) {
        gs.steerFrames = 0;
        return;
    }
    if (gs.steerFrames < 0) return;  // the mouse moved while it was held: the mouse steers
    const int rampFrames = std::max((kRampMs + parts().gameTimer.interval() - 1) / parts().gameTimer.interval(), 1);
    int pace = gs.maxPaddleStep * std::abs(held.lean) / 1000;
    if (held.byKey) {
        gs.steerFrames = std::min(gs.steerFrames + 1, rampFrames);
        pace = gs.maxPaddleStep * gs.steerFrames / rampFrames;
    }
    pace = std::max(pace, 1);
    gs.paddleX = gs.drawnPaddleX + (held.lean < 0 ? -pace : pace);
    gs.askedPaddleX = gs.paddleX;
    gs.paddleAsked = true;
}
