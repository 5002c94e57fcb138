// The high-score save's merge: the table as highscores.dat holds it when the save reads it under
// its lock, and the entries this copy of the game made, ranked into it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "frontend/highscores.h"
#include "playfield/scoring.h"

namespace {

void expect(bool ok) {
    if (!ok) __builtin_trap();
}

bool sameRow(const HighScoreRecord& a, int i, const std::int32_t* name, const std::int32_t* score) {
    return std::equal(name, name + 8, a.names[i]) && std::equal(score, score + 8, a.scores[i]);
}

bool ordered(const HighScoreRecord& t) {
    for (int e = 1; e < 8; ++e)
        if (compareScores(t.scores[e - 1], t.scores[e]) < 0) return false;
    return true;
}

}  // namespace

// The input: a count of entries (its first byte, 0 to 3), that many entries of 64 bytes (eight
// name glyphs and eight score digits, 32-bit), then the file's bytes, of which the save reads at
// most one record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool letters = [] {
        for (int k = 0; k <= 33; ++k) gs.letterTable[k] = 10 + k;  // as the game window sets them
        return true;
    }();
    (void)letters;
    if (size == 0) return 0;
    const std::size_t count = data[0] % 4;
    std::size_t at = 1;
    std::vector<HighScoreEntry> entries(count);
    for (HighScoreEntry& e : entries) {
        const std::size_t n = std::min(sizeof e, size - at);
        std::memcpy(&e, data + at, n);
        at += n;
    }
    const std::string onDisk(reinterpret_cast<const char*>(data) + at, std::min(size - at, sizeof(HighScoreRecord)));

    int rank = -1;
    const HighScoreRecord merged = mergeHighScores(onDisk, entries, &rank);
    const HighScoreRecord before = tableFromFile(onDisk);
    expect(rank >= 0 && rank <= 8);
    if (entries.empty()) expect(rank == 0 && std::memcmp(&merged, &before, sizeof merged) == 0);
    if (rank > 0) expect(sameRow(merged, rank - 1, entries.back().name, entries.back().score));
    // Every row is one the file held, in the file's order (entries only push rows down and the
    // last ones out), or one of the new entries.
    int next = 0;
    for (int r = 0; r < 8; ++r) {
        if (next < 8 && sameRow(merged, r, before.names[next], before.scores[next])) {
            ++next;
            continue;
        }
        expect(std::any_of(entries.begin(), entries.end(),
                           [&](const HighScoreEntry& e) { return sameRow(merged, r, e.name, e.score); }));
    }
    // A table in order stays in order.
    if (ordered(before)) expect(ordered(merged));
    return 0;
}
