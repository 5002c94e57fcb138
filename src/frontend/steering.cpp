// Keys and controllers steer by asking the paddle for a place one frame's move away; the paddle's
// own rules (the field's edges, the speed limit) then apply as to the mouse. Keys move it as far as
// they were held, at the player's pace; a stick's lean sets a share of the speed limit.
#include "frontend/steering.h"

#include <algorithm>
#include <cstdlib>

#include "core/settings.h"
#include "core/window_parts.h"
#include "platform/app.h"

void steerPaddle() {
    const plat::Backend::Steering held = plat::app().backend().steering();
    const bool steering = held.byKey ? held.heldMs != 0 || held.lean != 0 : held.lean != 0;
    if (!steering || gs.menuActive || gs.demoMode || gs.nameEntryActive) {
        gs.steerFrames = 0;
        gs.steerRemainder = 0;
        return;
    }
    if (gs.steerFrames < 0) return;  // the mouse moved while it was held: the mouse steers
    gs.steerFrames = 1;
    int move = 0;
    if (held.byKey) {
        // As far as the keys were held since the last frame, at the player's pace for this mode;
        // the thousandths of a pixel left over go with the next frame.
        const long long perSecond = static_cast<long long>(keySpeedPerSecond()) * gs.W / 1024;
        const long long milli = perSecond * held.heldMs + gs.steerRemainder;
        move = static_cast<int>(milli / 1000);
        gs.steerRemainder = static_cast<int>(milli % 1000);
    } else {
        move = gs.maxPaddleStep * held.lean / 1000;
        if (move == 0) move = held.lean < 0 ? -1 : 1;
    }
    move = std::clamp(move, -gs.maxPaddleStep, gs.maxPaddleStep);
    gs.paddleX = gs.drawnPaddleX + move;
    gs.askedPaddleX = gs.paddleX;
    gs.paddleAsked = true;
}
