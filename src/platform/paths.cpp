// Where the data, the player files and the settings live, and the game's own file names mapped to paths.
#include "platform/paths.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

namespace {
std::string g_dataDir = ".";
std::string g_userDir = ".";
std::string g_configDir;
std::string g_levelsFile;
std::string g_highScoresFile;
}  // namespace

void setDataDir(const std::string& dir) { g_dataDir = dir; }
void setUserDir(const std::string& dir) { g_userDir = dir; }
const std::string& dataDir() { return g_dataDir; }
const std::string& userDir() { return g_userDir; }
void setConfigDir(const std::string& dir) { g_configDir = dir; }
const std::string& configDir() { return g_configDir; }

namespace {
// A relative path in an XDG variable is invalid and ignored, as the base directory rules ask: the
// game changes into its user directory, and a relative one would then point somewhere else.
std::string baseDirFor(const char* xdg, const char* home, const char* underHome) {
    // A path beginning "//" is the root directory here too, but its normal form keeps both slashes.
    auto rooted = [](const char* s) { return fs::path(s + std::strspn(s, "/") - 1); };
    if (xdg && xdg[0] == '/') return (rooted(xdg) / "zorblix").lexically_normal().string();
    if (home && home[0] == '/') return (rooted(home) / underHome / "zorblix").lexically_normal().string();
    return {};
}
}  // namespace

std::string configDirFor(const char* xdgConfigHome, const char* home) {
    return baseDirFor(xdgConfigHome, home, ".config");
}

std::string userDataDirFor(const char* xdgDataHome, const char* home) {
    return baseDirFor(xdgDataHome, home, ".local/share");
}

void setLevelsFile(const std::string& path) { g_levelsFile = path; }

std::string levelsFile() { return g_levelsFile.empty() ? (fs::path(g_userDir) / "levels.dat").string() : g_levelsFile; }

void setHighScoresFile(const std::string& path) { g_highScoresFile = path; }

std::string highScoresFile() {
    return g_highScoresFile.empty() ? (fs::path(g_userDir) / "highscores.dat").string() : g_highScoresFile;
}

std::string resolvePath(const std::string& gameName) {
    std::string rel = gameName;
    for (char& c : rel)
        if (c == '\\') c = '/';
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    if (rel == "levels.dat") return levelsFile();
    if (rel == "highscores.dat") return highScoresFile();
    const auto slash = rel.find('/');
    const std::string first = rel.substr(0, slash);
    // Pictures, sounds and the video ship with the game; every other name is a file the player owns.
    const bool shipped = (first == "graphics" || first == "Sounds");
    return (fs::path(shipped ? g_dataDir : g_userDir) / rel).string();
}

std::string findDataDir(const std::string& exeDir, const std::string& installed) {
    std::error_code ec;
    const fs::path exe(exeDir);
    for (const fs::path& candidate : {exe / "data", exe / installed}) {
        if (fs::is_directory(candidate / "graphics", ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

}  // namespace plat
