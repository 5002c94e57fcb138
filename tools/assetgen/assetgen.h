#pragma once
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
void makeScorePanel(Output& out, const Mode& m, TextRenderer& text);
void makeBricks(Output& out, const Mode& m);
void makeBalls(Output& out, const Mode& m);
void makePaddles(Output& out, const Mode& m);
void makeBonuses(Output& out, const Mode& m, TextRenderer& text);
void makeMissiles(Output& out, const Mode& m);
void makeCursors(Output& out, const Mode& m);
void makeButtons(Output& out, const Mode& m, TextRenderer& text);
void makeTestImage(Output& out, const Mode& m);
void makeFonts(Output& out, const Mode& m, TextRenderer& text);

// Shared pieces the intro video reuses.
Image renderBrick(int kind, int w, int h);
Image renderBall(int kind, int d);
Image renderBackground(int which, int size);
// A word in the big font's style (gold with a dark red outline), black around it.
Image renderGoldText(TextRenderer& text, const std::string& word, float capHeight, float outline);

void makeIntroVideo(Output& out, TextRenderer& text);
void makeSounds(Output& out);
void makeMusic(Output& out);
// Builds levels.dat from the sources in `sourceDir`; throws with "file:line: message" on bad input.
void makeLevels(Output& out, const std::filesystem::path& sourceDir);

}  // namespace assetgen
