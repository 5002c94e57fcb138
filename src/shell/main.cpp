// The program block: the application, its windows, and the message loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/app.h"
#include "platform/paths.h"
#include "platform/sdl_backend.h"
#include "shell/program.h"

namespace {

// Reads the presentation options; false (with a message on stderr) for anything else.
bool parseOptions(int argc, char** argv, plat::DisplayOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--window") {
            options.fullscreen = false;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value = arg == "--scale" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(8);
            if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
                std::fprintf(stderr, "zorblix: --scale takes 1, 2, 3 or 4, not '%s'\n", value.c_str());
                return false;
            }
            options.scale = value[0] - '0';
            options.fullscreen = false;
        } else {
            std::fprintf(stderr, "zorblix: unknown option '%s'\n", arg.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    plat::DisplayOptions display;
    if (!parseOptions(argc, argv, display)) return 2;
    try {
        const std::string exeDir = plat::executableDir();
        const std::string data = plat::findDataDir(exeDir);
        if (data.empty()) {
            std::fprintf(stderr, "zorblix: cannot find the game's data beside %s\n", exeDir.c_str());
            return 1;
        }
        plat::setDataDir(data);
        const std::string user = plat::userDataDir();
        if (user.empty()) {
            std::fprintf(stderr, "zorblix: no user data directory\n");
            return 1;
        }
        plat::setUserDir(user);
        // The player's own levels start as a copy of the shipped ones and are never overwritten.
        std::string error;
        if (!plat::seedUserFile("levels.dat", &error)) std::fprintf(stderr, "zorblix: %s\n", error.c_str());
        std::error_code ec;
        std::filesystem::current_path(plat::userDir(), ec);

        plat::setApp(std::make_unique<plat::Application>(plat::makeSdlBackend(display)));
        const int code = runProgram();
        plat::setApp(nullptr);
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorblix: %s\n", e.what());
        return 1;
    }
}
