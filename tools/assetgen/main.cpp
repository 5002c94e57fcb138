// Build-time generator of every picture, sound, tune, video and level file the game loads.
// Usage: zorblix-assetgen [--levels DIR] [--font FILE] [--icons DIR] [--masks DIR] OUTPUT_DIR
#include <SDL2/SDL_ttf.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "assetgen.h"
#include "text.h"

#ifndef ZORBLIX_LEVEL_SOURCES
// Reads the command line, then runs each asset maker in turn, each handing its bytes to an Output
// that files them below one root directory. Levels come first, then the per-mode pictures and the
// intro video, which share one text renderer, then sounds, music and icons. Masks and desktop
// icons get Outputs of their own, and only when their directories are named. Any standard
// exception ends the run with status 1, leaving files already written in place.
#define ZORBLIX_LEVEL_SOURCES "data/levels"
#endif
#ifndef ZORBLIX_FONT
#define ZORBLIX_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace assetgen {

Output::Output(std::filesystem::path root) : root_(std::move(root)) {}

void Output::write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path rel(relative);
    // The test is on the raw text, so a name such as "a..b" is refused as well as a real parent
    // step.
    if (rel.is_absolute() || relative.find("..") != std::string::npos)
        throw std::logic_error("refusing to write outside the output directory: " + relative);
    std::filesystem::path target = root_ / rel;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream f(target, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a disk that fills up at the last moment still shows in the
    // stream state tested next.
    f.close();
    if (!f) throw std::runtime_error("cannot write " + target.string());
}

void Output::writeBmp(const std::string& relative, const Image& img) { write(relative, encodeBmp(img)); }

}  // namespace assetgen

int main(int argc, char** argv) {
    std::string levels = ZORBLIX_LEVEL_SOURCES, font = ZORBLIX_FONT, iconDir, maskDir, outDir;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, matches none of the branches and ends in the
        // usage message; so does a second output directory.
        if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) levels = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) font = argv[++i];
        else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) iconDir = argv[++i];
        else if (std::strcmp(argv[i], "--masks") == 0 && i + 1 < argc) maskDir = argv[++i];
        else if (argv[i][0] != '-' && outDir.empty()) outDir = argv[i];
        else {
            std::cerr << "usage: " << argv[0]
                      << " [--levels DIR] [--font FILE] [--icons DIR] [--masks DIR] OUTPUT_DIR\n";
            return 2;
        }
    }
    if (outDir.empty()) {
        std::cerr << "usage: " << argv[0] << " [--levels DIR] [--font FILE] [--icons DIR] [--masks DIR] OUTPUT_DIR\n";
        return 2;
    }
    int status = 0;
    try {
        using namespace assetgen;
        Output out(outDir);
        // The panel's masks are for tests and are kept out of the game's data.
        std::optional<Output> masks;
        if (!maskDir.empty()) masks.emplace(maskDir);
        // Levels first: a broken level source is the likeliest failure and should show at once.
        makeLevels(out, levels);
        {
            // The block ends the renderer's life before TTF_Quit runs below, on the normal path
            // and when a maker throws.
            TextRenderer text(font);
            for (const Mode& m : kModes) {
                makeBackgrounds(out, m);
                makeScorePanel(out, m, text, masks ? &*masks : nullptr);
                makeBricks(out, m);
                makeBalls(out, m);
                makePaddles(out, m);
                makeBonuses(out, m);
                makeMissiles(out, m);
                makeCursors(out, m);
                makeButtons(out, m, text);
                makeTestImage(out, m);
                makeFonts(out, m, text);
            }
            makeIntroVideo(out, text);
        }
        makeSounds(out);
        makeMusic(out);
        makeWindowIcon(out);
        // The desktop's icons are installed apart from the game's data.
        if (!iconDir.empty()) {
            Output icons(iconDir);
            makeIcons(icons);
        }
    } catch (const std::exception& e) {
        std::cerr << "zorblix-assetgen: " << e.what() << "\n";
        status = 1;
    }
    // Reached after failure too; a run that stopped at the levels may never have started SDL_ttf,
    // hence the test.
    if (TTF_WasInit()) TTF_Quit();
    return status;
}
