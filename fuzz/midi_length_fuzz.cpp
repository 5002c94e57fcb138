// Tunes: the length of whatever a damaged .mid holds, and whether the game would loop it.
#include "fuzz_game.h"
#include "platform/media_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int ms = plat::midiDurationMsFromBytes(data, size);
    // A length is either refused or a real one; anything else is a parser fault.
    if (ms < -1) __builtin_trap();
    static const std::string path = (scratchDir() / "tune.mid").string();
    writeInput(path, data, size);
    std::string why;
    const int loop = plat::loopableTuneMs(path, &why);
    // A tune the game loops is one with that same length, long enough; a refusal says why.
    if (loop >= 0 && (loop != ms || loop < plat::kShortestTuneMs)) __builtin_trap();
    if (loop < 0 && why.empty()) __builtin_trap();
    return 0;
}
