// The windows' states and their moves.
#include "platform/window_state.h"

namespace plat {

WindowStep windowStep(WindowState now, WindowEvent event, const WindowFacts& facts) {
    using S = WindowState;
    WindowStep step{now};
    auto to = [&step](S s) -> WindowStep& {
        step.next = s;
        return step;
    };
    switch (event) {
        case WindowEvent::FormShown:
            switch (now) {
                case S::Early:
                case S::Leaving:  // shown again before it went
                    to(S::Shown).redraw = true;
                    break;
                case S::Dimmed:  // back from the window that stood in for it
                    to(S::Shown).redraw = true;
                    step.giveKeyboard = true;
                    break;
                case S::Hidden:
                case S::Waiting:
                    // One in front of a window the player left waits for them: it is neither
                    // raised nor given the keyboard meanwhile.
                    if (facts.playerAway) {
                        to(S::Waiting);
                    } else {
                        to(S::Shown).map = true;
                        step.redraw = true;
                    }
                    break;
                case S::Shown: break;
            }
            break;
        case WindowEvent::FormHidden:
            if (now == S::Waiting) {
                to(S::Hidden);
            } else if (now == S::Shown) {
                // Behind a window in front of it, it stays in sight. A button still held over
                // it (a right press opens the pause dialog) would have its release go nowhere once
                // it is gone, and SDL would then ignore the next press of that button.
                if (facts.inFrontShown) to(S::Dimmed).redraw = true;
                else if (facts.buttonsHeld) to(S::Leaving);
                else to(S::Hidden).hide = true;
            }
            break;
        case WindowEvent::ButtonsUp:
            if (now == S::Leaving) to(S::Hidden).hide = true;
            break;
        case WindowEvent::PlayerBack:
            if (now == S::Shown) {
                step.giveKeyboard = true;
            } else if (now == S::Hidden || now == S::Waiting) {
                to(S::Shown).map = true;
                step.redraw = true;
            }
            break;
        case WindowEvent::FrontGone:
            if (now == S::Dimmed) to(S::Hidden).hide = true;
            break;
    }
    return step;
}

}  // namespace plat
