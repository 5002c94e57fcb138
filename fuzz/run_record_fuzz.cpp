// A game record as the game reads one (a resumed game, a high score's replay, a shared file):
// decoded as it is, then again with its header's length and checksum made to fit, so that the
// body's every value is tried; whatever decodes is played back into the game.
//
// With ZORBLIX_RECORD_CORPUS=<dir> it writes real records of a few short games there instead
// (fuzz/make_corpus.py runs it so).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/run_record.h"
#include "frontend/game_start.h"
#include "frontend/replay.h"
#include "frontend/screens.h"
#include "fuzz_game.h"

namespace {

// Play back no further than this: a long record costs time, not new paths.
constexpr std::size_t kEventsPlayed = 3000;

void playBack(run::Record r) {
    if (r.events.size() > kEventsPlayed) r.events.resize(kEventsPlayed);
    screens().reset(Screen::Play);
    std::string why;
    playWholeRecord(r, why);
    Harness& h = fuzzGame();
    h.form().gameTimer.setEnabled(false);
    h.form().invisibleTimer.setEnabled(false);
    h.form().ball6Timer.setEnabled(false);
}

void writeCorpus(const char* dir) {
    Harness& h = fuzzGame();
    struct Game {
        const char* name;
        std::uint32_t seed;
        int frames;
        bool keys;
    } games[] = {{"mouse.zrun", 3, 300, false}, {"keys.zrun", 5, 200, true}, {"long.zrun", 9, 1500, false}};
    for (const Game& g : games) {
        plat::setRandSeed(g.seed);
        startGame();
        h.click(300, 400);
        for (int i = 0; i < g.frames; ++i) {
            if (g.keys && i % 20 == 0) h.backend().keys.press(i % 40 ? 1 : -1, plat::app().ticks());
            if (g.keys && i % 20 == 10) h.backend().keys.release(i % 40 ? 1 : -1, plat::app().ticks());
            if (!g.keys) h.mouseMove((gs.ballX[1] - 30) * 4 / 3, 400);
            h.advance(static_cast<std::uint64_t>(h.form().gameTimer.interval()));
            if (!screens().play()) break;
        }
        const std::vector<std::uint8_t> bytes = run::encode(run::recorder().record());
        writeInput(std::filesystem::path(dir) / g.name, bytes.data(), bytes.size());
        run::recorder().stop();
        screens().reset(Screen::Title);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("ZORBLIX_RECORD_CORPUS")) {
        writeCorpus(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzGame();
    std::vector<std::uint8_t> bytes(data, data + size);
    run::Record r;
    std::string why;
    if (run::decode(bytes, r, why)) playBack(std::move(r));
    if (bytes.size() < run::kHeaderBytes) return 0;
    const std::span<const std::uint8_t> body(bytes.data() + run::kHeaderBytes, bytes.size() - run::kHeaderBytes);
    const std::uint32_t len = static_cast<std::uint32_t>(body.size()), sum = run::checksumOf(body);
    for (int k = 0; k < 4; ++k) {
        bytes[8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(len >> (8 * k));
        bytes[12 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(sum >> (8 * k));
    }
    run::Record fitted;
    if (run::decode(bytes, fitted, why)) playBack(std::move(fitted));
    return 0;
}
