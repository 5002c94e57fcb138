// --reset-levels: the shipped levels in place of the player's, with a backup first.
#include "shell/level_reset.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include "core/level_sets.h"
#include "platform/files.h"
#include "platform/level_sets.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Where the player's levels go: the first of <file>.bak, <file>.bak.1, … that is free or already
// holds these very bytes. Every earlier backup stays as it is. A name is trusted to be a kept copy
// only when it is a plain file of its own: a link (or a second name of the file itself) holds the
// player's bytes only until the reset replaces them, or until someone changes what it points to.
std::optional<std::string> backupFor(const std::string& file, bool* alreadyThere) {
    struct stat own {};
    if (::stat(file.c_str(), &own) != 0) return std::nullopt;
    for (int n = 0; n <= plat::kMaxLevelBackups; ++n) {
        const std::string name = file + ".bak" + (n == 0 ? "" : "." + std::to_string(n));
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) {
            if (errno != ENOENT) continue;  // something we cannot see stands there: never overwritten
            *alreadyThere = false;
            return name;
        }
        if (!S_ISREG(st.st_mode) || (st.st_dev == own.st_dev && st.st_ino == own.st_ino)) continue;
        if (plat::sameContents(file, name) == plat::FileMatch::Same) {
            *alreadyThere = true;
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

int resetLevels(const std::string& target, const std::string& shipped, std::FILE* out, std::FILE* err) {
    auto refuse = [&](const std::string& why) {
        std::fprintf(err, "zorblix: levels not reset: %s\n", why.c_str());
        return 1;
    };
    std::error_code ec;
    if (!fs::is_regular_file(shipped, ec)) return refuse("the game's own levels are missing (" + shipped + ")");
    // A linked levels.dat is reset where it points, as every save of the game does.
    const std::string file = plat::followSymlinks(target);
    const fs::path dir = fs::path(file).parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return refuse("cannot create " + dir.string() + ": " + ec.message());
    }
    std::string error;
    const bool had = fs::exists(file, ec);
    std::string kept;
    if (had) {
        switch (plat::sameContents(file, shipped)) {
            case plat::FileMatch::Same:
                std::fprintf(out, "zorblix: %s already holds the game's levels; nothing to reset\n", file.c_str());
                return 0;
            case plat::FileMatch::Unreadable: return refuse("cannot read " + file);
            case plat::FileMatch::Differ: break;
        }
        bool alreadyThere = false;
        const std::optional<std::string> backup = backupFor(file, &alreadyThere);
        if (!backup) return refuse("no free name for a backup beside " + file);
        // The backup comes first and both copies go through a temporary file, so a failure leaves
        // every file as it was and the player's levels are never gone without a copy.
        if (!alreadyThere && !plat::copyFileAtomically(file, *backup, 0644, &error)) return refuse(error);
        kept = alreadyThere ? "zorblix: your levels were already kept as " + *backup + "\n"
                            : "zorblix: kept your levels as " + *backup + "\n";
    }
    if (!plat::copyFileAtomically(shipped, file, 0644, &error)) return refuse(error);
    std::fputs(kept.c_str(), out);
    std::fprintf(out, "zorblix: copied the game's levels to %s\n", file.c_str());
    return 0;
}

int resetChosenLevels(std::FILE* out, std::FILE* err) {
    if (chosenSetIsReadOnly()) {
        std::fprintf(out, "zorblix: the level set \"%s\" is the game's own and never changes; nothing to reset\n",
                     std::string(plat::kShippedSetName).c_str());
        return 0;
    }
    return resetLevels(plat::levelsFile(), plat::shippedLevelsPath(), out, err);
}
