#pragma once
// A game's run: what the rules consumed, in the order they consumed it, from the state a game
// starts in to where it was left; and the one file form it is kept and shared in (.zrun).
//
// The rules are deterministic given their start and what reaches them, so a run played back into
// the same handlers ends in the same state, byte for byte. Recording only notes what arrives;
// playing back hands it over again at the same points (`pull` for what a rule asks for itself: the
// steering of a frame and a level's record).
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/level_record.h"

namespace run {

// The file's layout; a record of another version is refused, never guessed at.
constexpr std::uint16_t kVersion = 2;  // 2: the run packed
// A record larger than this is nobody's game (some 1.5 GB of play at a frame's two bytes).
constexpr std::size_t kMaxFileBytes = 16u << 20;
// What a record's packed run may unpack to: a few bytes can claim gigabytes.
constexpr std::size_t kMaxRunBytes = 64u << 20;
// About fourteen hours of play at the shortest frame: the decoded events stay well bounded.
constexpr std::size_t kMaxEvents = 5'000'000;
constexpr std::size_t kMaxLevels = 10'000;

enum class Kind : std::uint8_t {
    Frame = 1,  // the game timer's tick
    Steer,      // a frame's steering by keys or a controller: a = lean, b = by key, c = ms held
    Invisible,  // the invisible-bricks timer's end
    Ball6,      // the ball-6 timer's end
    Move,       // the mouse steers: a = x, b = y, c = shift state
    Down,       // a mouse button went down: a = button
    Up,         // ... and up
    Launch,     // a click, or a key, launches and fires
    Pause,      // the game paused (a right press, a key, the window left)
    Continue,   // the pause ended and play went on
    EndGame,    // the pause ended the game
    Level,      // a level's record was read: a = index in Record::levels, b = the set wrapped round
};
constexpr int kLastKind = static_cast<int>(Kind::Level);

struct Event {
    std::uint32_t atMs = 0;  // since the game began
    Kind kind = Kind::Frame;
    std::int32_t a = 0, b = 0, c = 0;
    bool operator==(const Event&) const = default;
};

// Everything a game's rules start from that is not reset by the game's start.
struct Start {
    std::int32_t W = 0, H = 0;
    std::uint32_t seed = 0;
    std::int32_t frameMs = 0;         // the game timer's interval the start-up test chose
    std::vector<std::int32_t> state;  // carriedState(): the rules' values as the game began
    bool operator==(const Start&) const = default;
};

struct Record {
    Start start;
    std::vector<Event> events;
    std::vector<LevelRecord> levels;
    // What the record says of its game: its score's digits, the level it reached, its frames,
    // whether it ended (else it was left to resume), and the name it entered the table with.
    std::int32_t score[8] = {};
    std::int32_t level = 0;
    std::uint32_t frames = 0;
    bool ended = false;
    std::int32_t name[8] = {};
};

// The values of the game state the rules read that a game's start leaves as they were, and their
// putting back. A list of another length is refused.
std::vector<std::int32_t> carriedState();
bool restoreCarriedState(std::span<const std::int32_t> values);

// The score's digits as one number.
std::int64_t scoreOf(const std::int32_t (&digits)[8]);

// The body's checksum as the header holds it (CRC-32).
std::uint32_t checksumOf(std::span<const std::uint8_t> body);
constexpr std::size_t kHeaderBytes = 16;

// The file form: a header (magic, version, length, checksum of what follows) and the run, packed.
std::vector<std::uint8_t> encode(const Record& r);
// False, with why in one line, for anything but a whole record of this version whose every value
// fits the game; `out` is then as it was.
bool decode(std::span<const std::uint8_t> bytes, Record& out, std::string& why);

// The game being recorded now, if any.
class Recorder {
public:
    // A new game starts: `record` (empty events) is what it starts from; `sinceMs` the time its
    // events continue from (a resumed game's, else 0).
    void begin(Record record, std::uint64_t nowTicks, std::uint32_t sinceMs = 0);
    void stop() { on_ = false; }
    bool on() const { return on_; }
    void note(Kind k, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0);
    // A level's record as the rules read it.
    void noteLevel(const LevelRecord& rec, bool wrapped);
    Record& record() { return rec_; }

private:
    bool on_ = false;
    Record rec_;
    std::uint64_t base_ = 0;
    std::uint32_t since_ = 0;
};
Recorder& recorder();

// A record being played back, for the rules that ask for what they consume.
class Playback {
public:
    explicit Playback(Record r) : rec_(std::move(r)) {}
    const Record& record() const { return rec_; }
    bool atEnd() const { return pos_ >= rec_.events.size(); }
    const Event& next() const { return rec_.events[pos_]; }
    void skip() { ++pos_; }
    std::size_t position() const { return pos_; }
    // The next event, taken, if it is of kind k.
    const Event* pull(Kind k);
    // The record stopped matching its game (a level asked for and none recorded).
    bool broken = false;

private:
    const Record rec_;
    std::size_t pos_ = 0;
};
// The playback the rules pull from now; null while the game is played by a player.
Playback* playback();
void setPlayback(Playback* p);

}  // namespace run

namespace run {

// A record file read whole (at most kMaxFileBytes) and decoded; false with why in one line.
bool readRecordFile(const std::string& path, Record& out, std::string& why);
// Written atomically (a locked temporary renamed into place).
bool writeRecordFile(const std::string& path, const Record& r, std::string& why);

// The game left to resume, in the player's data folder.
std::string resumeFile();

}  // namespace run
