// The program block: the application, its windows, and the message loop.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/level_sets.h"
#include "core/run_record.h"
#include "core/settings.h"
#include "frontend/replay_viewer.h"
#include "frontend/score_replays.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/level_sets.h"
#include "platform/paths.h"
#include "platform/sdl_backend.h"
#include "shell/about.h"
#include "shell/level_reset.h"
#include "shell/program.h"
#include "shell/replay_check.h"

namespace {

// A game killed while saving leaves a temporary file beside what it saved; the next start clears
// those that nobody is writing any more. Only the levels have backups (--reset-levels), and the
// sets (deleted ones).
void removeLeftovers() {
    plat::removeStaleReplacements(plat::followSymlinks(plat::levelsFile()), true);
    // An earlier version's levels.dat (and its backups) in the user directory, and the sets'.
    plat::removeStaleReplacements(plat::userDir() + "/levels.dat", true);
    plat::removeStaleSetReplacements();
    std::vector<std::string> files = {plat::resolvePath("highscores.dat"), plat::shippedTablePath(), run::resumeFile()};
    for (int rank = 1; rank <= 8; ++rank) files.push_back(replayFile(plat::resolvePath("highscores.dat"), rank));
    if (!plat::configDir().empty()) files.push_back(plat::configDir() + "/settings.ini");
    for (const std::string& file : files) plat::removeStaleReplacements(plat::followSymlinks(file), false);
}

// --import-set and --export-set: one line, on stdout when done, on stderr when not.
int shareSet(const CommandLine& commandLine) {
    std::string message;
    const bool done = commandLine.exportSet
                          ? exportLevelSet(commandLine.exportSet->first, commandLine.exportSet->second, &message)
                          : importLevelSet(commandLine.importSet, &message).has_value();
    std::fprintf(done ? stdout : stderr, "zorblix: %s\n", message.c_str());
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Big blocks (pictures, video frames, the tune) each in a mapping of its own, given back whole
    // when freed: glibc otherwise raises this bound after the first such free, and later ones stay
    // in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    if (const auto text = informationAsked(argc, argv)) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    CommandLine commandLine;
    if (!parseCommandLine(argc, argv, commandLine)) return 2;
    try {
        const std::string exeDir = plat::executableDir();
        const std::string data = plat::findDataDir(exeDir, ZORBLIX_DATA_FROM_BIN);
        if (data.empty()) {
            std::fprintf(stderr, "zorblix: cannot find the game's data beside %s\n", exeDir.c_str());
            return 1;
        }
        plat::setDataDir(data);
        // Absolute, every one of them: the game changes into the user directory below.
        const std::string user = plat::userDataDirFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (user.empty()) {
            std::fprintf(stderr,
                         "zorblix: no user data directory (neither XDG_DATA_HOME nor HOME is an absolute "
                         "path)\n");
            return 1;
        }
        std::error_code made;
        std::filesystem::create_directories(user, made);
        if (made) {
            std::fprintf(stderr, "zorblix: cannot create %s: %s\n", user.c_str(), made.message().c_str());
            return 1;
        }
        plat::setUserDir(user);
        plat::setConfigDir(plat::configDirFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
        loadSettings();
        // The player's levels.dat of an earlier version becomes a set, and the chosen set decides
        // what "levels.dat" and "highscores.dat" stand for.
        startLevelSets(commandLine.levelsFile);
        removeLeftovers();
        if (!commandLine.importSet.empty() || commandLine.exportSet) return shareSet(commandLine);
        if (commandLine.resetLevels) return resetChosenLevels(stdout, stderr);
        if (!commandLine.checkReplay.empty()) return checkReplay(commandLine.checkReplay);
        if (!commandLine.replay.empty()) {
            run::Record r;
            std::string why;
            if (!run::readRecordFile(commandLine.replay, r, why)) {
                std::fprintf(stderr, "zorblix: %s %s\n", commandLine.replay.c_str(), why.c_str());
                return 2;
            }
            watchAtTitle(std::move(r));
        }
        setMotionChoice(commandLine, savedSettings());
        std::error_code ec;
        std::filesystem::current_path(plat::userDir(), ec);

        plat::DisplayOptions display = displayOptions(commandLine, savedSettings());
        display.videoDriver = commandLine.videoDriver;
        display.onFullscreenSwitched = [](bool on) { rememberSetting("fullscreen", on); };
        plat::setApp(std::make_unique<plat::Application>(plat::makeSdlBackend(display)));
        const int code = runProgram();
        plat::setApp(nullptr);
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorblix: %s\n", e.what());
        return 1;
    }
}
