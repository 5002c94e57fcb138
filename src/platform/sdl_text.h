#pragma once
// The text engine of SDL_ttf, with DejaVu Sans Bold and DejaVu Sans unless told otherwise.
#include <memory>

#include "platform/text.h"

namespace plat {

std::unique_ptr<TextEngine> makeTtfText();

}  // namespace plat
