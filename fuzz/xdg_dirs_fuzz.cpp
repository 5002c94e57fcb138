// Where the player's files and settings go, from XDG_DATA_HOME, XDG_CONFIG_HOME and HOME as the
// environment gives them: always an absolute, plain path ending in the game's own directory, or
// none at all; never one a relative value steers.
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Absolute, without "." or ".." or empty parts, and ending in "zorblix".
bool plain(const std::string& dir) {
    if (dir.size() < 2 || dir[0] != '/' || dir.back() == '/') return false;
    if (dir.find("//") != std::string::npos) return false;
    const std::filesystem::path p(dir);
    for (const auto& part : p.relative_path())
        if (part == "." || part == "..") return false;
    return p.filename() == "zorblix";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte says which variables are set; the rest holds their values, split at zeros.
    const std::uint8_t set = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = rest.find('\0');
    const std::string xdg = rest.substr(0, cut);
    const std::string home = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    const char* xdgValue = (set & 1) ? xdg.c_str() : nullptr;
    const char* homeValue = (set & 2) ? home.c_str() : nullptr;  // a C string: stops at a zero

    for (const std::string& dir :
         {plat::configDirFor(xdgValue, homeValue), plat::userDataDirFor(xdgValue, homeValue)}) {
        const bool usable = (xdgValue && xdgValue[0] == '/') || (homeValue && homeValue[0] == '/');
        check(dir.empty() != usable);
        if (dir.empty()) continue;
        check(plain(dir));
    }
    // An absolute XDG value decides alone; HOME does not matter then.
    if (xdgValue && xdgValue[0] == '/') {
        check(plat::configDirFor(xdgValue, homeValue) == plat::configDirFor(xdgValue, nullptr));
        check(plat::userDataDirFor(xdgValue, homeValue) == plat::userDataDirFor(xdgValue, "/elsewhere"));
    }
    return 0;
}
