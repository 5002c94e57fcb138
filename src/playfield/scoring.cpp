// The score: adding a brick's digits and drawing the score in the panel.
#include "playfield/scoring.h"

#include "core/bitmap_text.h"
#include "core/game_state.h"

std::vector<int>* scoreRepaintLog = nullptr;

namespace {

void repaintDigit(int p) {
    if (scoreRepaintLog) scoreRepaintLog->push_back(p);
    const std::int32_t g = gs.score[p];
    paintstring(std::span<const std::int32_t>(&g, 1), 28 + 25 * p, gs.panelTextTop, gs.panelArea, true);
}

}  // namespace

void increaseScore(std::span<const std::int32_t> digits) {
    const int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        const int pos = 7 - (n - 1) + k;
        const std::int32_t d = digits[static_cast<size_t>(k)];
        if (d <= 0 || pos < 0) continue;
        // Carries are taken in whole tens at once: a huge digit from a damaged level file then
        // neither loops for ages nor overflows, and sane digits repaint in the same order.
        long long v = static_cast<long long>(gs.score[pos]) + d;
        int p = pos;
        for (;;) {
            const long long carry = v > 9 ? v / 10 : 0;
            gs.score[p] = static_cast<std::int32_t>(v - carry * 10);
            repaintDigit(p);
            if (carry == 0 || p == 0) break;  // past digit 0 the carry is dropped: the score wraps
            --p;
            v = static_cast<long long>(gs.score[p]) + carry;
        }
    }
}

int compareScores(const std::int32_t* a, const std::int32_t* b) {
    for (int d = 0; d < 8; ++d)
        if (a[d] != b[d]) return a[d] < b[d] ? -1 : 1;
    return 0;
}
