// Where the game window's parts are published for the floors below it.
#include "core/window_parts.h"

namespace {
WindowParts* g_parts = nullptr;
}

WindowParts& parts() { return *g_parts; }

void publishParts(WindowParts* p) { g_parts = p; }

void withdrawParts(const WindowParts* p) {
    if (g_parts == p) g_parts = nullptr;
}
