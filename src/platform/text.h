#pragma once
// Text in the dialogs' fonts, drawn by whichever engine the program has installed: the SDL
// backend's (SDL_ttf) in the game, the same one for the tests. With none, text measures 0 x 0 and
// draws nothing. The controls (widgets.h) and the screens draw text only through here.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace plat {

enum class Face { Bold, Regular };

// What a line of text covers: an alpha value (0..255) for each pixel of its line box.
struct TextMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    // Width of the text and height of its line box at `px` pixels; 0 x 0 without the font.
    virtual Size measure(const std::string& text, int px, Face face) = 0;
    // The text set at `px` pixels; empty without the font.
    virtual TextMask render(const std::string& text, int px, Face face) = 0;
    // The font file of a face; its open sizes close.
    virtual void setFontPath(const std::string& path, Face face) = 0;
};

// Installs the engine text goes through (not owned: its owner keeps it until another is installed
// or none) and returns the one it replaces.
TextEngine* setTextEngine(TextEngine* engine);
TextEngine* textEngine();

}  // namespace plat
