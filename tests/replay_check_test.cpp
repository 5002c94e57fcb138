// --check-replay: a shared record played headless says what it reached, and whether that is what
// it claims (exit 0), not (1), or that it cannot be read (2).
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/game_start.h"
#include "frontend/name_entry.h"
#include "frontend/play.h"
#include "recorded_game.h"
#include "shell/replay_check.h"

namespace {

using plat::Key;
using plat::KeyPress;

TEST(CheckReplay, SaysWhetherTheGameReachesTheScoreItClaims) {
    // The process number in the name keeps test programs running at the same time out of each
    // other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zorblix-check-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    run::Record game;
    {
        // The block ends this game before any record is checked; only the copied record outlives
        // it.
        RecordingGame g(32, "");
        startGame();
        g.click(500, 700);
        g.follow(600, 4);
        g.key(Key::Character, 'P');
        // E in the pause dialog is End Game, which takes effect at a following frame, so the
        // frames must run before the record is fetched.
        g.f3->onKeyDown(KeyPress{Key::Character, 'E', false});
        g.frames(3);
        game = lastGameRecord();
        ASSERT_FALSE(game.events.empty());
        ASSERT_GT(run::scoreOf(game.score), 0);
    }
    run::Record claimsMore = game;
    // The modulo keeps this a single digit: 4 becomes 5 and 9 becomes 0. Either way the claim is
    // no longer what the events reach.
    claimsMore.score[7] = (claimsMore.score[7] + 1) % 10;
    std::string why;
    ASSERT_TRUE(run::writeRecordFile((dir / "game.zrun").string(), game, why));
    ASSERT_TRUE(run::writeRecordFile((dir / "more.zrun").string(), claimsMore, why));
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(dir / "bad.zrun") << "ZRUN but not one";
    struct Case {
        const char* file;
        int code;
        const char* says;
    } cases[] = {{"game.zrun", 0, "they match"},
                 {"more.zrun", 1, "they differ"},
                 {"bad.zrun", 2, "another version"},
                 {"none.zrun", 2, "No such file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = checkReplay((dir / c.file).string());
        // The two streams are joined because the wording is what matters here, not which stream
        // carries it.
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
