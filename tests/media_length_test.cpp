/*
 * Checks the lengths that the media readers report for MIDI, WAVE and AVI data, and what the
 * players then open, loop or refuse. Small builders put such files together byte by byte in
 * memory, so a test can also declare a wrong size or patch a field. The bytes go straight to a
 * parser or through a temporary directory to the readers that take a path, and the last tests
 * decode whole videos picture by picture. Tests that do without FFmpeg swap its loader for the
 * length of a scope, which changes state the whole process shares, so the swap has to be undone
 * before a later test loads it.
 */
#include "platform/media_length.h"

#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/ffmpeg_api.h"
#include "platform/ffmpeg_length.h"
#include "platform/headless.h"
#include "platform/sdl_media.h"
#include "platform/video_reader.h"

namespace {

// ---- building standard MIDI files ----

void put16(Bytes& b, unsigned v) {
    // MIDI files hold their numbers with the high byte first, the opposite of the RIFF builders
    // further down. Bits above the sixteenth are dropped.
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
// Writes a MIDI variable-length quantity: seven bits a byte, highest group first, with the top bit
// set on all bytes but the last. The groups come out of v lowest first, so they wait in tmp and
// are written backwards. 480 is 3 * 128 + 96 and becomes 0x83 0x60, the pair that several raw
// events below spell out by hand. Zero still gives one byte, and bits above the 28th are lost
// because four bytes are the most the format allows.
void putVlq(Bytes& b, std::uint32_t v) {
    std::uint8_t tmp[4];
    int n = 0;
    do {
        tmp[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v && n < 4);
    while (n > 1) b.push_back(static_cast<std::uint8_t>(tmp[--n] | 0x80));
    b.push_back(tmp[0]);
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// One track's events, written as the file holds them.
struct Track {
    // Holds the events alone; the MTrk tag and the length are added by smf(), or by hand where a
    // test needs a different layout.
    Bytes ev;
    // Each builder method returns the track itself so that calls chain. On a temporary Track the
    // result must be copied before the full expression ends, as the initialiser lists and the
    // named tracks here do; a reference kept to it would dangle.
    Track& delta(std::uint32_t d) {
        putVlq(ev, d);
        return *this;
    }
    // Adds the bytes as they are, with no delta time in front. After delta() they are an event's
    // body; used alone they must start with a delta of their own.
    Track& raw(const Bytes& bytes) {
        append(ev, bytes);
        return *this;
    }
    // As in the other event methods, `at` counts ticks since the previous event of this track, not
    // since its start. The tempo is microseconds per quarter note in 24 bits, so 250000 doubles
    // the default speed of 500000.
    Track& tempo(std::uint32_t at, std::uint32_t usPerQuarter) {
        return delta(at).raw({0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerQuarter >> 16),
                              static_cast<std::uint8_t>(usPerQuarter >> 8), static_cast<std::uint8_t>(usPerQuarter)});
    }
    // The status byte is written out each time, so running status occurs only where a test leaves
    // it out through raw().
    Track& noteOn(std::uint32_t at, std::uint8_t key) { return delta(at).raw({0x90, key, 100}); }
    Track& noteOff(std::uint32_t at, std::uint8_t key) { return delta(at).raw({0x80, key, 0}); }
    // The delta before End-of-Track counts towards the length, so end(960) after a note at 0 makes
    // a track of 960 ticks.
    Track& end(std::uint32_t at) { return delta(at).raw({0xFF, 0x2F, 0x00}); }
};

// Lays the header out at fixed places that later tests patch: format in bytes 8 and 9, track count
// in 10 and 11, division in 12 and 13, first track from byte 14. Moving a field here would make
// those tests damage something else.
Bytes smf(unsigned format, unsigned division, const std::vector<Track>& tracks) {
    Bytes b{'M', 'T', 'h', 'd'};
    put32(b, 6);
    put16(b, format);
    put16(b, static_cast<unsigned>(tracks.size()));
    put16(b, division);
    for (const Track& t : tracks) {
        append(b, {'M', 'T', 'r', 'k'});
        put32(b, static_cast<std::uint32_t>(t.ev.size()));
        append(b, t.ev);
    }
    return b;
}

int midiMs(const Bytes& b) { return plat::midiDurationMsFromBytes(b.data(), b.size()); }

struct MidiCase {
    const char* name;
    Bytes file;
    int expectedMs;
};

TEST(MidiDuration, WellFormedFiles) {
    // Division 480: at the default tempo (0.5 s a quarter) one tick is 1/960 s.
    const std::vector<MidiCase> cases = {
        {"one note, default tempo", smf(0, 480, {Track{}.noteOn(0, 60).noteOff(960, 60).end(0)}), 1000},
        {"tempo halves mid-way", smf(0, 480, {Track{}.noteOn(0, 60).tempo(480, 250000).noteOff(960, 60).end(0)}), 1000},
        {"tempo set before the first note", smf(0, 96, {Track{}.tempo(0, 1000000).noteOn(0, 60).end(96)}), 1000},
        {"End-of-Track after a long rest counts", smf(0, 480, {Track{}.noteOn(0, 60).noteOff(480, 60).end(1440)}),
         2000},
        {"running status continues note messages",
         smf(0, 480, {Track{}.noteOn(0, 60).raw({0x00, 64, 100, 0x83, 0x60, 60, 0, 0x00, 64, 0}).end(0)}), 500},
        {"running status of one-byte messages (program change)",
         smf(0, 480, {Track{}.delta(0).raw({0xC0, 5}).raw({0x83, 0x60, 7}).noteOn(0, 60).noteOff(480, 60).end(0)}),
         1000},
        {"events after End-of-Track are not played", smf(0, 480, {Track{}.noteOn(0, 60).end(480).noteOn(960, 60)}),
         500},
        {"sysex and meta text are skipped by their lengths",
         smf(0, 480,
             {Track{}
                  .delta(0)
                  .raw({0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
                  .delta(480)
                  .raw({0xFF, 0x01, 0x04, 'a', 0x2F, 'c', 'd'})  // a text byte that looks like End-of-Track
                  .noteOn(480, 60)
                  .end(0)}),
         1000},
        {"format 1: conductor track's tempo applies to the others",
         smf(1, 480, {Track{}.tempo(0, 1000000).end(0), Track{}.noteOn(0, 60).noteOff(960, 60).end(0)}), 2000},
        {"format 1: the longest track decides", smf(1, 480, {Track{}.end(1920), Track{}.noteOn(0, 60).end(480)}), 2000},
        {"format 1: tempo change in a later track", smf(1, 480, {Track{}.end(0), Track{}.tempo(480, 250000).end(960)}),
         1000},
        {"format 1: tempo changes merged in time order across tracks",
         smf(1, 480, {Track{}.end(0), Track{}.tempo(960, 1000000).end(0), Track{}.tempo(480, 250000).end(960)}),
         500 + 250 + 1000},
        {"format 1: at the same tick the later track's tempo wins",
         smf(1, 480, {Track{}.tempo(0, 1000000).end(0), Track{}.tempo(0, 250000).end(480)}), 250},
        {"tempo change at the very end changes nothing",
         smf(1, 480, {Track{}.end(960), Track{}.tempo(960, 100000).end(0)}), 1000},
        {"SMPTE 25 fps x 40 ticks = 1000 ticks a second", smf(0, 0xE728, {Track{}.noteOn(0, 60).end(2500)}), 2500},
    };
    for (const MidiCase& c : cases) EXPECT_EQ(midiMs(c.file), c.expectedMs) << c.name;
}

TEST(MidiDuration, ContainersAroundTheTracks) {
    const Bytes plain = smf(1, 480, {Track{}.end(0), Track{}.noteOn(0, 60).end(960)});
    // The cases below wrap these same two tracks differently, so each must come to the same 1000
    // ms.
    ASSERT_EQ(midiMs(plain), 1000);

    // Unknown chunks between the tracks are skipped.
    Bytes alien = smf(1, 480, {Track{}.end(0)});
    // The chunk's body has three bytes and the next tag follows at once: MIDI chunks are not
    // padded to an even size, unlike those of RIFF.
    append(alien, {'X', 'Y', 'Z', 'W', 0, 0, 0, 3, 1, 2, 3});
    append(alien, {'M', 'T', 'r', 'k'});
    const Track second = Track{}.noteOn(0, 60).end(960);
    put32(alien, static_cast<std::uint32_t>(second.ev.size()));
    append(alien, second.ev);
    // smf() counted only the first track, since the second was appended by hand. This is the low
    // byte of the track count.
    alien[11] = 2;  // two tracks declared; the alien chunk is not one
    EXPECT_EQ(midiMs(alien), 1000);

    // A longer header than six bytes is allowed.
    Bytes longHeader{'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 1, 0, 2, 0x01, 0xE0, 0xAA, 0xBB};
    // Skips the plain file's own 14 header bytes. The replacement declares a length of 8 and
    // carries two extra bytes, which a reader assuming 6 would take for the start of a track.
    longHeader.insert(longHeader.end(), plain.begin() + 14, plain.end());
    EXPECT_EQ(midiMs(longHeader), 1000);

    // RIFF RMID wrapper.
    Bytes rmid{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    const auto n = static_cast<std::uint32_t>(plain.size());
    // The RIFF wrapper stores its sizes low byte first, while the MIDI file inside stays high byte
    // first. The outer RIFF size is left at 0, so the length has to come out without relying on
    // it.
    append(rmid, {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
                  static_cast<std::uint8_t>(n >> 24)});
    append(rmid, plain);
    EXPECT_EQ(midiMs(rmid), 1000);
}

// A refused file gives -1, which is distinct from 0, the answer for a readable file in which no
// time passes. Most cases take one good file and spoil a single header field.
TEST(MidiDuration, RejectsWhatIsNotAMidiFile) {
    const Bytes good = smf(0, 480, {Track{}.noteOn(0, 60).end(960)});
    Bytes zeroDivision = good;
    // Ticks are divided by this field to get time, so a zero has to be refused before the
    // arithmetic.
    zeroDivision[12] = zeroDivision[13] = 0;
    Bytes zeroTracks = good;
    zeroTracks[10] = zeroTracks[11] = 0;
    Bytes format3 = good;
    format3[9] = 3;
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes shortHeader{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1};
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"header tag only", {'M', 'T', 'h', 'd'}},
        {"header without tracks", Bytes(good.begin(), good.begin() + 14)},
        {"division 0", zeroDivision},
        {"no tracks declared", zeroTracks},
        {"format 3", format3},
        {"not MThd", badMagic},
        {"header length below six", shortHeader},
        {"RIFF that is not RMID", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(midiMs(bytes), -1) << name;
    // A null pointer is a valid argument when the size is 0; it counts as an empty file.
    EXPECT_EQ(plat::midiDurationMsFromBytes(nullptr, 0), -1);
}

// Damage inside a track is not a refusal: the track keeps the time reached before it. In the first
// loop the note stands at 480 ticks, or 500 ms. If running status outlived the meta or sysex
// event, 0x40 0x40 would be read as a note and the end 480 ticks later would make it 1000 ms.
TEST(MidiDuration, DamagedTracksEndWhereTheDamageIs) {
    // A data byte with no status before it: nothing after it can be read. Meta and sysex events end
    // running status.
    for (const Bytes& cancel : {Bytes{0x00, 0xFF, 0x01, 0x00}, Bytes{0x00, 0xF0, 0x01, 0xF7}, Bytes{0x00, 0xF7, 0x00}})
        EXPECT_EQ(midiMs(smf(0, 480, {Track{}.noteOn(480, 60).raw(cancel).raw({0x00, 0x40, 0x40}).end(480)})), 500);
    // The stray byte stands before the first note, so no time has passed when reading stops. The
    // header is still good, hence 0 and not -1.
    const Bytes orphan = smf(0, 480, {Track{}.raw({0x00, 0x40, 0x40}).noteOn(480, 60).end(0)});
    EXPECT_EQ(midiMs(orphan), 0);
    // A five-byte delta is not a valid quantity.
    EXPECT_EQ(midiMs(smf(0, 480, {Track{}.noteOn(960, 60).raw({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})})), 1000);
    // System real-time bytes do not belong in a file.
    EXPECT_EQ(midiMs(smf(0, 480, {Track{}.noteOn(960, 60).raw({0x00, 0xF8}).end(960)})), 1000);
    // A meta event whose length runs past the track.
    EXPECT_EQ(midiMs(smf(0, 480, {Track{}.noteOn(480, 60).raw({0x00, 0xFF, 0x01, 0x7F, 'x'})})), 500);
}

TEST(MidiDuration, TruncationNeverLengthensAndNeverCrashes) {
    // Both tempos matter here: 960 ticks at 400000 take 800 ms, and the 2400 ticks after them at
    // 800000 take 4000 ms, so the whole lasts 4800 ms. The cut falls in turn into the header, a
    // tag, a length, a delta and an event.
    const Bytes full = smf(1, 480,
                           {Track{}.tempo(0, 400000).tempo(960, 800000).end(0),
                            Track{}.noteOn(0, 60).raw({0x83, 0x60, 62, 90}).noteOff(960, 60).end(1920)});
    const int fullMs = midiMs(full);
    ASSERT_GT(fullMs, 0);
    for (size_t n = 0; n < full.size(); ++n) {
        // The vector stays whole and only the size shrinks, so a read past n would land in valid
        // memory and can show up here only as a wrong length.
        const int ms = plat::midiDurationMsFromBytes(full.data(), n);
        EXPECT_GE(ms, -1) << n;
        EXPECT_LE(ms, fullMs) << "prefix of " << n << " bytes";
    }
}

TEST(MidiDuration, LongestPossibleDeltasStayFinite) {
    // 100 maximal deltas at the slowest tempo: far too long for an int, so the length is refused.
    Track t;
    // The largest tempo that 24 bits hold, about 16.8 seconds for each quarter, and with division
    // 1 a tick is a whole quarter.
    t.tempo(0, 0xFFFFFF);
    // 0x0FFFFFFF is the largest four-byte quantity. One such delta already lasts about 4.5 * 10^12
    // ms, while an int ends near 2.1 * 10^9, so the sum must be kept in a wider type and checked
    // before it is narrowed.
    for (int i = 0; i < 100; ++i) t.delta(0x0FFFFFFF).raw({0x90, 60, 1});
    EXPECT_EQ(midiMs(smf(0, 1, {t})), -1);
}

TEST(MidiDuration, RandomBytesAfterAValidHeader) {
    // Garbage tracks must give an answer (any) without reading past the buffer; ASan checks the rest.
    std::uint32_t state = 12345;
    // A linear congruential generator with a fixed start, so a failing round comes back the same
    // on the next run. The top byte is taken because the low bits of such a generator repeat after
    // short periods.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    for (int round = 0; round < 2000; ++round) {
        Bytes b = smf(1, 480, {});
        // smf() was given no tracks and wrote a count of 0; three are appended by hand below.
        b[11] = 3;
        const int len = 1 + round % 97;
        for (int t = 0; t < 3; ++t) {
            append(b, {'M', 'T', 'r', 'k'});
            // In each fifth round the declared length is 1000 too large. The three bodies have at
            // most 97 bytes each, so such a track always claims to run past the end of the buffer.
            put32(b, static_cast<std::uint32_t>(len + (round % 5 == 0 ? 1000 : 0)));
            for (int i = 0; i < len; ++i) b.push_back(next());
        }
        const int ms = midiMs(b);
        EXPECT_GE(ms, -1);
    }
}

// ---- WAVE files ----

class TempDir {
public:
    // The name comes from the running test, so this can only be constructed inside a test body,
    // where current_test_info() is not null. Two objects in one test would share a directory, and
    // the first to go would remove it for both.
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("zorblix-media-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code remove_all reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the whole program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Replaces a file of the same name and returns its path. The stream closes as the function
    // returns, so the caller finds the bytes already written out. Empty input makes an empty file.
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path p = path_ / name;
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// The declared size is separate from the body so that a test can promise more than it writes.
// Padding follows the real size: an odd body gets one zero byte, which the declared size does not
// count. `id` must have four characters.
void chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t declared) {
    b.insert(b.end(), id, id + 4);
    le32(b, declared);
    append(b, body);
    if (body.size() % 2) b.push_back(0);
}
void chunk(Bytes& b, const char* id, const Bytes& body) { chunk(b, id, body, static_cast<std::uint32_t>(body.size())); }

Bytes fmtBody(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits) {
    Bytes f;
    // Bytes in one frame, that is one sample for each channel: 2 channels of 16 bits give 4. With
    // no channels it becomes 0, which RejectsBrokenFiles uses.
    const unsigned align = channels * bits / 8;
    le16(f, format);
    le16(f, channels);
    le32(f, rate);
    le32(f, rate * align);
    le16(f, align);
    le16(f, bits);
    return f;
}

Bytes riff(const Bytes& chunks) {
    Bytes b{'R', 'I', 'F', 'F'};
    // The size counts what follows it, so the four letters of the form are in and the RIFF tag and
    // the size itself are not.
    le32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    append(b, {'W', 'A', 'V', 'E'});
    append(b, chunks);
    return b;
}

TEST(WavDuration, LengthsOfGeneratedFiles) {
    TempDir dir;
    struct Case {
        const char* name;
        Bytes file;
        int expectedMs;
    };
    std::vector<Case> cases;
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody(1, 2, 1000, 16));
        chunk(c, "data", Bytes(1234 * 4 + 3, 0));  // a frame a millisecond; the partial last frame is not played
        cases.push_back({"1 kHz stereo, whole frames only", riff(c), 1234});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody(1, 1, 8000, 16));
        // Two bytes a frame, so 4000 frames at 8000 a second last 500 ms.
        chunk(c, "data", Bytes(8000, 0));  // 4000 frames
        cases.push_back({"8 kHz mono 16-bit", riff(c), 500});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody(1, 2, 44100, 16));
        // A reader that skips only the declared 7 bytes lands on the pad byte and misreads the tag
        // of the data chunk.
        chunk(c, "LIST", Bytes(7, 'x'));  // odd size: a pad byte follows
        // A second takes 44100 * 4 bytes, and this is a quarter of it: 11025 frames.
        chunk(c, "data", Bytes(44100 * 4 / 4, 0));
        cases.push_back({"44.1 kHz stereo after an odd-sized chunk", riff(c), 250});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody(1, 1, 11025, 8));
        // 11026 frames at 11025 a second last 1000.09 ms.
        chunk(c, "data", Bytes(11025 + 1, 0));  // the odd last byte is a whole frame at 8-bit mono
        cases.push_back({"11 kHz 8-bit, rounded to the nearest ms", riff(c), 1000});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody(1, 2, 22050, 16));
        // The 22050 bytes present hold 5512 whole frames of 4 bytes, or 249.98 ms. Rounding gives
        // 250, where cutting off the fraction would give 249 and trusting the header 1000.
        chunk(c, "data", Bytes(22050, 0), 22050 * 4);  // header promises a second, file holds a quarter
        cases.push_back({"truncated data counts what is there", riff(c), 250});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody(1, 2, 22050, 16));
        // 22053 bytes are 5513 frames and one byte over, 250.02 ms. The size is odd, so a pad byte
        // follows in the file as well, and it must not be taken for sound.
        chunk(c, "data", Bytes(22050 + 3, 0));  // a partial frame at the end is not played
        cases.push_back({"partial last frame dropped", riff(c), 250});
    }
    {
        // The two added bytes make the chunk 18 long, so the data chunk has to be found by the
        // declared size and not at a fixed offset.
        Bytes f = fmtBody(1, 1, 8000, 16);
        f.push_back(0);
        f.push_back(0);  // cbSize of an extended fmt chunk
        Bytes c;
        chunk(c, "fmt ", f);
        chunk(c, "data", Bytes(16000, 0));
        cases.push_back({"18-byte fmt chunk", riff(c), 1000});
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = dir.write("case" + std::to_string(i) + ".wav", cases[i].file);
        EXPECT_EQ(plat::wavDurationMs(path), cases[i].expectedMs) << cases[i].name;
    }
}

