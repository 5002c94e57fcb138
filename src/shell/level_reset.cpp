// --reset-levels: the shipped levels in place of the player's, with a backup first.
#include "shell/level_reset.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace fs = std::filesystem;

int resetLevels(const std::string& target, const std::string& shipped, std::FILE* out, std::FILE* err) {
    auto refuse = [&](const std::string& why) {
        std::fprintf(err, "zorblix: levels not reset: %s\n", why.c_str());
        return 1;
    };
    std::error_code ec;
    if (!fs::is_regular_file(shipped, ec)) return refuse("the game's own levels are missing (" + shipped + ")");
    const fs::path dir = fs::path(target).parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return refuse("cannot create " + dir.string() + ": " + ec.message());
    }
    std::string error;
    const bool had = fs::exists(target, ec);
    const std::string backup = target + ".bak";
    // Both copies go through a temporary file, so a failure leaves every file as it was; the
    // backup comes first, so the player's levels are never gone without a copy.
    if (had && !plat::copyFileAtomically(target, backup, 0644, &error)) return refuse(error);
    if (!plat::copyFileAtomically(shipped, target, 0644, &error)) return refuse(error);
    if (had) std::fprintf(out, "zorblix: kept your levels as %s\n", backup.c_str());
    std::fprintf(out, "zorblix: copied the game's levels to %s\n", target.c_str());
    return 0;
}
