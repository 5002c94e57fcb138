// The program block: the application, its windows, and the message loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "platform/app.h"
#include "platform/paths.h"
#include "platform/sdl_backend.h"
#include "shell/program.h"

int main(int, char**) {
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

        plat::setApp(std::make_unique<plat::Application>(plat::makeSdlBackend()));
        const int code = runProgram();
        plat::setApp(nullptr);
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorblix: %s\n", e.what());
        return 1;
    }
}
