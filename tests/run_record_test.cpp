// Recorded games: played back into a fresh game they end in the same state, hidden values and
// picture as when they were played; the record's file form reads back whole or not at all.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/run_record.h"
#include "frontend/game_start.h"
#include "frontend/keys.h"
#include "frontend/pause_dialog.h"
#include "frontend/replay.h"
#include "recorded_game.h"

namespace {

using plat::Key;
using plat::KeyPress;

// What one recorded game leaves behind: the record, and the wholeState() text that a playback of
// that record has to reproduce exactly.
struct Played {
    run::Record record;
    std::string state;
};

// The RecordingGame lives only inside this call, so record and state are both taken while it is
// alive and handed out by value. A playback can then build its own game after this one has gone.
Played playAndRecord(std::uint32_t seed, const std::string& levels, const std::function<void(RecordingGame&)>& script) {
    RecordingGame g(seed, levels);
    startGame();
    script(g);
    return Played{run::recorder().record(), wholeState(g)};
}

// Played back into a game on the title of another run (another seed, the shipped levels).
std::string playBack(const run::Record& r) {
    // Seed 777 is used by none of the recorded games, and the mouse move and 3000 of elapsed time
    // give this game a history of its own. Anything the playback fails to set from the record
    // shows up as a difference in the returned state.
    RecordingGame g(777, "");
    g.mouseMove(300, 300);
    g.advance(3000);
    // The Play screen is put up directly; startGame() is called only on the recording side.
    screens().replace(Screen::Play);
    std::string why;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function returning a string. After a failure the state is still returned and
    // compared.
    EXPECT_TRUE(playWholeRecord(r, why)) << why;
    return wholeState(g);
}

int count(const run::Record& r, run::Kind k) {
    return static_cast<int>(
        std::count_if(r.events.begin(), r.events.end(), [&](const run::Event& e) { return e.kind == k; }));
}

// One row of the table below: the script is played live under the given seed and levels, then its
// record is played back.
struct RecordedGame {
    const char* name;
    std::uint32_t seed;
    std::vector<LevelRecord> levels;  // empty: the shipped levels
    std::function<void(RecordingGame&)> script;
    // Guards the script itself: if it stopped causing, say, a Pause, the round trip would still
    // succeed while no longer testing pauses.
    std::vector<run::Kind> holds;  // kinds of event the game must have produced
};

TEST(RecordedGames, PlayedBackEndInTheStateTheyWerePlayedTo) {
    const std::vector<LevelRecord> tiny = {levelOf({{5, 10, 1}, {6, 10, 2}}), levelOf({{4, 8, 3}})};
    const RecordedGame games[] = {
        {"a mouse game, clicks now and then",
         2024,
         {},
         [](RecordingGame& g) {
             int x = 500;
             for (int i = 0; i < 150; ++i) {
                 // A fixed pseudo-random walk, the same on every run, that keeps x within 0 to
                 // 1023: 500 gives 3631 % 1024 = 559, then 559 gives 4044 % 1024 = 972.
                 x = (x * 7 + 131) % 1024;
                 g.mouseMove(x, 700);
                 // Clicks at i = 0, 31, 62, 93 and 124, so the first comes before any time has
                 // been advanced in the script.
                 if (i % 31 == 0) g.click(x, 700);
                 g.advance(70);
             }
         },
         {run::Kind::Move, run::Kind::Launch, run::Kind::Down, run::Kind::Up}},
        {"the mouse follows the ball through bonuses and their timers",
         32,
         {},
         [](RecordingGame& g) {
             g.click(500, 700);
             g.follow(6000, 32);
         },
         {run::Kind::Invisible, run::Kind::Ball6}},
        {"steering keys and Space",
         3,
         {},
         [](RecordingGame& g) {
             g.key(Key::Space);
             for (int i = 0; i < 60; ++i) {
                 // One press to -1 for every two to +1, so the steering changes direction but does
                 // not cancel out.
                 const int way = i % 3 == 0 ? -1 : 1;
                 g.backend().keys.press(way, plat::app().ticks());
                 // % and * bind equally and from the left, so this is 37 + (i % 5) * 11: the key
                 // is held for 37, 48, 59, 70 or 81 in turn, then left up for 90.
                 g.advance(static_cast<std::uint64_t>(37 + i % 5 * 11));
                 g.backend().keys.release(way, plat::app().ticks());
                 g.advance(90);
                 // Space again after the presses at i = 19, 39 and 59.
                 if (i % 20 == 19) g.key(Key::Space);
             }
         },
         {run::Kind::Steer, run::Kind::Launch}},
        {"a controller's lean and its A button",
         8,
         {},
         [](RecordingGame& g) {
             g.key(Key::PadA);
             for (int i = 0; i < 50; ++i) {
                 // Sweeps from -900 to 900 in steps of 300, passing through 0 when i % 7 is 3, and
                 // holds each lean for three frames.
                 g.backend().held.lean = (i % 7 - 3) * 300;
                 g.frames(3);
             }
             // The last round, i = 49, leaves the lean at -900; it is centred before the state is
             // taken.
             g.backend().held.lean = 0;
         },
         {run::Kind::Steer}},
        {"pauses by a right press, a key and leaving the window, then End RecordingGame",
         5,
         {},
         [](RecordingGame& g) {
             // Three pauses, each opened and answered differently: right press and Button1, the P
             // key and Return, lost focus and Button2. Time is advanced during each one, so the
             // record has to cope with time that passes while paused.
             g.click(400, 700);
             g.frames(40);
             g.mouseDown(plat::MouseButton::Right, 400, 700);
             g.mouseUp(plat::MouseButton::Right, 400, 700);
             g.advance(1500);
             g.pressButton(g.f3->Button1);
             g.frames(30);
             g.key(Key::Character, 'P');
             g.advance(700);
             g.f3->onKeyDown(KeyPress{Key::Return, 0, false});
             g.frames(25);
             g.form().onFocusChange(false);
             g.advance(400);
             // The game is over at the next frame: the end a played-back game stops at.
             g.pressButton(g.f3->Button2);
         },
         {run::Kind::Pause, run::Kind::Continue, run::Kind::EndGame}},
        {"levels cleared and the set wrapped round to its first",
         9,
         tiny,
         [](RecordingGame& g) {
             g.click(500, 700);
             g.follow(4000, 3);
         },
         {run::Kind::Level}},
    };
    for (const RecordedGame& c : games) {
        SCOPED_TRACE(c.name);
        const Played p = playAndRecord(c.seed, c.levels.empty() ? "" : levelsFile(c.levels), c.script);
        for (run::Kind k : c.holds) EXPECT_GT(count(p.record, k), 0) << "kind " << static_cast<int>(k);
        // Through the file form, as a resumed or shared record comes.
        run::Record read;
        std::string why;
        // Stops the test here, since a record that was not read gives nothing to play back.
        ASSERT_TRUE(run::decode(run::encode(p.record), read, why)) << why;
        // Compared before the playback so that a fault in the file form is reported as such, not
        // just as a differing end state.
        EXPECT_EQ(read.events, p.record.events);
        // Plays the decoded copy, not p.record, so whatever the file form lost would count too.
        EXPECT_EQ(playBack(read), p.state);
    }
}

TEST(RecordedGames, ALevelSetWrappedRoundIsRecordedAsSuch) {
    const std::vector<LevelRecord> tiny = {levelOf({{5, 10, 1}}), levelOf({{4, 8, 3}})};
    const Played p = playAndRecord(9, levelsFile(tiny), [](RecordingGame& g) {
        g.click(500, 700);
        g.follow(4000, 3);
    });
    int wraps = 0;
    // A Level event with b set marks the set starting over from its first level.
    for (const run::Event& e : p.record.events)
        if (e.kind == run::Kind::Level && e.b) ++wraps;
    EXPECT_GT(wraps, 0);
    // The set has two levels, so among three Level events at least one level must come up twice.
    // That gives the size check below its meaning.
    EXPECT_GE(count(p.record, run::Kind::Level), 3);
    EXPECT_EQ(p.record.levels.size(), 2u);  // each level kept once however often it is played
}

}  // namespace