TEST(WavDuration, RejectsBrokenFiles) {
    TempDir dir;
    Bytes noFmt;
    chunk(noFmt, "data", Bytes(100, 0));
    Bytes noData;
    chunk(noData, "fmt ", fmtBody(1, 1, 8000, 16));
    Bytes zeroRate;
    // Rate and frame size are both divisors in the length, so a zero in either has to be caught
    // before dividing.
    chunk(zeroRate, "fmt ", fmtBody(1, 1, 0, 16));
    chunk(zeroRate, "data", Bytes(100, 0));
    Bytes zeroAlign;
    chunk(zeroAlign, "fmt ", fmtBody(1, 0, 8000, 16));
    chunk(zeroAlign, "data", Bytes(100, 0));
    Bytes hugeChunk;
    chunk(hugeChunk, "fmt ", fmtBody(1, 1, 8000, 16));
    // The largest size 32 bits can hold. Added to a file position in 32-bit arithmetic it would
    // wrap around and point backwards, so the comparison with the end needs a wider type.
    chunk(hugeChunk, "junk", {}, 0xFFFFFFFFu);
    Bytes shortFmt;
    // Six bytes end before the bit depth and the frame size, which therefore cannot be read.
    chunk(shortFmt, "fmt ", Bytes(6, 1));
    chunk(shortFmt, "data", Bytes(100, 0));
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"RIFF but not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"no fmt chunk", riff(noFmt)},
        {"no data chunk", riff(noData)},
        {"rate 0", riff(zeroRate)},
        {"no channels", riff(zeroAlign)},
        {"chunk size past the end", riff(hugeChunk)},
        {"fmt chunk too short", riff(shortFmt)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = dir.write("bad" + std::to_string(i) + ".wav", cases[i].second);
        EXPECT_EQ(plat::wavDurationMs(path), -1) << cases[i].first;
    }
    EXPECT_EQ(plat::wavDurationMs((std::filesystem::temp_directory_path() / "zorblix-no-such.wav").string()), -1);
}

