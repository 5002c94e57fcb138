// Sound files: the length of whatever a damaged .wav holds, or a clean refusal.
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/media_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/zorblix-fuzz-" + std::to_string(getpid()) + ".wav";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    if (plat::wavDurationMs(path) < -1) __builtin_trap();
    return 0;
}
