// The table of calls upward, filled in by the game window.
#include "core/system.h"

UpwardCalls& upward() {
    static UpwardCalls calls;
    return calls;
}