TEST(MediaFiles, ReadFromDisk) {
    TempDir dir;
    // 1920 ticks are four quarters of half a second each.
    const std::string mid = dir.write("tune.mid", smf(0, 480, {Track{}.noteOn(0, 60).end(1920)}));
    EXPECT_EQ(plat::midiDurationMs(mid), 2000);
    EXPECT_EQ(plat::midiDurationMs(mid + ".missing"), -1);

    // Files FFmpeg cannot make sense of, or that are not there, have no length.
    const std::string junk = dir.write("intro.avi", Bytes(300, 0x5A));
    EXPECT_EQ(plat::videoDurationMs(junk), -1);
    EXPECT_EQ(plat::videoDurationMs(junk + ".missing"), -1);
}

// Whatever stands at a sound's, the tune's or the video's name, it is looked at without waiting:
// no reader blocks on a FIFO or reads a device, and nothing of the kind reaches a decoder.
TEST(MediaFiles, WhatIsNoFileHasNoLengthAndOpensNoDevice) {
    namespace fs = std::filesystem;
    TempDir dir;
    // `make` puts the thing at the given path, and `why` is the part of the message expected when
    // it is refused.
    struct Kind {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end.
    // A reader that opened either without looking at its type first would hang this test rather
    // than fail it.
    const Kind kinds[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    };
    const auto audio = plat::sdl::openAudio();
    plat::HeadlessBackend headless(plat::Size{1024, 768});
    for (const Kind& k : kinds) {
        for (const char* name : {"brick.wav", "tune.mid", "intro.avi"}) {
            SCOPED_TRACE(std::string(name) + " as " + k.what);
            // TempDir does not give out its path, so a throwaway file is written and its parent
            // taken.
            const fs::path path = fs::path(dir.write("probe", {})).parent_path() / name;
            // Clears what the previous kind left under this name. A symbolic link is removed
            // itself and its target stays.
            fs::remove_all(path);
            k.make(path);
            EXPECT_EQ(plat::wavDurationMs(path.string()), -1);
            EXPECT_EQ(plat::midiDurationMs(path.string()), -1);
            EXPECT_EQ(plat::aviFileDurationMs(path.string()), -1);
            EXPECT_EQ(plat::videoDurationMs(path.string()), -1);
            std::string why;
            EXPECT_EQ(plat::loopableTuneMs(path.string(), &why), -1);
            EXPECT_NE(why.find(k.why), std::string::npos) << why;
            for (const auto type :
                 {plat::DeviceType::WaveAudio, plat::DeviceType::Sequencer, plat::DeviceType::AVIVideo}) {
                // A refusal must give both the reason and the path, since that message is all that
                // tells a player which file is at fault.
                std::string error;
                EXPECT_EQ(plat::sdl::openMediaDevice(audio, type, path.string(), &error), nullptr);
                EXPECT_NE(error.find(k.why), std::string::npos) << error;
                EXPECT_NE(error.find(path.string()), std::string::npos) << error;
                // Emptied so that the headless backend has to write its own message and cannot
                // pass on the one SDL left.
                error.clear();
                EXPECT_EQ(headless.openMedia(type, path.string(), &error), nullptr);
                EXPECT_NE(error.find(k.why), std::string::npos) << error;
            }
        }
    }
}

// ---- AVI headers, and FFmpeg only for other containers ----

Bytes avihBody(std::uint32_t usPerFrame, std::uint32_t frames, std::size_t size = 56) {
    // Only the frame time and the frame count feed the length; the fields between them are zero
    // but keep the count at its place, 16 bytes in. The last step pads the header to `size` or
    // cuts it there, and 56 is the full length of a main header.
    Bytes b;
    le32(b, usPerFrame);
    le32(b, 0);  // max bytes per second
    le32(b, 0);  // padding granularity
    le32(b, 0);  // flags
    le32(b, frames);
    b.resize(size, 0);
    return b;
}

Bytes list(const char* type, const Bytes& chunks) {
    // The list type is part of the body, so the size that chunk() writes includes its four
    // letters.
    Bytes body(type, type + 4);
    append(body, chunks);
    Bytes b;
    chunk(b, "LIST", body);
    return b;
}

Bytes riffForm(const char* form, const Bytes& chunks) {
    Bytes b{'R', 'I', 'F', 'F'};
    le32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    b.insert(b.end(), form, form + 4);
    append(b, chunks);
    return b;
}

// A header list with the main header first, as every writer puts it, then a stream list.
Bytes aviFile(const Bytes& avih, const Bytes& before = {}) {
    // `before` goes ahead of the header list, to show that other chunks there are stepped over.
    // The stream list and the movie data are only zeros, since the length must come from the main
    // header alone.
    Bytes hdrl;
    chunk(hdrl, "avih", avih);
    append(hdrl, list("strl", Bytes(64, 0)));
    Bytes chunks = before;
    append(chunks, list("hdrl", hdrl));
    append(chunks, list("movi", Bytes(32, 0)));
    return riffForm("AVI ", chunks);
}

int aviMs(const Bytes& b) { return plat::aviHeaderDurationMs(b.data(), b.size()); }

Bytes shippedIntro() {
    // A file that is missing gives an empty result and no error, so the tests check the size
    // before they use it.
    std::ifstream in(testDataDir() / "graphics" / "introduction.avi", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AviHeader, LengthIsFramesTimesFrameTime) {
    Bytes junk;
    chunk(junk, "JUNK", Bytes(7, 0));  // odd size: a pad byte follows
    Bytes streamsFirst;
    append(streamsFirst, list("strl", Bytes(16, 0)));
    // The main header is whole and valid here but comes second in its list, and that alone must be
    // enough for a refusal.
    chunk(streamsFirst, "avih", avihBody(40000, 100));
    Bytes shortHdrl{'L', 'I', 'S', 'T'};
    // The 32 bytes cover the list type, the head of the avih chunk and 20 bytes of its body. All
    // 56 bytes do follow in the file, so the reader has to stop at the end of the list and not at
    // the end of the data.
    le32(shortHdrl, 4 + 8 + 20);  // ends inside the main header
    append(shortHdrl, {'h', 'd', 'r', 'l', 'a', 'v', 'i', 'h', 56, 0, 0, 0});
    append(shortHdrl, avihBody(40000, 100));
    Bytes wave;
    chunk(wave, "fmt ", fmtBody(1, 1, 8000, 16));
    chunk(wave, "data", Bytes(800, 0));
    // Two refusals are kept apart: -1 is an AVI whose header gives no usable length, while kNotAvi
    // is data of another kind, which may still go to FFmpeg. Frame time is in microseconds: 33367
    // * 300 is 10010100, or 10010.1 ms. 1000000 * 2000000 needs more than 32 bits on the way, yet
    // its 2000000000 ms still fit an int.
    const struct {
        const char* name;
        Bytes file;
        int ms;
    } cases[] = {
        {"25 fps, 100 frames", aviFile(avihBody(40000, 100)), 4000},
        {"29.97 fps, rounded to the nearest ms", aviFile(avihBody(33367, 300)), 10010},
        {"after a padded odd-sized chunk", aviFile(avihBody(40000, 25), junk), 1000},
        {"a product past 32 bits still fits", aviFile(avihBody(1000000, 2000000)), 2000000000},
        {"longer than an int of ms", aviFile(avihBody(0xFFFFFFFFu, 0xFFFFFFFFu)), -1},
        {"no frames", aviFile(avihBody(40000, 0)), -1},
        {"no frame time", aviFile(avihBody(0, 100)), -1},
        {"main header too short", aviFile(avihBody(40000, 100, 40)), -1},
        {"header list without the main header first", riffForm("AVI ", list("hdrl", streamsFirst)), -1},
        {"no header list", riffForm("AVI ", list("movi", Bytes(32, 0))), -1},
        {"header list ends inside the main header", riffForm("AVI ", shortHdrl), -1},
        {"chunk size past the end",
         riffForm("AVI ",
                  [] {
                      Bytes b;
                      // Promises about 2 GB with 8 bytes present.
                      chunk(b, "JUNK", Bytes(8, 0), 0x7FFFFFFF);
                      return b;
                  }()),
         -1},
        {"RIFF cut before its form", {'R', 'I', 'F', 'F', 4, 0}, -1},
        {"a RIFF WAVE file", riffForm("WAVE", wave), plat::kNotAvi},
        {"not RIFF", Bytes(300, 0x5A), plat::kNotAvi},
        {"empty", {}, plat::kNotAvi},
    };
    for (const auto& c : cases) EXPECT_EQ(aviMs(c.file), c.ms) << c.name;
}

TEST(AviHeader, ShippedIntroWholeAndCutOff) {
    const Bytes intro = shippedIntro();
    ASSERT_GT(intro.size(), 1000u);
    // Generated as 100 frames at 25 fps.
    EXPECT_EQ(aviMs(intro), 4000);
    // The RIFF head with its form, the list head with its type, the head of the avih chunk and its
    // body: 88 bytes in all. One byte fewer gives no length, while 88 already give the full 4000
    // ms. A cut after four bytes still counts as a broken AVI, because the RIFF tag is there.
    const std::size_t avihEnd = 12 + 12 + 8 + 56;
    const struct {
        std::size_t size;
        int ms;
    } cuts[] = {{4, -1}, {12, -1}, {24, -1}, {avihEnd - 1, -1}, {avihEnd, 4000}, {intro.size() / 2, 4000}};
    for (const auto& c : cuts)
        EXPECT_EQ(aviMs(Bytes(intro.begin(), intro.begin() + static_cast<std::ptrdiff_t>(c.size))), c.ms)
            << "cut at " << c.size;
}

// Loads FFmpeg's libraries afresh, with `formatLibrary` in place of libavformat, until it ends.
class FormatLibraryReplaced {
public:
    // Works as a scope guard: the destructor goes back to the normal library even when an ASSERT
    // leaves the test early. Copying is deleted because a copy's destructor would put the normal
    // library back too soon.
    explicit FormatLibraryReplaced(const std::string& formatLibrary) { plat::ff::resetForTesting(formatLibrary); }
    ~FormatLibraryReplaced() { plat::ff::resetForTesting(); }
    FormatLibraryReplaced(const FormatLibraryReplaced&) = delete;
    FormatLibraryReplaced& operator=(const FormatLibraryReplaced&) = delete;
};

TEST(WithoutFfmpeg, IntroStillOpensOtherVideosAreUnreadable) {
    TempDir dir;
    const auto audio = plat::sdl::openAudio();
    const std::string intro = (testDataDir() / "graphics" / "introduction.avi").string();
    const std::string other = dir.write("other.avi", Bytes(300, 0x5A));
    // A library that is not there, and one that loads but has none of libavformat's functions.
    for (const std::string library :
         {"libzorblix-no-such-library.so.1", "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)}) {
        SCOPED_TRACE(library);
        // Made anew for each library, so the second name is really tried and the failure of the
        // first is not remembered.
        const FormatLibraryReplaced missing(library);
        std::string error;

        ::testing::internal::CaptureStderr();
        const auto introDevice = plat::sdl::openMediaDevice(audio, plat::DeviceType::AVIVideo, intro, &error);
        // A failed load writes a line to stderr, as the second half of this loop shows, so silence
        // here means that no load was attempted.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "opening an AVI tried to load FFmpeg";
        ASSERT_NE(introDevice, nullptr) << error;
        EXPECT_EQ(introDevice->durationMs(), 4000);

        ::testing::internal::CaptureStderr();
        // This call and the next two need FFmpeg, one after another. The checks below allow a
        // single line for all of them, so the failed attempt has to be remembered.
        EXPECT_EQ(plat::sdl::openMediaDevice(audio, plat::DeviceType::AVIVideo, other, &error), nullptr);
        EXPECT_EQ(plat::videoDurationMs(other), -1);
        EXPECT_EQ(plat::ff::load(), nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("not a readable video"), std::string::npos) << error;
        // Tried once, said once.
        EXPECT_EQ(err.rfind("zorblix: cannot load FFmpeg (", 0), 0u) << err;
        // The search starts at 1 to pass over the prefix at the very beginning; another hit would
        // be a second message.
        EXPECT_EQ(err.find("zorblix:", 1), std::string::npos) << err;
        EXPECT_NE(err.find("; the intro video is skipped\n"), std::string::npos) << err;
    }
}

TEST(VideoDuration, OtherContainersGoToFfmpeg) {
    TempDir dir;
    // FFmpeg reads a WAVE file as a container with one audio stream and a length.
    Bytes wave;
    chunk(wave, "fmt ", fmtBody(1, 1, 8000, 16));
    // 8000 bytes of 16-bit mono are 4000 frames at 8000 a second.
    chunk(wave, "data", Bytes(8000, 0));  // half a second
    EXPECT_EQ(plat::videoDurationMs(dir.write("sound.avi", riffForm("WAVE", wave))), 500);
    // FFmpeg has to be present for this test; it does not skip as the video comparisons do.
    EXPECT_NE(plat::ff::load(), nullptr);
}

// ---- tunes the game loops ----

Bytes shippedTune() {
    std::ifstream in(testDataDir() / "Sounds" / "Groovtun.mid", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// n must not exceed the size, or the end iterator would lie outside the vector.
Bytes cutAt(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }

struct BadTune {
    const char* name;
    Bytes file;
    // This can be a positive number for a tune that is refused all the same.
    int parsedMs;  // what the length reader makes of it
};

// Tunes the synthesiser would loop as fast as it can, each read afresh at every round.
std::vector<BadTune> badTunes() {
    const Bytes shipped = shippedTune();
    // The parsed lengths here are -1, 0, 300 and 1000 ms, so a length that can be read is not
    // enough for a tune to loop. The 0.3 s come from 288 ticks of 1/960 s. In the last case the
    // meta event ends running status, so the 0x40 after it cannot be read although the track goes
    // on to its end.
    return {
        {"cut at 40 bytes", cutAt(shipped, 40), -1},
        {"cut at 100 bytes (the tempo track is whole)", cutAt(shipped, 100), -1},
        {"cut at 3000 bytes", cutAt(shipped, 3000), -1},
        {"a well-formed tune of no length", smf(0, 480, {Track{}.end(0)}), 0},
        {"a tune of 0.3 s", smf(0, 480, {Track{}.noteOn(0, 60).noteOff(288, 60).end(0)}), 300},
        {"a data byte with no status half-way",
         smf(0, 480, {Track{}.noteOn(960, 60).raw({0x00, 0xFF, 0x01, 0x00, 0x00, 0x40, 0x40}).end(0)}), 1000},
    };
}

TEST(Tunes, CutOffEmptyShortOrDamagedTunesAreNeverLooped) {
    TempDir dir;
    const Bytes shipped = shippedTune();
    ASSERT_GT(shipped.size(), 3000u);
    const std::string good = dir.write("good.mid", shipped);
    const int goodMs = plat::midiDurationMs(good);
    ASSERT_GT(goodMs, 10000);
    std::string why;
    // The good tune goes first: it shows that the refusals below are due to the files and not to a
    // check that turns everything down.
    EXPECT_EQ(plat::loopableTuneMs(good, &why), goodMs);

    const auto audio = plat::sdl::openAudio();  // the dummy driver in tests
    const auto goodDevice = plat::sdl::openMediaDevice(audio, plat::DeviceType::Sequencer, good, &why);
    ASSERT_NE(goodDevice, nullptr) << why;
    EXPECT_EQ(goodDevice->durationMs(), goodMs);

    const std::vector<BadTune> cases = badTunes();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = dir.write("bad" + std::to_string(i) + ".mid", cases[i].file);
        EXPECT_EQ(plat::midiDurationMs(path), cases[i].parsedMs);
        // Emptied each time, so that the path is found in this tune's message and not in an
        // earlier one.
        why.clear();
        EXPECT_EQ(plat::loopableTuneMs(path, &why), -1);
        EXPECT_NE(why.find(path), std::string::npos) << why;
        // The SDL backend's MIDI device refuses it, so the synthesiser never sees it.
        std::string error;
        EXPECT_EQ(plat::sdl::openMediaDevice(audio, plat::DeviceType::Sequencer, path, &error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// Tunes whose samples would take gigabytes: long ones of a few bytes, and the shipped tune with one
// delta time damaged. They are refused when opened, so nothing is ever rendered of them.
TEST(Tunes, TooLongToHoldAreRefusedWhenOpened) {
    TempDir dir;
    Bytes flipped = shippedTune();
    // Makes sure that the shipped tune still has the expected byte at this place before it is
    // changed; in a different file the change could hit something other than a delta time.
    ASSERT_EQ(flipped.at(0x31), 0x83);
    // The continuation bit stays set, so the quantity keeps its number of bytes, while these seven
    // bits of it go from 3 to 127.
    flipped[0x31] = 0xFF;
    struct Case {
        const char* name;
        Bytes file;
        const char* length;  // as the message gives it
    };
    // Division 1 makes a tick a whole quarter, half a second at the default tempo, so a few bytes
    // reach any length: 7200 ticks are 3600 s. In the twenty days case a quarter takes 8 s, and
    // 216000 of them are 1728000 s or 480 h.
    const Case cases[] = {
        {"an hour of one note", smf(0, 1, {Track{}.noteOn(0, 60).noteOff(7200, 60).end(0)}), "1 h 0 min"},
        {"three hours", smf(0, 1, {Track{}.noteOn(0, 60).noteOff(21600, 60).end(0)}), "3 h 0 min"},
        {"twenty days", smf(0, 1, {Track{}.tempo(0, 8000000).noteOn(0, 60).noteOff(216000, 60).end(0)}), "480 h 0 min"},
        {"the shipped tune with one byte changed", flipped, "34 min 4 s"},
    };
    const auto audio = plat::sdl::openAudio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("long.mid", c.file);
        // The parser must still measure the tune correctly, which shows that the limit refuses it
        // and not a failed parse.
        EXPECT_GT(plat::midiDurationMs(path), plat::kLongestTuneMs);
        std::string why;
        EXPECT_EQ(plat::loopableTuneMs(path, &why), -1);
        EXPECT_NE(why.find(std::string("a tune of ") + c.length), std::string::npos) << why;
        EXPECT_NE(why.find("longer than the 15 min 0 s the game plays"), std::string::npos) << why;
        std::string error;
        EXPECT_EQ(plat::sdl::openMediaDevice(audio, plat::DeviceType::Sequencer, path, &error), nullptr);
    }
    // The longest tune it plays is still played.
    const std::string longest =
        dir.write("longest.mid", smf(0, 1, {Track{}.noteOn(0, 60).noteOff(plat::kLongestTuneMs / 500, 60).end(0)}));
    std::string why;
    // A tick is 500 ms here, so dividing the limit by 500 gives a tune of exactly that length. The
    // limit itself is allowed; only what lies above it is refused.
    EXPECT_EQ(plat::loopableTuneMs(longest, &why), plat::kLongestTuneMs) << why;
}

// The shipped data with one file replaced.
std::filesystem::path dataDirWith(const std::filesystem::path& dir, const std::string& replaced, const Bytes& bytes) {
    namespace fs = std::filesystem;
    // Builds the copy out of links, so the shipped files are neither duplicated nor touched.
    const fs::path src = testDataDir();
    fs::create_directories(dir);
    // The iterator gives a directory before what is in it, so the parent exists by the time a link
    // is made. The replaced file is left out here: if it were linked as well, the write below
    // would go through the link and overwrite the shipped file. `replaced` is relative to the data
    // directory and uses forward slashes.
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(e.path(), src);
        if (e.is_directory()) fs::create_directories(dir / rel);
        else if (rel.generic_string() != replaced) fs::create_symlink(e.path(), dir / rel);
    }
    std::ofstream(dir / replaced, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir;
}

int linesNaming(const std::string& text, const std::string& name) {
    int n = 0;
    // After a hit the search goes on from the end of that line, so a line that has the name twice
    // counts once. On a last line without a newline the position becomes npos, and the search from
    // there finds nothing and ends the loop.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, text.find('\n', at))) ++n;
    return n;
}

TEST(Tunes, TheGamePlaysABadTuneAsSilenceWithOneLine) {
    for (const BadTune& c : badTunes()) {
        SCOPED_TRACE(c.name);
        Harness h;
        // Set before start(), because the tune is looked at while the game starts.
        h.setDataDir(dataDirWith(h.userDir() / "data", "Sounds/Groovtun.mid", c.file));
        ::testing::internal::CaptureStderr();
        h.start(1024, 768);
        std::string err = ::testing::internal::GetCapturedStderr();
        // One line at the start is wanted. The second capture below then makes sure that the game
        // does not complain again while it runs.
        EXPECT_EQ(linesNaming(err, "Groovtun.mid"), 1) << err;
        auto& music = h.form().musicPlayer;
        ASSERT_FALSE(music.isOpen());
        h.form().testTimer.setEnabled(false);
        ::testing::internal::CaptureStderr();
        h.advance(5000);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Groovtun"), std::string::npos) << err;
        EXPECT_FALSE(music.playing());
        for (const auto& e : h.media()) EXPECT_FALSE(e.player == "musicPlayer" && e.action == "notify");
    }
}

// ---- the pictures of videos ----

// Every picture of the video at the reader's own size, with its time.
struct Pictures {
    // hashes and ms run in parallel, with the picture's number as index. Pixels are kept for the
    // first and the fiftieth picture only; `middle` stays empty if the video ends sooner.
    std::vector<std::uint64_t> hashes;
    std::vector<double> ms;
    std::vector<std::uint32_t> first, middle;
};
Pictures readAll(plat::VideoReader& r) {
    Pictures p;
    std::vector<std::uint32_t> px;
    double ms = 0;
    // Reads until the reader has no more, so it is used up afterwards. The end of the video and a
    // failure both end this loop; broken() on the reader tells them apart.
    while (r.next(px, r.width(), r.height(), &ms)) {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels' colours
        // The top byte of a pixel holds no colour and is masked out, so two decoders that fill it
        // differently still get equal hashes.
        for (std::uint32_t v : px) h = (h ^ (v & 0xFFFFFF)) * 1099511628211ull;
        p.hashes.push_back(h);
        p.ms.push_back(ms);
        if (p.hashes.size() == 1) p.first = px;
        if (p.hashes.size() == 50) p.middle = px;
    }
    return p;
}

std::string shippedIntroPath() { return (testDataDir() / "graphics" / "introduction.avi").string(); }

TEST(IntroVideo, TheGamesOwnDecoderShowsWhatFfmpegShowsPictureForPicture) {
    std::string error;
    auto own = plat::openZmbvReader(shippedIntroPath(), &error);
    ASSERT_NE(own, nullptr) << error;
    EXPECT_EQ(own->width(), 640);
    EXPECT_EQ(own->height(), 480);
    const Pictures mine = readAll(*own);
    EXPECT_FALSE(own->broken());
    ASSERT_EQ(mine.hashes.size(), 100u) << "four seconds at 25 a second";
    // 25 pictures a second are 40 ms apart, and the first stands at 0.
    for (std::size_t i = 0; i < mine.ms.size(); ++i) EXPECT_DOUBLE_EQ(mine.ms[i], 40.0 * static_cast<double>(i));
    // A moving picture: it fades in from black, and hardly two pictures are the same.
    std::uint32_t brightest = 0;
    // Adds up the three colour channels, which can reach 765, and keeps the largest sum.
    for (std::uint32_t v : mine.middle)
        brightest = std::max(brightest, (v & 0xFF) + (v >> 8 & 0xFF) + (v >> 16 & 0xFF));
    EXPECT_GT(brightest, 300u);
    EXPECT_LT(*std::max_element(mine.first.begin(), mine.first.end()) & 0xFF, 16u) << "the first picture is near black";
    std::size_t same = 0;
    // Each comparison adds 1 when a picture equals the one before it. A decoder that got stuck
    // would show the same picture again and again and still return the right number of them.
    for (std::size_t i = 1; i < mine.hashes.size(); ++i) same += mine.hashes[i] == mine.hashes[i - 1];
    EXPECT_LT(same, 5u);

    // Skipping comes only after the checks of the game's own decoder, so those count on a machine
    // without FFmpeg too.
    if (!plat::ff::load()) GTEST_SKIP() << "no FFmpeg to compare with";
    auto theirs = plat::openFfmpegReader(shippedIntroPath(), &error);
    ASSERT_NE(theirs, nullptr) << error;
    const Pictures ffmpeg = readAll(*theirs);
    EXPECT_EQ(mine.hashes, ffmpeg.hashes);
    ASSERT_EQ(mine.ms.size(), ffmpeg.ms.size());
    // The times may differ by a hundredth of a millisecond, while the pictures have to agree
    // exactly.
    for (std::size_t i = 0; i < mine.ms.size(); ++i) EXPECT_NEAR(mine.ms[i], ffmpeg.ms[i], 0.01) << "picture " << i;
}

TEST(IntroVideo, PlaysWithoutFfmpeg) {
    const FormatLibraryReplaced missing("libzorblix-no-such-library.so.1");
    std::string error;
    ::testing::internal::CaptureStderr();
    auto reader = plat::openVideoReader(shippedIntroPath(), &error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the intro tried to load FFmpeg";
    ASSERT_NE(reader, nullptr) << error;
    std::vector<std::uint32_t> px;
    double ms = 0;
    int n = 0;
    // Scaled to the window, as the game shows it.
    while (reader->next(px, 1024, 768, &ms)) ++n;
    EXPECT_EQ(n, 100);
    // One value for each pixel of the size asked for, not of the video's own 640 x 480.
    EXPECT_EQ(px.size(), 1024u * 768u);
}

TEST(IntroVideo, ADamagedIntroEndsEarlyWithoutReadingPastItsBuffers) {
    std::ifstream in(shippedIntroPath(), std::ios::binary);
    // The extra brackets around the first iterator are needed: without them the line would declare
    // a function named intro.
    const Bytes intro((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(intro.size(), 100000u);
    TempDir dir;
    struct Case {
        const char* name;
        Bytes file;
        bool opens;
    };
    Bytes flipped = intro;
    // Damage begins a third of the way in, which leaves the headers and the first pictures whole,
    // so the file opens and shows something. XOR with a value that is not zero is sure to change
    // each byte it hits.
    for (std::size_t i = intro.size() / 3; i < intro.size(); i += 997) flipped[i] ^= 0xA5;
    Bytes cut(intro.begin(), intro.begin() + static_cast<std::ptrdiff_t>(intro.size() / 2));
    Bytes headerOnly(intro.begin(), intro.begin() + 2048);
    const Case cases[] = {
        {"cut in half", cut, true},
        {"bytes changed all through its second two thirds", flipped, true},
        {"only its headers", headerOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto r = plat::openZmbvReader(dir.write("intro.avi", c.file), &error);
        if (!c.opens) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr) << error;
        const Pictures p = readAll(*r);
        // Some pictures must come out before the damage and fewer than the full 100 after it, so
        // decoding has to stop and not go on with spoiled data.
        EXPECT_GT(p.hashes.size(), 0u);
        EXPECT_LT(p.hashes.size(), 100u);
    }
}

// A raw (uncompressed) video of two 4 x 2 pictures in one colour each, which only FFmpeg reads.
Bytes rawVideo() {
    // The values follow the fixed order of the AVI main header, 14 fields of four bytes, which is
    // its full 56 bytes. Leaving out one of the zeros would shift the fields after it.
    Bytes avih;
    le32(avih, 40000);  // 25 a second
    for (int i = 0; i < 3; ++i) le32(avih, 0);
    le32(avih, 2);  // frames
    le32(avih, 0);
    le32(avih, 1);  // streams
    le32(avih, 24);
    le32(avih, 4);
    le32(avih, 2);
    for (int i = 0; i < 4; ++i) le32(avih, 0);
    Bytes strh{'v', 'i', 'd', 's', 'D', 'I', 'B', ' '};
    for (int i = 0; i < 3; ++i) le32(strh, 0);
    // The rate divided by the scale gives 25 pictures a second, in agreement with the 40000
    // microseconds of the main header.
    le32(strh, 1);   // scale
    le32(strh, 25);  // rate
    le32(strh, 0);
    le32(strh, 2);  // length
    le32(strh, 24);
    le32(strh, 0xFFFFFFFF);
    le32(strh, 0);
    for (int i = 0; i < 4; ++i) le16(strh, 0);
    Bytes strf;
    // A bitmap header of 40 bytes: 4 x 2 pixels, one plane, 24 bits each. A row takes 12 bytes,
    // already a multiple of four, so it needs no padding and a picture is 24 bytes.
    le32(strf, 40);
    le32(strf, 4);
    le32(strf, 2);
    le16(strf, 1);
    le16(strf, 24);
    le32(strf, 0);  // uncompressed
    le32(strf, 24);
    for (int i = 0; i < 4; ++i) le32(strf, 0);
    Bytes strl;
    chunk(strl, "strh", strh);
    chunk(strl, "strf", strf);
    Bytes hdrl;
    chunk(hdrl, "avih", avih);
    append(hdrl, list("strl", strl));
    Bytes movi;
    for (const std::array<std::uint8_t, 3> bgr : {std::array<std::uint8_t, 3>{30, 20, 10}, {50, 100, 200}}) {
        Bytes picture;
        // Eight pixels of one colour, stored blue first. As they are all alike, the order in which
        // rows are stored does not matter.
        for (int i = 0; i < 8; ++i) picture.insert(picture.end(), bgr.begin(), bgr.end());
        chunk(movi, "00db", picture);
    }
    Bytes chunks = list("hdrl", hdrl);
    append(chunks, list("movi", movi));
    return riffForm("AVI ", chunks);
}

TEST(OtherVideos, PlayThroughFfmpegAndAreSkippedWithOneLineWithoutIt) {
    TempDir dir;
    const std::string path = dir.write("raw.avi", rawVideo());
    std::string error;
    // The game's own decoder has to turn this file down, or the rest of the test would not reach
    // FFmpeg.
    EXPECT_EQ(plat::openZmbvReader(path, &error), nullptr);
    {
        const FormatLibraryReplaced missing("libzorblix-no-such-library.so.1");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(plat::openVideoReader(path, &error), nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // With the line on stderr all has been said, so the caller is left no second message to
        // show.
        EXPECT_EQ(error, "");
        EXPECT_EQ(err.rfind("zorblix: cannot load FFmpeg (", 0), 0u) << err;
        // The first newline is also the last character, so there is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    // The guard's scope has ended, so the normal library is looked for again here.
    if (!plat::ff::load()) GTEST_SKIP() << "no FFmpeg";
    auto r = plat::openVideoReader(path, &error);
    ASSERT_NE(r, nullptr) << error;
    std::vector<std::uint32_t> px;
    double ms = 0;
    // 30, 20, 10 are 0x1E, 0x14, 0x0A and 50, 100, 200 are 0x32, 0x64, 0xC8, in the order in which
    // rawVideo() stores them.
    const std::uint32_t want[] = {0x1E140Au, 0x3264C8u};  // 0x00BBGGRR from blue, green, red
    for (std::uint32_t colour : want) {
        ASSERT_TRUE(r->next(px, 4, 2, &ms));
        for (std::uint32_t v : px) EXPECT_EQ(v & 0xFFFFFF, colour);
    }
    // The file holds two pictures, so a third request must report the end and not repeat the last
    // one.
    EXPECT_FALSE(r->next(px, 4, 2, &ms));
}

}  // namespace
