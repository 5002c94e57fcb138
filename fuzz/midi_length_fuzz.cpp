#include <cstddef>
#include <cstdint>

#include "platform/media_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int ms = plat::midiDurationMsFromBytes(data, size);
    // A length is either refused or a real one; anything else is a parser fault.
    if (ms < -1) __builtin_trap();
    return 0;
}
