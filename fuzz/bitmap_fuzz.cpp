// Picture files: whatever a damaged .bmp holds, loading fails cleanly or gives a usable bitmap.
#include "fuzz_game.h"
#include "platform/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (scratchDir() / "picture.bmp").string();
    writeInput(path, data, size);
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
