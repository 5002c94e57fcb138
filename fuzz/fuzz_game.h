#pragma once
// What the fuzz targets share: a scratch folder for the inputs, and one headless game for a whole
// fuzzing run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "harness.h"
#include "platform/paths.h"
#include "platform/rng.h"

// Inputs are written to files in memory where the machine has such a file system: on a disk,
// writing and reading back a small file can cost milliseconds, more than the rest of a run.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        path_ = base / ("zorblix-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& scratchDir() {
    static const ScratchDir dir;
    return dir.path();
}

inline void writeInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The game, started once (loading every picture is slow), in the smallest display mode: a file is
// read the same way in every mode, and smaller pictures leave more time for inputs. The player's
// files are read from the scratch folder from then on.
inline Harness& fuzzGame() {
    static Harness* h = [] {
        auto* g = new Harness;  // never torn down: windows outliving the fuzzer's exit are harmless
        g->start(640, 480, 1);
        g->form().testTimer.setEnabled(false);
        g->form().demoTimer.setEnabled(false);
        plat::app().recordMedia = false;  // a log of every run's sounds would grow without end
        std::error_code ec;
        std::filesystem::remove_all(g->userDir(), ec);
        plat::setUserDir(scratchDir().string());
        return g;
    }();
    return *h;
}

// Each input starts a game from the same state, whatever the last one left: no balls, bonuses or
// missile, three lives, no score, the generator at a fixed seed. Nothing here redraws a screen:
// whole screens drawn per pixel would cost tens of milliseconds a run under the sanitizers.
inline void freshPlay() {
    gs.ballCount = 0;
    gs.bonusCount = 0;
    gs.missileY = 0;
    gs.lives = 3;
    for (auto& d : gs.score) d = 0;
    gs.ballKind = gs.drawnBallKind = 1;
    gs.paddleKind = 1;
    gs.paddleX = (gs.H - gs.paddleBitmap[1].width()) / 2;
    gs.paddleY = gs.paddleHomeY;
    gs.menuActive = false;
    gs.demoMode = false;
    gs.nudgeCount = 0;
    gs.fontBitmap = &gs.charsetBitmap;
    plat::setRandSeed(1);
}
