// The high scores' records follow their table: every entry's file holds its own game, through
// inserts at every rank, ties, entries dropping off, damaged tables and two copies saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frontend/highscores.h"
#include "frontend/play.h"
#include "frontend/score_replays.h"
#include "harness.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Entries are told apart by their scores (and names, for ties): a game scoring `score` as `who`.
run::Record gameOf(int score, int who) {
    run::Record r;
    r.start.W = 1024;
    r.start.H = 768;
    r.start.frameMs = 10;
    r.start.seed = static_cast<std::uint32_t>(score * 31 + who);
    r.start.state = run::carriedState();
    r.events = {{0, run::Kind::Frame}, {10, run::Kind::Frame}, {15, run::Kind::Launch}};
    for (int d = 7, v = score; d >= 0; --d, v /= 10) r.score[d] = v % 10;
    return r;
}

HighScoreEntry entryOf(int score, int who) {
    HighScoreEntry e{};
    for (int k = 0; k < 8; ++k) e.name[k] = gs.letterTable[1 + (who + k) % 26];
    for (int d = 7, v = score; d >= 0; --d, v /= 10) e.score[d] = v % 10;
    return e;
}

// The game ends with `score` and `who` enters the name: its entry and record are saved.
void enter(int score, int who) {
    lastGameRecord() = gameOf(score, who);
    keepNewEntry(entryOf(score, who));
    saveHighScores();
}

struct Table : Harness {
    Table() { start(1024, 768); }
    std::string table() const { return plat::resolvePath("highscores.dat"); }
    // Each rank's record as a seed (0: none), read back from its file.
    std::vector<std::uint32_t> seeds() const {
        std::vector<std::uint32_t> out;
        for (int rank = 1; rank <= 8; ++rank) {
            run::Record r;
            std::string why;
            out.push_back(run::readRecordFile(replayFile(table(), rank), r, why) ? r.start.seed : 0);
        }
        return out;
    }
    // Every entry's file holds the game of that entry's name and score; no other file is there.
    void expectFollowed() const {
        HighScoreRecord t{};
        const std::string bytes = [&] {
            std::string b;
            plat::readWholeFileAt(table(), 512, &b, nullptr);
            return b;
        }();
        std::memcpy(&t, bytes.data(), std::min(bytes.size(), sizeof t));
        for (int rank = 1; rank <= 8; ++rank) {
            run::Record r;
            std::string why;
            if (!run::readRecordFile(replayFile(table(), rank), r, why)) continue;
            EXPECT_TRUE(std::equal(r.score, r.score + 8, t.scores[rank - 1])) << "rank " << rank;
            EXPECT_TRUE(std::equal(r.name, r.name + 8, t.names[rank - 1])) << "rank " << rank;
        }
        for (const auto& f :
             std::filesystem::directory_iterator(std::filesystem::path(table()).parent_path() / "replays"))
            EXPECT_TRUE(f.path().filename() == ".lock" || f.path().extension() == ".zrun") << f.path();
    }
};

std::uint32_t seedOf(int score, int who) { return static_cast<std::uint32_t>(score * 31 + who); }

TEST(ScoreReplays, ANewGameAtEveryRankMovesTheOthersDownAndTheLastOff) {
    for (int rank = 1; rank <= 8; ++rank) {
        SCOPED_TRACE(rank);
        Table t;
        for (int k = 1; k <= 8; ++k) enter(1000 * (9 - k), k);  // 8000 .. 1000 at ranks 1 .. 8
        t.expectFollowed();
        const int score = 1000 * (9 - rank) + 500;  // just above the entry at `rank`
        enter(score, 20);
        std::vector<std::uint32_t> want;
        for (int k = 1; k <= 8; ++k)
            want.push_back(k < rank    ? seedOf(1000 * (9 - k), k)
                           : k == rank ? seedOf(score, 20)
                                       : seedOf(1000 * (10 - k), k - 1));
        EXPECT_EQ(t.seeds(), want);
        t.expectFollowed();
    }
}

