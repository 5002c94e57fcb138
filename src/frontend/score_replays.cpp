// The high scores' records: matched to the table's entries by the name and score they claim, so a
// record can only ever stand beside the entry of its own game.
#include "frontend/score_replays.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

struct Kept {
    HighScoreEntry entry;
    run::Record record;
};
std::vector<Kept> g_kept;

fs::path replaysDir(const std::string& tableFile) { return fs::path(tableFile).parent_path() / "replays"; }

bool claims(const run::Record& r, const std::int32_t* name, const std::int32_t* score) {
    return std::equal(r.name, r.name + 8, name) && std::equal(r.score, r.score + 8, score);
}

bool emptyEntry(const std::int32_t* score) {
    return std::all_of(score, score + 8, [](std::int32_t d) { return d == 0; });
}

}  // namespace

std::string replayFile(const std::string& tableFile, int rank) {
    return (replaysDir(tableFile) / (fs::path(tableFile).stem().string() + "-" + std::to_string(rank) + ".zrun"))
        .string();
}

void keepReplayFor(const HighScoreEntry& made, run::Record record) {
    std::copy_n(made.name, 8, record.name);
    std::copy_n(made.score, 8, record.score);
    record.ended = true;
    g_kept.push_back(Kept{made, std::move(record)});
}

ReplaysLock::ReplaysLock(const std::string& tableFile) {
    // A table none of whose games was ever recorded keeps no folder for them.
    std::error_code ec;
    if (g_kept.empty() && !fs::is_directory(replaysDir(tableFile), ec)) return;
    fs::create_directories(replaysDir(tableFile), ec);
    fd_ =
        ::open((replaysDir(tableFile) / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // Another copy saves for a moment at most; a lock held longer than a second is not waited for.
    for (int i = 0; fd_ >= 0 && i < 100; ++i) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        ::usleep(10000);
    }
}

ReplaysLock::~ReplaysLock() {
    if (fd_ >= 0) ::close(fd_);
}

void followTable(const std::string& tableFile, const HighScoreRecord& table, bool pendingSaved) {
    struct Candidate {
        run::Record record;
        int rank;  // the file it is in now; 0: kept for an entry just made
        bool used = false;
    };
    std::error_code ec;
    if (!fs::is_directory(replaysDir(tableFile), ec)) return;
    std::vector<Candidate> candidates;
    for (int rank = 1; rank <= 8; ++rank) {
        run::Record r;
        std::string why;
        if (run::readRecordFile(replayFile(tableFile, rank), r, why)) candidates.push_back({std::move(r), rank});
    }
    if (pendingSaved)
        for (Kept& k : g_kept) candidates.push_back({std::move(k.record), 0});
    if (pendingSaved) g_kept.clear();

    for (int rank = 1; rank <= 8; ++rank) {
        const std::int32_t* name = table.names[rank - 1];
        const std::int32_t* score = table.scores[rank - 1];
        Candidate* pick = nullptr;
        if (!emptyEntry(score))
            for (Candidate& c : candidates)
                if (!c.used && claims(c.record, name, score) && (!pick || c.rank == rank)) pick = &c;
        const std::string file = replayFile(tableFile, rank);
        if (!pick) {
            fs::remove(file, ec);
            continue;
        }
        pick->used = true;
        if (pick->rank == rank) continue;  // already where it belongs
        std::string why;
        if (!run::writeRecordFile(file, pick->record, why)) {
            std::fprintf(stderr, "zorblix: the replay of high score %d not kept: %s\n", rank, why.c_str());
            fs::remove(file, ec);  // never a record of another game beside this entry
        }
    }
}

std::optional<run::Record> replayOf(int rank, std::string& why) {
    const std::string table = plat::resolvePath("highscores.dat");
    run::Record r;
    if (!run::readRecordFile(replayFile(table, rank), r, why)) return std::nullopt;
    if (!claims(r, gs.highScoreTable.names[rank - 1], gs.highScoreTable.scores[rank - 1])) {
        why = "is another game's";
        return std::nullopt;
    }
    return r;
}
