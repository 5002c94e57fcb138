// Keys and controllers steer by asking the paddle for a place one frame's move away; the paddle's
// own rules (the field's edges, the speed limit) then apply as to the mouse. Keys move it as far as
// they were held, at the player's pace; a stick's lean sets a share of the speed limit.
#include "frontend/steering.h"

#include <algorithm>
#include <cstdlib>

#include "core/run_record.h"
#include "core/settings.h"
#include "core/window_parts.h"
#include "frontend/keys.h"
#include "frontend/screens.h"
#include "platform/app.h"
#include "playfield/paddle.h"

namespace {

// What steers beside the mouse now: the steering keys (with the time they were held since the
// last look, right less left), or else a controller's lean (-1000..1000).
struct Held {
    int lean = 0;
    bool byKey = false;
    int heldMs = 0;
};

Held fromKeysAndPads() {
    plat::HeldKeys& keys = screens().steeringKeys();
    const std::uint64_t now = plat::app().ticks();
    // A key whose release never came (the keyboard went to another program) is up now.
    if (keys.way() != 0 && !steeringKeyDown()) keys.releaseAll(now);
    if (keys.active()) return Held{keys.way() * 1000, true, keys.take(now)};
    return Held{plat::app().backend().steering().lean, false, 0};
}

// A played-back frame steers as its recorded one did; a recorded frame notes what steered it.
Held heldNow() {
    if (run::Playback* p = run::playback()) {
        const run::Event* e = p->pull(run::Kind::Steer);
        return e ? Held{e->a, e->b != 0, e->c} : Held{};
    }
    const Held h = fromKeysAndPads();
    if (h.lean != 0 || h.heldMs != 0 || h.byKey)
        run::recorder().note(run::Kind::Steer, h.lean, h.byKey ? 1 : 0, h.heldMs);
    return h;
}

}  // namespace

void steerPaddle() {
    const Held held = heldNow();
    const bool steering = held.byKey ? held.heldMs != 0 || held.lean != 0 : held.lean != 0;
    if (!steering || !screens().play()) {
        gs.steerFrames = 0;
        screens().steerRemainder() = 0;
        return;
    }
    if (gs.steerFrames < 0) return;  // the mouse moved while it was held: the mouse steers
    gs.steerFrames = 1;
    int move = 0;
    if (held.byKey) {
        // As far as the keys were held since the last frame, at the player's pace for this mode;
        // the thousandths of a pixel left over go with the next frame.
        const long long perSecond = static_cast<long long>(keySpeedPerSecond()) * gs.W / 1024;
        const long long milli = perSecond * held.heldMs + screens().steerRemainder();
        move = static_cast<int>(milli / 1000);
        screens().steerRemainder() = static_cast<int>(milli % 1000);
    } else {
        move = gs.maxPaddleStep * held.lean / 1000;
        if (move == 0) move = held.lean < 0 ? -1 : 1;
    }
    gs.paddleX = paddleNext(gs.drawnPaddleX + move, gs.drawnPaddleX,
                            gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width());
    gs.askedPaddleX = gs.paddleX;
    gs.paddleAsked = true;
}