TEST(ScoreReplays, TiesStayBelowAndEachEntryKeepsItsOwnGame) {
    Table t;
    enter(5000, 1);
    enter(5000, 2);  // the same score, another name: below the first
    enter(5000, 1);  // the same name and score again: below both, its own record
    EXPECT_EQ(t.seeds(),
              (std::vector<std::uint32_t>{seedOf(5000, 1), seedOf(5000, 2), seedOf(5000, 1), 0, 0, 0, 0, 0}));
    t.expectFollowed();
}

TEST(ScoreReplays, AGameBelowTheTableOrWithoutARecordLeavesNoFile) {
    Table t;
    for (int k = 1; k <= 8; ++k) enter(1000 * (9 - k), k);
    enter(500, 30);  // below entry 8: no entry, no record
    EXPECT_EQ(t.seeds()[7], seedOf(1000, 8));
    // An entry whose game was not recorded (an earlier version's) has no record, and takes
    // none of another's.
    lastGameRecord() = run::Record{};
    keepNewEntry(entryOf(9000, 40));
    saveHighScores();
    EXPECT_EQ(t.seeds()[0], 0u);
    EXPECT_EQ(t.seeds()[1], seedOf(8000, 1));
    t.expectFollowed();
}

TEST(ScoreReplays, ADamagedTableLeavesTheRecordsAloneOrDropsThoseWithoutAnEntry) {
    {
        Table t;
        enter(3000, 1);
        // highscores.dat made unreadable: nothing is saved, no record moves, the new one waits.
        std::filesystem::remove(t.table());
        std::filesystem::create_directory(t.table());
        testing::internal::CaptureStderr();
        enter(4000, 2);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.seeds(), (std::vector<std::uint32_t>{seedOf(3000, 1), 0, 0, 0, 0, 0, 0, 0}));
        std::filesystem::remove(t.table());
        saveHighScores();  // the file is back: the waiting entry goes in with its record
        EXPECT_EQ(t.seeds()[0], seedOf(4000, 2));
        t.expectFollowed();
    }
    {
        Table t;
        enter(3000, 1);
        enter(2000, 2);
        // The table written over by something else: no entry is either game's any more.
        t.writeUserFile("highscores.dat", std::string(512, '\x07'));
        enter(100, 3);
        t.expectFollowed();
        for (std::uint32_t s : t.seeds()) EXPECT_TRUE(s == 0 || s == seedOf(100, 3)) << s;
    }
}

TEST(ScoreReplays, TwoCopiesSavingInTurnKeepBothGames) {
    Table t;
    enter(3000, 1);
    // Another copy of the game saves its entry and record meanwhile, as it would on its own disk
    // view: the table and the record file as that copy leaves them.
    {
        HighScoreRecord other = tableFromFile(t.readUserFile("highscores.dat"));
        const HighScoreEntry e = entryOf(6000, 9);
        insertEntry(other, 1, e.name, e.score);
        t.writeUserFile("highscores.dat", std::string(reinterpret_cast<const char*>(&other), sizeof other));
        auto named = [](int score, int who) {
            run::Record r = gameOf(score, who);
            std::copy_n(entryOf(score, who).name, 8, r.name);
            return r;
        };
        std::string why;
        ASSERT_TRUE(run::writeRecordFile(replayFile(t.table(), 1), named(6000, 9), why)) << why;
        ASSERT_TRUE(run::writeRecordFile(replayFile(t.table(), 2), named(3000, 1), why)) << why;
    }
    enter(4500, 2);  // this copy's next game, saved over what the other left
    EXPECT_EQ(t.seeds(),
              (std::vector<std::uint32_t>{seedOf(6000, 9), seedOf(4500, 2), seedOf(3000, 1), 0, 0, 0, 0, 0}));
    t.expectFollowed();
}

}  // namespace
