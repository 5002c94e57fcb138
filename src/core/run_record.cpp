// The run's carried state, its file form and its recorder.
#include "core/run_record.h"

#include <array>
#include <cstring>

#include "core/game_state.h"
#include "platform/app.h"
#include "platform/compression.h"

namespace run {

namespace {

// The rules' values a game's start does not all reset: the play values the start-up test scaled,
// and whatever a demo, an earlier game or the title left. Every one goes in, so a played-back
// start is the recorded start whatever the start resets.
// Each with the values a game can hold (a place on the screen, an index of its tables, a speed the
// start-up test can make): a record is refused for any other, so no hand-edited start can reach
// past a table or make a frame's work endless.
struct IntField {
    // A pointer to a member, so one table serves whatever reads, checks or writes gs; lo and hi
    // both belong to the range.
    int GameState::*m;
    int lo, hi;
};
constexpr int kPlace = 100000;  // far past any window's edge, either way
// The order of the rows is the order of the values in the file. Nothing there names a value, so a
// row moved among others of like range would load into the wrong field without being noticed.
constexpr IntField kInts[] = {
    {&GameState::level, 1, 1 << 30},
    {&GameState::backgroundIndex, 1, 6},
    {&GameState::bricksLeft, 0, 12 * 20},
    {&GameState::bonusChance, 0, 100},
    {&GameState::ballCount, 0, 6},
    {&GameState::ballKind, 0, 6},
    {&GameState::drawnBallKind, 0, 6},
    {&GameState::startBallSpeed, 1, 1000},
    {&GameState::minSlant, 0, 1000},
    {&GameState::maxStartSlant, 0, 1000},
    {&GameState::minBallSpeed, 1, 1000},
    {&GameState::maxBallSpeed, 1, 1000},
    {&GameState::cornerJitter, 0, 1000},
    {&GameState::nudgePeriod, 1, 1000000},
    {&GameState::nudgeCount, 0, 1000000},
    {&GameState::moveStartX, -kPlace, kPlace},
    {&GameState::moveStartY, -kPlace, kPlace},
    {&GameState::paddleX, -kPlace, kPlace},
    {&GameState::paddleY, -kPlace, kPlace},
    {&GameState::paddleHomeY, -kPlace, kPlace},
    {&GameState::paddleKind, 0, 6},
    {&GameState::drawnPaddleX, -kPlace, kPlace},
    {&GameState::drawnPaddleY, -kPlace, kPlace},
    {&GameState::drawnPaddleKind, 0, 6},
    {&GameState::paddleStep, -kPlace, kPlace},
    {&GameState::maxPaddleStep, 1, 1000},
    {&GameState::paddleSpin, 0, 1000},
    {&GameState::askedPaddleX, -kPlace, kPlace},
    {&GameState::steerFrames, -1, 1},
    {&GameState::paddleMinY, -kPlace, kPlace},
    {&GameState::paddleMaxY, -kPlace, kPlace},
    {&GameState::bonusCount, 0, 8},
    {&GameState::minBonusSpeed, 0, 1000},
    {&GameState::maxBonusSpeed, 0, 1000},
    {&GameState::minBonusLife, 0, 1000000},
    {&GameState::maxBonusLife, 0, 1000000},
    {&GameState::missileX, -kPlace, kPlace},
    {&GameState::missileY, -kPlace, kPlace},
    {&GameState::missileKind, 0, 3},
    {&GameState::missileFrame, 0, 3},
    {&GameState::missileSpeed, 0, 1000},
    {&GameState::lives, 0, 1 << 20},
    {&GameState::cursorX, -kPlace, kPlace},
    {&GameState::cursorY, -kPlace, kPlace},
    {&GameState::cursorDrawnX, -kPlace, kPlace},
    {&GameState::cursorDrawnY, -kPlace, kPlace},
};
constexpr bool GameState::*kBools[] = {
    &GameState::levelCaptionMoved, &GameState::ballLaunched,    &GameState::paddleAsked,         &GameState::handByKeys,
    &GameState::savedGameTimer,    &GameState::savedBall6Timer, &GameState::savedInvisibleTimer,
};
constexpr int (GameState::*kBallArrays[])[7] = {&GameState::ballX, &GameState::ballY, &GameState::ballSpeed,
                                                &GameState::ballSlant, &GameState::ballDirY};
constexpr int (GameState::*kBonusArrays[])[9] = {&GameState::bonusKind, &GameState::bonusX, &GameState::bonusY,
                                                 &GameState::bonusSpeed, &GameState::bonusLife};
// Must equal the number of calls eachCarried makes, here 46 + 7 + 35 + 45 + 342 = 475. The bare
// numbers stand for bonusTouched, the score digits and touchedCells. If the two disagree,
// plausibleStart refuses even a state that carriedState has just made.
constexpr std::size_t kCarried =
    std::size(kInts) + std::size(kBools) + std::size(kBallArrays) * 7 + std::size(kBonusArrays) * 9 + 9 + 8 + 13 * 25;

// f(value, lo, hi) for each carried value in turn.
template <class F>
void eachCarried(F&& f) {
    constexpr int kAny = INT32_MAX;
    for (const IntField& i : kInts) f(gs.*i.m, i.lo, i.hi);
    for (auto m : kBools) f(gs.*m, 0, 1);
    for (auto m : kBallArrays)
        for (int& v : gs.*m) f(v, -kPlace, kPlace);
    // Kinds get a narrow range of their own, so the loop below skips them; otherwise they would be
    // visited twice.
    for (int& v : gs.bonusKind) f(v, 0, 24);
    // The range leaves out INT32_MIN, the one value whose negation overflows.
    for (auto m : kBonusArrays)
        if (m != &GameState::bonusKind)
            for (int& v : gs.*m) f(v, -kAny, kAny);
    for (bool& v : gs.bonusTouched) f(v, 0, 1);
    for (std::int32_t& v : gs.score) f(v, 0, 9);
    for (auto& col : gs.touchedCells)
        for (bool& v : col) f(v, 0, 1);
}

// The checksum of the file's body: CRC-32 (the polynomial of zip and PNG).
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Built once, on the first call: entry n is what eight single-bit steps make of the byte n, so
    // the loop below handles a whole byte per lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; from zero they would leave the
    // checksum unchanged.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr std::uint8_t kMagic[4] = {'Z', 'R', 'U', 'N'};
constexpr std::size_t kHeader = kHeaderBytes;  // magic, version, zero, body length, checksum

// Numbers go out seven bits to a byte, lowest first, with the high bit set while more follow: 300
// becomes 0xAC 0x02. Small values, the common case, take one byte.
class Writer {
public:
    void u(std::uint64_t v) {
        while (v >= 0x80) {
            // The cast keeps the low eight bits, and the flag covers the eighth, which is not
            // lost: the shift by seven sends it with the next byte.
            out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become
    // 0, 1, 2, 3. Without it, -1 would take ten bytes.
    void s(std::int64_t v) { u(static_cast<std::uint64_t>(v) << 1 ^ static_cast<std::uint64_t>(v >> 63)); }
    std::vector<std::uint8_t> out;
};

// Failure sticks: once a read fails, later ones fail too, so a caller may read several values and
// test ok() once. Loops must still test it to stop early. The bytes are only viewed and must
// outlive the reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
    bool ok() const { return ok_; }
    // Also true after a failure, which moves to the end, so it means nothing without ok().
    bool done() const { return pos_ == b_.size(); }
    std::uint64_t u() {
        std::uint64_t v = 0;
        // At most ten bytes, at shifts 0 to 63; a tenth that still announces another is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= b_.size()) return fail();
            const std::uint8_t byte = b_[pos_++];
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
        return fail();
    }
    // Undoes Writer::s: 5 gives 2 ^ -1, which is -3.
    std::int64_t s() {
        const std::uint64_t v = u();
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // A value that must lie in [lo, hi].
    std::int64_t in(std::int64_t lo, std::int64_t hi) {
        const std::int64_t v = s();
        if (v < lo || v > hi) fail();
        // After any failure, even an earlier one, the answer is lo rather than the stray value.
        return ok_ ? v : lo;
    }
    std::uint64_t count(std::uint64_t max) {
        const std::uint64_t v = u();
        if (v > max) fail();
        // Zero after a failure, so a loop or a reserve sized by the result does nothing.
        return ok_ ? v : 0;
    }
    std::uint64_t fail() {
        ok_ = false;
        pos_ = b_.size();
        return 0;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

constexpr std::int64_t kIntMin = INT32_MIN, kIntMax = INT32_MAX;

// A level's 2570 words as runs of one value: most of a level is empty cells and equal scores.
void writeLevel(Writer& w, const LevelRecord& rec) {
    // The record is copied as plain 32-bit words, so its layout in memory is its layout in the
    // file: reordering its fields changes the format.
    std::int32_t words[sizeof(LevelRecord) / 4];
    std::memcpy(words, &rec, sizeof words);
    for (std::size_t i = 0; i < std::size(words);) {
        std::size_t j = i + 1;
        while (j < std::size(words) && words[j] == words[i]) ++j;
        // The words 7 7 7 0 go out as the pairs (3, 7) and (1, 0).
        w.u(j - i);
        w.s(words[i]);
        i = j;
    }
}

bool readLevel(Reader& r, LevelRecord& rec) {
    std::int32_t words[sizeof(LevelRecord) / 4];
    for (std::size_t i = 0; i < std::size(words) && r.ok();) {
        // Bounded by the words still to fill, so no run can write past the array.
        const std::uint64_t n = r.count(std::size(words) - i);
        const auto v = static_cast<std::int32_t>(r.in(kIntMin, kIntMax));
        // An empty run would leave i where it is and let the loop spin through the input without
        // filling anything.
        if (n == 0) r.fail();
        for (std::uint64_t k = 0; k < n && r.ok(); ++k) words[i++] = v;
    }
    // rec is written only after the whole level has been read.
    if (!r.ok()) return false;
    std::memcpy(&rec, words, sizeof words);
    return true;
}

// Must agree with the branches in decode: a kind listed here but not read there would leave its
// values to be taken for the next event.
bool hasArgs(Kind k) {
    return k == Kind::Steer || k == Kind::Move || k == Kind::Down || k == Kind::Up || k == Kind::Level;
}

}  // namespace

std::uint32_t checksumOf(std::span<const std::uint8_t> body) { return crc32(body); }

std::vector<std::int32_t> carriedState() {
    std::vector<std::int32_t> v;
    v.reserve(kCarried);
    eachCarried([&](auto& x, int, int) { v.push_back(static_cast<std::int32_t>(x)); });
    return v;
}

// Walks gs only for the order and the ranges; its present values play no part. The size test comes
// first because the walk indexes values without checking.
bool plausibleStart(std::span<const std::int32_t> values) {
    if (values.size() != kCarried) return false;
    std::size_t i = 0;
    bool ok = true;
    eachCarried([&](auto&, int lo, int hi) {
        const std::int32_t v = values[i++];
        if (v < lo || v > hi) ok = false;
    });
    return ok;
}

bool restoreCarriedState(std::span<const std::int32_t> values) {
    // Everything is checked before anything is written, so a refused start leaves gs as it was.
    if (!plausibleStart(values)) return false;
    std::size_t i = 0;
    eachCarried([&](auto& x, int, int) { x = static_cast<std::remove_reference_t<decltype(x)>>(values[i++]); });
    return true;
}

// The highest digit comes first: 0 0 0 0 1 2 5 0 gives 1250.
std::int64_t scoreOf(const std::int32_t (&digits)[8]) {
    std::int64_t v = 0;
    for (std::int32_t d : digits) v = v * 10 + d;
    return v;
}

// The values carry no tags, so decode must read them in exactly this order and with the matching
// signed or unsigned form.
std::vector<std::uint8_t> encode(const Record& rec) {
    Writer w;
    const Start& st = rec.start;
    w.s(st.W);
    w.s(st.H);
    w.u(st.seed);
    w.s(st.frameMs);
    w.u(st.state.size());
    for (std::int32_t v : st.state) w.s(v);
    for (std::int32_t d : rec.score) w.s(d);
    w.s(rec.level);
    w.u(rec.frames);
    w.u(rec.ended ? 1 : 0);
    for (std::int32_t g : rec.name) w.s(g);
    w.u(rec.levels.size());
    for (const LevelRecord& l : rec.levels) writeLevel(w, l);
    // Events: a kind, the time since the one before, its values; a run of frames equally apart is
    // one entry. Mouse places go as the change from the last one.
    w.u(rec.events.size());
    std::uint32_t last = 0;
    std::int32_t mx = 0, my = 0;
    for (std::size_t i = 0; i < rec.events.size();) {
        const Event& e = rec.events[i];
        // Times must not run backwards: the difference is unsigned and would wrap to a huge gap.
        const std::uint32_t dt = e.atMs - last;
        if (e.kind == Kind::Frame) {
            std::size_t j = i + 1;
            std::uint32_t t = e.atMs;
            std::uint32_t step = 0;
            if (j < rec.events.size() && rec.events[j].kind == Kind::Frame) step = rec.events[j].atMs - t;
            // After an event at 90, frames at 100, 120, 140 and 165 make one entry (gap 10, count
            // 3, step 20); the frame at 165 starts a new one with gap 25.
            while (j < rec.events.size() && rec.events[j].kind == Kind::Frame && rec.events[j].atMs - t == step) {
                t = rec.events[j].atMs;
                ++j;
            }
            w.u(static_cast<std::uint8_t>(Kind::Frame));
            w.u(dt);
            w.u(j - i);
            // A lone frame has no step, and decode reads one only when the count is above 1.
            if (j - i > 1) w.u(step);
            last = t;
            i = j;
            continue;
        }
        w.u(static_cast<std::uint8_t>(e.kind));
        w.u(dt);
        last = e.atMs;
        if (e.kind == Kind::Move) {
            // Widened first, since the difference of two 32-bit places may not fit in 32 bits.
            w.s(static_cast<std::int64_t>(e.a) - mx);
            w.s(static_cast<std::int64_t>(e.b) - my);
            // Sent as its bare 32-bit pattern; decode's cast brings a negative value back.
            w.u(static_cast<std::uint32_t>(e.c));
            mx = e.a;
            my = e.b;
        } else if (hasArgs(e.kind)) {
            w.s(e.a);
            w.s(e.b);
            w.s(e.c);
        }
        ++i;
    }
    // Starts out zeroed, which leaves bytes 6 and 7 at the zero decode insists on.
    std::vector<std::uint8_t> out(kHeader);
    std::memcpy(out.data(), kMagic, 4);
    out[4] = static_cast<std::uint8_t>(kVersion & 0xFF);
    out[5] = static_cast<std::uint8_t>(kVersion >> 8);
    // Lowest byte first, whatever the machine's own byte order.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    const std::vector<std::uint8_t> packed = plat::packBytes(w.out);
    // Length and checksum cover the packed bytes, so decode finds damage before it unpacks
    // anything.
    put32(8, static_cast<std::uint32_t>(packed.size()));
    put32(12, crc32(packed));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// Works inward from the size and header to the packed body and then the single values. The result
// is built in rec and moved to out at the very end, so a failure leaves out untouched and says
// why.
bool decode(std::span<const std::uint8_t> bytes, Record& out, std::string& why) {
    if (bytes.size() > kMaxFileBytes) {
        why = "is larger than a record can be (" + std::to_string(kMaxFileBytes >> 20) + " MB)";
        return false;
    }
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        why = "is not a Zorblix game record";
        return false;
    }
    const std::uint16_t version = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    // Tested before length and checksum, so a record of another version is reported as that and
    // not as damage.
    if (version != kVersion) {
        why = "is a game record of another version (" + std::to_string(version) + "; this game reads " +
              std::to_string(kVersion) + ")";
        return false;
    }
    const auto get32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(k)]) << (8 * k);
        return v;
    };
    const std::span<const std::uint8_t> body = bytes.subspan(kHeader);
    if (get32(8) != body.size() || bytes[6] != 0 || bytes[7] != 0) {
        why = "is truncated or damaged (its length does not match)";
        return false;
    }
    if (get32(12) != crc32(body)) {
        why = "is damaged (its checksum does not match)";
        return false;
    }
    std::vector<std::uint8_t> run;
    if (!plat::unpackBytes(body, kMaxRunBytes, run)) {
        why = "is damaged (its run does not unpack)";
        return false;
    }
    Reader r(run);
    Record rec;
    Start& st = rec.start;
    // The game's three modes only: a replay plays in the mode it was recorded in.
    st.W = static_cast<std::int32_t>(r.in(640, 1024));
    st.H = static_cast<std::int32_t>(r.in(480, 768));
    // The ranges alone would let through mixed pairs such as 640 by 768.
    const bool mode = (st.W == 640 && st.H == 480) || (st.W == 800 && st.H == 600) || (st.W == 1024 && st.H == 768);
    if (!mode) r.fail();
    st.seed = static_cast<std::uint32_t>(r.count(UINT32_MAX));
    st.frameMs = static_cast<std::int32_t>(r.in(1, 1000));
    const std::uint64_t n = r.count(kCarried);
    // More than kCarried was refused by count; this catches fewer.
    if (r.ok() && n != kCarried) r.fail();
    st.state.reserve(n);
    for (std::uint64_t i = 0; i < n && r.ok(); ++i)
        st.state.push_back(static_cast<std::int32_t>(r.in(kIntMin, kIntMax)));
    if (r.ok() && !plausibleStart(st.state)) r.fail();
    for (std::int32_t& d : rec.score) d = static_cast<std::int32_t>(r.in(0, 9));
    rec.level = static_cast<std::int32_t>(r.in(0, kIntMax));
    rec.frames = static_cast<std::uint32_t>(r.count(UINT32_MAX));
    rec.ended = r.count(1) != 0;
    for (std::int32_t& g : rec.name) g = static_cast<std::int32_t>(r.in(0, 43));  // the font's 44 glyphs
    const std::uint64_t levels = r.count(kMaxLevels);
    for (std::uint64_t i = 0; i < levels && r.ok(); ++i) {
        LevelRecord l;
        if (!readLevel(r, l)) break;
        // Cells the game cannot draw are empty, as when a level file is read.
        clearDamagedCells(l);
        rec.levels.push_back(l);
    }
    const std::uint64_t events = r.count(kMaxEvents);
    std::uint64_t t = 0;
    std::int32_t mx = 0, my = 0;
    // Counts the events stored, not the entries read, because one frame entry can add many.
    while (r.ok() && rec.events.size() < events) {
        // A huge value turns negative in the cast and falls to the test for less than 1.
        const auto kind = static_cast<std::int64_t>(r.u());
        if (kind < 1 || kind > kLastKind) {
            r.fail();
            break;
        }
        Event e;
        e.kind = static_cast<Kind>(kind);
        // Kept in 64 bits so that a sum past 32 bits is caught below instead of wrapping.
        t += r.count(UINT32_MAX);
        if (e.kind == Kind::Frame) {
            const std::uint64_t frames = r.count(events - rec.events.size());
            const std::uint64_t step = frames > 1 ? r.count(UINT32_MAX) : 0;
            if (frames == 0) r.fail();
            for (std::uint64_t k = 0; k < frames && r.ok(); ++k) {
                // The first frame falls on t itself, which already holds the gap; t thus ends on
                // the run's last frame, where encode measures the next gap from.
                if (k) t += step;
                if (t > UINT32_MAX) r.fail();
                e.atMs = static_cast<std::uint32_t>(t);
                rec.events.push_back(e);
            }
            continue;
        }
        if (t > UINT32_MAX) r.fail();
        e.atMs = static_cast<std::uint32_t>(t);
        if (e.kind == Kind::Move) {
            // The allowed change shifts with the last place so that the sum fits in 32 bits: from
            // 100, at most INT32_MAX - 100. The place itself is held to kPlace below.
            e.a = static_cast<std::int32_t>(mx + r.in(kIntMin - static_cast<std::int64_t>(mx), kIntMax - mx));
            e.b = static_cast<std::int32_t>(my + r.in(kIntMin - static_cast<std::int64_t>(my), kIntMax - my));
            e.c = static_cast<std::int32_t>(r.count(UINT32_MAX));
            mx = e.a;
            my = e.b;
            if (e.a < -kPlace || e.a > kPlace || e.b < -kPlace || e.b > kPlace) r.fail();
        } else if (e.kind == Kind::Steer) {
            e.a = static_cast<std::int32_t>(r.in(-1000, 1000));  // a controller's lean
            e.b = static_cast<std::int32_t>(r.in(0, 1));
            e.c = static_cast<std::int32_t>(r.in(-3600000, 3600000));  // ms held, right less left
        } else if (e.kind == Kind::Down || e.kind == Kind::Up) {
            e.a = static_cast<std::int32_t>(r.in(0, 2));
            e.b = static_cast<std::int32_t>(r.in(0, 0));
            e.c = static_cast<std::int32_t>(r.in(0, 0));
        } else if (e.kind == Kind::Level) {
            // With no levels read the range is 0 to -1, which nothing meets, so the event is
            // refused.
            e.a = static_cast<std::int32_t>(r.in(0, static_cast<std::int64_t>(rec.levels.size()) - 1));
            e.b = static_cast<std::int32_t>(r.in(0, 1));
            e.c = static_cast<std::int32_t>(r.in(0, 0));
        }
        if (r.ok()) rec.events.push_back(e);
    }
    // ok() is needed beside done(), which a failure also makes true; done() in turn refuses bytes
    // left over after the last event.
    if (!r.ok() || !r.done()) {
        why = "is damaged (a value is out of place or out of range)";
        return false;
    }
    out = std::move(rec);
    return true;
}

// nowTicks must come from the clock note reads. Begun at tick 5000 with sinceMs 300, an event at
// tick 5020 is stamped 320.
void Recorder::begin(Record record, std::uint64_t nowTicks, std::uint32_t sinceMs) {
    rec_ = std::move(record);
    base_ = nowTicks;
    since_ = sinceMs;
    on_ = true;
}

void Recorder::note(Kind k, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (!on_) return;
    const std::uint64_t ms = plat::app().ticks() - base_ + since_;
    // Held at the largest time instead of wrapping, which would make the times run backwards.
    Event e{static_cast<std::uint32_t>(ms > UINT32_MAX ? UINT32_MAX : ms), k, a, b, c};
    // Past the bound a record is refused on reading; a game that long stops being recorded.
    if (rec_.events.size() >= kMaxEvents) {
        on_ = false;
        return;
    }
    rec_.events.push_back(e);
    if (k == Kind::Frame) ++rec_.frames;
}

// Equal levels are stored once and the event carries the index, so a level played again costs only
// an event. A new level is added before its event, which keeps the index valid.
void Recorder::noteLevel(const LevelRecord& rec, bool wrapped) {
    if (!on_) return;
    std::size_t i = 0;
    while (i < rec_.levels.size() && std::memcmp(&rec_.levels[i], &rec, sizeof rec) != 0) ++i;
    if (i == rec_.levels.size()) {
        if (rec_.levels.size() >= kMaxLevels) {
            // As with too many events, decode would refuse a longer table, so recording stops.
            on_ = false;
            return;
        }
        rec_.levels.push_back(rec);
    }
    note(Kind::Level, static_cast<std::int32_t>(i), wrapped ? 1 : 0);
}

Recorder& recorder() {
    static Recorder r;
    return r;
}

// Takes the next event only if it is of kind k; otherwise it stays for a later call. Null means
// either another kind or the end, which atEnd() tells apart.
const Event* Playback::pull(Kind k) {
    if (atEnd() || rec_.events[pos_].kind != k) return nullptr;
    return &rec_.events[pos_++];
}

namespace {
// Not owned: whoever sets it keeps the playback alive until another pointer or null replaces it.
Playback* g_playback = nullptr;
}
Playback* playback() { return g_playback; }
void setPlayback(Playback* p) { g_playback = p; }

}  // namespace run
