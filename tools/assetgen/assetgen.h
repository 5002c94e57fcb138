#pragma once
// The asset generator's parts: one maker per kind of asset, and the output they write to.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

class TextRenderer;

// One of the three screen modes; pictures are drawn afresh at each mode's own size.
struct Mode {
    int width, height;
    const char* dir;  // directory under graphics/
    // Percentage the large mode is bigger by: 100, 128, 160.
    int scale() const { return 102400 / width; }
    // Reference units (large-mode pixels) to this mode's pixels, the way the game rounds them.
    int px(int ref) const { return ref * 100 / scale(); }
    // The same without rounding, for drawing proportions.
    float k() const { return 100.0f / static_cast<float>(scale()); }
};
inline constexpr std::array<Mode, 3> kModes = {{{1024, 768, "1024x768"}, {800, 600, "800x600"}, {640, 480, "640x480"}}};

// Writes files below one root directory and nowhere else.
class Output {
public:
    explicit Output(std::filesystem::path root);
    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes);
    void writeBmp(const std::string& relative, const Image& img);
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Pictures of one mode, written to graphics/<mode>/.
void makeBackgrounds(Output& out, const Mode& m);
// `masks`, when given, receives <mode>/scorepanel.bmp: the frame in red, dividers in green and the
// logo in blue, the parts of the panel no text may cover.
void makeScorePanel(Output& out, const Mode& m, TextRenderer& text, Output* masks = nullptr);
void makeBricks(Output& out, const Mode& m);
void makeBalls(Output& out, const Mode& m);
void makePaddles(Output& out, const Mode& m);
void makeBonuses(Output& out, const Mode& m);
void makeMissiles(Output& out, const Mode& m);
void makeCursors(Output& out, const Mode& m);
void makeButtons(Output& out, const Mode& m, TextRenderer& text);
void makeTestImage(Output& out, const Mode& m);
void makeFonts(Output& out, const Mode& m, TextRenderer& text);

// Shared pieces the intro video and the icon reuse.
Image renderBrick(int kind, int w, int h);
Image renderBall(int kind, int d);
// Base colour of brick `kind` (0..9).
Rgb brickColour(int kind);
// Shading of ball `kind` drawn as a disc of radius R about (cx, cy); `rim`, when given, gets the
// dark colour its sprite's edge blends toward.
Shader ballShader(int kind, float cx, float cy, float R, Rgb* rim = nullptr);
// Brightness across a polished cylinder seen from the side, t = 0 at the top edge, 1 at the bottom.
float cylinder(float t);
// The bat's metal, its end caps and its energy strip.
inline constexpr Rgb kPaddleSilver{0.74f, 0.77f, 0.84f}, kPaddleRed{0.86f, 0.16f, 0.12f},
    kPaddleGlow{0.35f, 0.85f, 1.0f};
Image renderBackground(int which, int size);
// A word in the big font's style (gold with a dark red outline), black around it.
Image renderGoldText(TextRenderer& text, const std::string& word, float capHeight, float outline);

// The desktop icon: hicolor/<N>x<N>/apps/<id>.png at each size and hicolor/scalable/apps/<id>.svg.
void makeIcons(Output& out);
// The same picture at 64 pixels as icon.bmp, for the game's windows.
void makeWindowIcon(Output& out);

void makeIntroVideo(Output& out, TextRenderer& text);
void makeSounds(Output& out);
void makeMusic(Output& out);
// Builds levels.dat from the sources in `sourceDir`; throws with "file:line: message" on bad input.
void makeLevels(Output& out, const std::filesystem::path& sourceDir);

}  // namespace assetgen