namespace {

// A short real record to damage: a few seconds of a mouse game.
const run::Record& sampleRecord() {
    // A function-local static: the game is played once, on first use, and its record is shared by
    // the tests below. It is const, so a test that wants to damage it works on a copy.
    static const run::Record r = playAndRecord(4, "", [](RecordingGame& g) {
                                     g.click(500, 700);
                                     g.follow(120, 1);
                                 }).record;
    return r;
}

// Rewrites the header's length (bytes 8 to 11) and checksum (bytes 12 to 15) to match the body as
// it now is, so that a damaged body gets past those two checks and has to be refused for its
// contents. The bytes passed in must include the whole header, or the size subtraction would wrap
// round.
std::vector<std::uint8_t> withChecksum(std::vector<std::uint8_t> b) {
    const std::span<const std::uint8_t> body(b.data() + run::kHeaderBytes, b.size() - run::kHeaderBytes);
    const std::uint32_t len = static_cast<std::uint32_t>(body.size()), sum = run::checksumOf(body);
    for (int k = 0; k < 4; ++k) {
        // Low byte first: a length of 300, 0x12C, is stored as 2C 01 00 00.
        b[8 + static_cast<size_t>(k)] = static_cast<std::uint8_t>(len >> (8 * k));
        b[12 + static_cast<size_t>(k)] = static_cast<std::uint8_t>(sum >> (8 * k));
    }
    return b;
}

TEST(RecordFile, ReadsBackWhatWasWritten) {
    const run::Record& r = sampleRecord();
    // Keeps the comparisons below from passing on a nearly empty record.
    ASSERT_GT(r.events.size(), 100u);
    run::Record back;
    std::string why;
    ASSERT_TRUE(run::decode(run::encode(r), back, why)) << why;
    EXPECT_EQ(back.start, r.start);
    EXPECT_EQ(back.events, r.events);
    // The sizes must agree first, as memcmp reads r's byte count from both arrays.
    ASSERT_EQ(back.levels.size(), r.levels.size());
    EXPECT_EQ(std::memcmp(back.levels.data(), r.levels.data(), r.levels.size() * sizeof(LevelRecord)), 0);
    EXPECT_EQ(back.frames, r.frames);
    // Encoding again also covers the written fields not compared one by one above, such as score
    // and name.
    EXPECT_EQ(run::encode(back), run::encode(r));
}

TEST(RecordFile, DamagedTruncatedForeignAndHandEditedRecordsAreRefusedWithOneLine) {
    const std::vector<std::uint8_t> good = run::encode(sampleRecord());
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        const char* says;
    };
    // Builds a case from a change to the record itself. Encoding after the edit gives a matching
    // length and checksum, so only the checks on the values can refuse it. The edit is captured by
    // value because the case runs after this call has returned.
    auto edited = [](const std::function<void(run::Record&)>& edit) {
        return [edit] {
            run::Record r = sampleRecord();
            edit(r);
            return run::encode(r);
        };
    };
    const Case cases[] = {
        {"empty", [] { return std::vector<std::uint8_t>{}; }, "not a Zorblix game record"},
        {"another file",
         [] { return std::vector<std::uint8_t>{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}; },
         "not a Zorblix game record"},
        {"the header cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 10); },
         "not a Zorblix game record"},
        {"truncated", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 7); }, "truncated"},
        {"a byte more",
         [&] {
             auto b = good;
             // The header still gives the old length; a body longer than that is refused with the
             // same word as a shorter one.
             b.push_back(0);
             return b;
         },
         "truncated"},
        {"a byte flipped",
         [&] {
             auto b = good;
             // The length still agrees, so it is left to the checksum to notice.
             b[b.size() / 2] ^= 0x10;
             return b;
         },
         "checksum"},
        {"another version",
         [&] {
             auto b = good;
             b[4] = 7;
             return b;
         },
         "another version (7"},
        {"a value cut off, the checksum mended",
         [&] {
             auto b = good;
             // With length and checksum mended, the reader itself has to notice that the body ends
             // too early.
             b.pop_back();
             return withChecksum(b);
         },
         "damaged"},
        {"garbage after the run, the checksum mended",
         [&] {
             auto b = good;
             // Here everything reads well and one byte is left over, which must be refused as
             // well.
             b.push_back(5);
             return withChecksum(b);
         },
         "damaged"},
        {"a display mode the game has not", edited([](run::Record& r) { r.start.W = 700; }), "damaged"},
        {"a frame of no length", edited([](run::Record& r) { r.start.frameMs = 0; }), "damaged"},
        {"a start from another game's rules", edited([](run::Record& r) { r.start.state.pop_back(); }), "damaged"},
        {"a score digit past 9", edited([](run::Record& r) { r.score[3] = 12; }), "damaged"},
        {"a name of glyphs the font lacks", edited([](run::Record& r) { r.name[0] = 44; }), "damaged"},
        {"a level that is not there", edited([](run::Record& r) {
             // Uses the last event's own time, so the order of events holds and only the level
             // number 9 is wrong.
             r.events.push_back({r.events.back().atMs, run::Kind::Level, 9, 0, 0});
         }),
         "damaged"},
        {"time running backwards", edited([](run::Record& r) {
             r.events.push_back({0, run::Kind::Launch, 0, 0, 0});
         }),
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run::Record out;
        // A marker value: a decode that fails part way must not have written to the caller's
        // record.
        out.level = 42;
        std::string why;
        EXPECT_FALSE(run::decode(c.bytes(), out, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
        EXPECT_EQ(out.level, 42);  // nothing of it taken
        EXPECT_TRUE(out.events.empty());
    }
}

TEST(RecordFile, FilesTooLargeOrNotFilesAreRefusedAndLeftAsTheyWere) {
    Harness h;
    const std::string dir = h.userDir().string();
    const std::string big = dir + "/big.zrun";
    {
        // One byte over the limit, with a good record copied to the front, so the size is the only
        // reason to refuse it.
        std::string bytes(run::kMaxFileBytes + 1, '\0');
        const auto good = run::encode(sampleRecord());
        std::copy(good.begin(), good.end(), bytes.begin());
        h.writeUserFile("big.zrun", bytes);
    }
    std::filesystem::create_directory(dir + "/dir.zrun");
    // The explicit 16 is needed because the text holds zero bytes, at which a plain C string would
    // end. The letters "garb" fall on the length field and read as about 1.65 billion, far more
    // than the file holds, hence "truncated".
    const std::string bad("ZRUN\x02\x00\x00\x00garbage!", 16);
    h.writeUserFile("bad.zrun", bad);
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {big, "too large"},
        {dir + "/dir.zrun", ""},
        {dir + "/none.zrun", ""},
        {dir + "/bad.zrun", "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        run::Record out;
        std::string why;
        EXPECT_FALSE(run::readRecordFile(c.path, out, why));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // Being refused must not shorten, rewrite or remove the file.
    EXPECT_EQ(std::filesystem::file_size(big), run::kMaxFileBytes + 1);
    EXPECT_EQ(h.readUserFile("bad.zrun"), bad);
    // One written where a directory stands does not take its place.
    std::string why;
    EXPECT_FALSE(run::writeRecordFile(dir + "/dir.zrun", sampleRecord(), why));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/dir.zrun"));
    ASSERT_TRUE(run::writeRecordFile(dir + "/ok.zrun", sampleRecord(), why)) << why;
    run::Record out;
    EXPECT_TRUE(run::readRecordFile(dir + "/ok.zrun", out, why)) << why;
    EXPECT_EQ(out.events, sampleRecord().events);
}

}  // namespace
