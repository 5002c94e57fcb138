// A shared record checked without a window: the game is made on the headless backend in the
// record's display mode and the record played into it at once.
#include "shell/replay_check.h"

#include <cstdio>
#include <memory>

#include "core/game_state.h"
#include "core/run_record.h"
#include "frontend/replay.h"
#include "frontend/screens.h"
#include "platform/app.h"
#include "platform/headless.h"
#include "shell/game_window.h"

int checkReplay(const std::string& file) {
    run::Record r;
    std::string why;
    if (!run::readRecordFile(file, r, why)) {
        std::fprintf(stderr, "zorblix: %s %s\n", file.c_str(), why.c_str());
        return 2;
    }
    plat::setApp(
        std::make_unique<plat::Application>(std::make_unique<plat::HeadlessBackend>(plat::Size{r.start.W, r.start.H})));
    int code = 2;
    {
        auto window = std::make_unique<GameWindow>();
        window->testTimer.setEnabled(false);
        plat::setLastWords(nullptr);  // nothing of this run is the player's
        screens().reset(Screen::Play);
        if (!playWholeRecord(r, why)) {
            std::fprintf(stderr, "zorblix: %s %s\n", file.c_str(), why.c_str());
        } else {
            std::int32_t reached[8];
            std::copy(std::begin(gs.score), std::end(gs.score), reached);
            const bool same = run::scoreOf(reached) == run::scoreOf(r.score);
            std::printf("zorblix: %s: %u frames, level %d reached, %d lives, score %lld; it claims %lld%s: %s\n",
                        file.c_str(), r.frames, gs.level, gs.lives, static_cast<long long>(run::scoreOf(reached)),
                        static_cast<long long>(run::scoreOf(r.score)), r.ended ? "" : " (a game left to resume)",
                        same ? "they match" : "they differ");
            code = same ? 0 : 1;
        }
    }
    plat::setApp(nullptr);
    return code;
}
