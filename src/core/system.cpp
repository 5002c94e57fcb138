#include "core/system.h"

UpwardCalls& upward() {
    static UpwardCalls calls;
    return calls;
}
