// The player's controller mapping file as the game hands it to SDL: whatever it holds, SDL takes
// at most one mapping a line, and a file past the size the game reads never reaches SDL at all.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "fuzz_game.h"
#include "platform/sdl_pads.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (scratchDir() / "gamecontrollerdb.txt").string();
    // SDL keeps every mapping it is given until the subsystem ends, which then starts again with
    // its own few hundred: a fresh start now and then keeps the list short, and runs fast.
    static int runs = 0;
    if (runs++ % 500 == 0) {
        if (runs > 1) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) __builtin_trap();
    }
    writeInput(path, data, size);
    // A first byte of 0xFF makes the file a sparse one just past the limit, the input at its start.
    const bool tooLarge = size > 0 && data[0] == 0xFF;
    if (tooLarge) check(::truncate(path.c_str(), static_cast<off_t>(plat::kMaxMappingFile + 1)) == 0);
    const int before = SDL_GameControllerNumMappings();
    std::string why;
    const int added = plat::addMappingFile(path, &why);
    const int after = SDL_GameControllerNumMappings();
    if (tooLarge) {
        check(added == -1 && !why.empty() && after == before);
    } else {
        const auto lines = std::count(data, data + size, '\n') + std::count(data, data + size, '\r') + 1;
        check(added >= 0 || !why.empty());
        check(added <= lines && after - before <= lines);
    }
    return 0;
}
