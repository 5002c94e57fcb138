#pragma once
// Key presses as the backend reports them, for tests that type at a screen.
#include "platform/forms.h"

namespace keypress {

inline plat::KeyPress key(plat::Key k) { return plat::KeyPress{k, 0, false}; }
inline plat::KeyPress chr(char c, bool ctrl = false) { return plat::KeyPress{plat::Key::Character, c, ctrl}; }
// The same key from a game controller's buttons.
inline plat::KeyPress pad(plat::Key k) {
    plat::KeyPress p = key(k);
    p.pad = true;
    return p;
}

}  // namespace keypress
