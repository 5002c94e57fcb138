// The installed text engine.
#include "platform/text.h"

namespace plat {

namespace {
TextEngine* g_engine = nullptr;
}  // namespace

TextEngine* setTextEngine(TextEngine* engine) {
    TextEngine* was = g_engine;
    g_engine = engine;
    return was;
}

TextEngine* textEngine() { return g_engine; }

}  // namespace plat
