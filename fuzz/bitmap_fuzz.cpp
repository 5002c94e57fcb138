// Picture files: whatever a damaged .bmp holds, loading fails cleanly or gives a usable bitmap.
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/zorblix-fuzz-" + std::to_string(getpid()) + ".bmp";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    plat::Bitmap b;
    std::string error;
    if (b.loadFromPath(path, &error)) {
        plat::Bitmap out(64, 64);
        out.draw(-3, -3, b);
        out.stretchDraw(plat::Rect{0, 0, 17, 9}, b);
    } else if (error.empty()) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
