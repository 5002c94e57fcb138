// Sound files: the length of whatever a damaged .wav holds, or a clean refusal.
#include "fuzz_game.h"
#include "platform/media_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (scratchDir() / "sound.wav").string();
    writeInput(path, data, size);
    if (plat::wavDurationMs(path) < -1) __builtin_trap();
    return 0;
}
