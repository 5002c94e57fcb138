// Intro videos: whatever a damaged .avi holds, the look the game takes before FFmpeg may see it
// gives a reason or lets it through, and the game's own ZMBV reader decodes every picture it has
// within the limits, or stops. FFmpeg itself is left out: it is loaded with dlopen, so nothing of
// it is instrumented to guide the fuzzer, and it is fuzzed on its own elsewhere; its probing
// would spend most of each run's time there.
#include "fuzz_game.h"
#include "platform/video_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (scratchDir() / "intro.avi").string();
    writeInput(path, data, size);
    std::string why;
    const bool fit = plat::videoFileFit(path, &why);
    if (!fit && why.empty()) __builtin_trap();  // a refusal must say why
    std::string error;
    auto reader = plat::openZmbvReader(path, &error);
    if (!reader) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // The guard and the reader agree, and the reader holds to the limits.
    if (!fit) __builtin_trap();
    const int w = reader->width(), h = reader->height();
    if (w < 1 || h < 1 || w > plat::kMaxVideoSide || h > plat::kMaxVideoSide ||
        static_cast<long long>(w) * h > plat::kMaxVideoPixels)
        __builtin_trap();
    // Small pictures at their own size (a plain copy), every one also scaled (the bilinear path).
    std::vector<std::uint32_t> px;
    double ms = 0, last = -1;
    std::size_t pictures = 0;
    const bool own = static_cast<long long>(w) * h <= 64 * 64;
    while (reader->next(px, own && pictures % 2 ? w : 37, own && pictures % 2 ? h : 23, &ms)) {
        // Every picture but a dropped one has a chunk of at least its 8-byte header.
        if (++pictures > size / 8 + 1 || ms < last) __builtin_trap();
        last = ms;
    }
    return 0;
}
