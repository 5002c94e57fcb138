// The game's tune, written as a MIDI file.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetgen.h"

namespace assetgen {

namespace {

// Builds a 32-bar tune from chord and melody tables and writes it as one multi-track MIDI file.
// makeMusic fills a Track per instrument with events at absolute ticks, in whatever order suits
// the part. Track::encode then sorts them, turns ticks into delta times and closes the track at
// kEnd. Bass, pad and keys all take their notes from chord(bar), so a change to the chord table
// moves them together, while the melody is spelled out separately and must be kept in harmony by
// hand.
constexpr int kTicksPerBeat = 480;
constexpr int kBar = 4 * kTicksPerBeat;
constexpr int kBars = 32;
// 32 bars of 1920 ticks make 61440.
constexpr int kEnd = kBars * kBar;  // the loop point: every track ends exactly here
constexpr int kTempoBpm = 128;      // 32 bars at 128 bpm last exactly one minute

struct Event {
    int tick;
    int order;  // at the same tick: setup first, then note-offs, then note-ons
    std::vector<std::uint8_t> bytes;
};

class Track {
public:
    // The name goes in as the first event at tick 0, and the stable sort in encode keeps it there.
    explicit Track(const std::string& name) { meta(0, 0x03, std::vector<std::uint8_t>(name.begin(), name.end())); }

    void meta(int tick, std::uint8_t type, std::vector<std::uint8_t> data) {
        std::vector<std::uint8_t> b{0xFF, type};
        appendVarLen(b, static_cast<std::uint32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        events_.push_back({tick, 0, std::move(b)});
    }
    void program(int ch, int prog) { events_.push_back({0, 0, {u8(0xC0 | ch), u8(prog)}}); }
    void control(int ch, int cc, int value) { events_.push_back({0, 0, {u8(0xB0 | ch), u8(cc), u8(value)}}); }
    void note(int ch, int tick, int length, int key, int velocity) {
        // A length that rounds down to zero still gets one tick. A note starting at or after kEnd
        // has its end clamped to or before its start and is dropped by the next line.
        int off = std::min(tick + std::max(1, length), kEnd);  // nothing may ring past the loop point
        if (tick >= off) return;
        events_.push_back({tick, 2, {u8(0x90 | ch), u8(key), u8(velocity)}});
        events_.push_back({off, 1, {u8(0x80 | ch), u8(key), 0}});
    }

    std::vector<std::uint8_t> encode() const {
        std::vector<Event> ev = events_;
        // Offs must precede ons at the same tick, or a key repeated without a gap would be
        // silenced as it starts: the pad holds 57 through bar 0 (Am) and strikes it again at tick
        // 1920 (F). Stability keeps setup events in the order they were added.
        std::stable_sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::uint8_t> body;
        int now = 0;
        for (const Event& e : ev) {
            // Never negative: the events are sorted and the first delta counts from 0.
            appendVarLen(body, static_cast<std::uint32_t>(e.tick - now));
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
            now = e.tick;
        }
        // The end marker sits at kEnd however early the last note stops, so all tracks loop
        // together. The subtraction relies on no event lying past kEnd, which note() ensures for
        // notes.
        appendVarLen(body, static_cast<std::uint32_t>(kEnd - now));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
        appendBE(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    // Writes seven bits per byte, high group first, with the top bit set on all but the last byte.
    // 480 is 3 * 128 + 96, so it becomes 0x83 0x60. Zero still yields one byte, and five groups
    // are enough for 32 bits.
    static void appendVarLen(std::vector<std::uint8_t>& b, std::uint32_t v) {
        std::uint8_t tmp[5];
        int n = 0;
        do {
            tmp[n++] = static_cast<std::uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v);
        while (n > 1) b.push_back(static_cast<std::uint8_t>(tmp[--n] | 0x80));
        b.push_back(tmp[0]);
    }
    // Writes the low `bytes` bytes of v, most significant first; 480 in two bytes is 0x01 0xE0.
    static void appendBE(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

private:
    static std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v); }
    std::vector<Event> events_;
};

// "C4" is middle C (60); '#' sharpens.
int pitch(const std::string& name) {
    // A and B are the highest entries because octave numbers change at C, not at A.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::logic_error("bad note " + name);
    int p = semis[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++p;
        ++i;
    }
    // "G#5" gives 12 * (5 + 1) + 8 = 80. stoi throws if no number follows the letter and sharp.
    return 12 * (std::stoi(name.substr(i)) + 1) + p;
}

// Chords, one per bar: intro, A, B, A again, outro. The outro ends on E major, which leads
// straight back into the A minor of the first bar when the tune loops.
const char* const kChords[kBars] = {"Am", "F", "C", "G", "Am", "F", "C", "G", "Am", "F", "C", "G", "F", "G", "Em", "Am",
                                    "F",  "G", "C", "E", "Am", "F", "C", "G", "Am", "F", "C", "G", "F", "G", "Am", "E"};

struct Chord {
    const char* name;
    int root;  // bass note
    // Inversions are chosen so that all chords stay within 53 to 64 and the voices move little
    // from bar to bar.
    int voicing[3];
};
const Chord kChordTable[] = {{"Am", 45, {57, 60, 64}}, {"F", 41, {53, 57, 60}},  {"C", 48, {55, 60, 64}},
                             {"G", 43, {55, 59, 62}},  {"Em", 40, {55, 59, 64}}, {"E", 40, {56, 59, 64}}};

// bar must be below kBars, as it indexes kChords unchecked. A name used there needs an entry in
// kChordTable, or generation stops with an exception.
const Chord& chord(int bar) {
    for (const Chord& c : kChordTable)
        if (std::string(c.name) == kChords[bar]) return c;
    throw std::logic_error("unknown chord");
}

// Melody as "note:beats" tokens, bar by bar; R is a rest.
const char* const kThemeA[8] = {"A4:.5 C5:.5 E5:1 A5:1.5 G5:.5",     "F5:1 E5:.5 D5:.5 C5:1 A4:1",
                                "G4:.5 C5:.5 E5:1 G5:1.5 E5:.5",     "D5:1 B4:.5 G4:.5 B4:2",
                                "A4:.5 C5:.5 E5:1 A5:1.5 B5:.5",     "C6:1 A5:.5 F5:.5 A5:1 C6:1",
                                "G5:.5 E5:.5 C5:1 E5:.5 G5:.5 C6:1", "B5:1 A5:.5 G5:.5 D5:2"};
const char* const kThemeB[8] = {"C6:1.5 A5:.5 F5:1 A5:1",
                                "B5:1.5 G5:.5 D5:1 G5:1",
                                "E5:.5 G5:.5 B5:1 E6:1 D6:.5 B5:.5",
                                "C6:3 A5:1",
                                "A5:.5 C6:.5 F6:1 E6:.5 D6:.5 C6:1",
                                "B5:.5 D6:.5 G6:1 D6:.5 B5:.5 G5:1",
                                "C6:1 E6:1 G6:1 E6:1",
                                "G#5:1 B5:1 E6:2"};
const char* const kOutro[4] = {"A5:2 C6:2", "B5:2 D6:2", "C6:1 B5:.5 A5:.5 E5:2", "G#5:2 B5:1 R:1"};

// Plays one bar of tokens, with beat as the running position. In bar 4, "A4:.5 C5:.5" puts A4 at
// tick 7680 and C5 at 7920, each 240 ticks long on paper.
void playLine(Track& t, int ch, int bar, const char* line, int velocity) {
    std::istringstream in(line);
    std::string tok;
    double beat = 0;
    while (in >> tok) {
        auto colon = tok.find(':');
        double len = std::stod(tok.substr(colon + 1));
        std::string name = tok.substr(0, colon);
        int tick = bar * kBar + static_cast<int>(std::lround(beat * kTicksPerBeat));
        int ticks = static_cast<int>(std::lround(len * kTicksPerBeat));
        // The exact comparison works because the lengths in the tables are multiples of a half,
        // which a double holds without rounding.
        bool downbeat = std::fmod(beat, 1.0) == 0.0;
        // Sounding nine tenths of the length, 216 of 240 ticks, leaves a gap between notes. A rest
        // adds no event but still moves beat on.
        if (name != "R") t.note(ch, tick, ticks * 9 / 10, pitch(name), downbeat ? velocity : velocity - 12);
        beat += len;
    }
    // Catches a mistyped length, which would otherwise leave a hole or run into the next bar.
    if (std::fabs(beat - 4.0) > 1e-9) throw std::logic_error(std::string("melody bar is not 4 beats: ") + line);
}

}  // namespace

void makeMusic(Output& out) {
    std::vector<Track> tracks;

    Track conductor("Groovtun");
    conductor.meta(0, 0x58, {4, 2, 24, 8});  // 4/4
    // 468750 microseconds, stored below as the three bytes 07 27 0E.
    int usPerBeat = 60000000 / kTempoBpm;
    conductor.meta(0, 0x51,
                   {static_cast<std::uint8_t>(usPerBeat >> 16), static_cast<std::uint8_t>(usPerBeat >> 8),
                    static_cast<std::uint8_t>(usPerBeat)});
    tracks.push_back(conductor);

    Track lead("Lead");
    lead.program(0, 80);  // square lead
    lead.control(0, 7, 92);
    lead.control(0, 10, 64);
    lead.control(0, 91, 40);
    // The lead is silent for bars 0 to 3, then plays A in 4 to 11, B in 12 to 19, A again in 20 to
    // 27 and the outro in 28 to 31. These offsets must match the sections in kChords.
    for (int i = 0; i < 8; ++i) {
        playLine(lead, 0, 4 + i, kThemeA[i], 100);
        playLine(lead, 0, 12 + i, kThemeB[i], 104);
        playLine(lead, 0, 20 + i, kThemeA[i], 100);
    }
    for (int i = 0; i < 4; ++i) playLine(lead, 0, 28 + i, kOutro[i], 96);
    tracks.push_back(lead);

    Track bass("Bass");
    bass.program(1, 38);  // synth bass
    bass.control(1, 7, 96);
    bass.control(1, 10, 64);
    // Semitones above the chord's root, one per eighth note: over Am (45) the bar runs 45 45 57 45
    // 45 57 52 57.
    const int pattern[8] = {0, 0, 12, 0, 0, 12, 7, 12};
    for (int bar = 0; bar < kBars; ++bar)
        for (int e = 0; e < 8; ++e)
            bass.note(1, bar * kBar + e * kTicksPerBeat / 2, kTicksPerBeat * 2 / 5, chord(bar).root + pattern[e],
                      e % 2 == 0 ? 108 : 88);
    tracks.push_back(bass);

    Track pad("Pad");
    pad.program(2, 89);  // warm pad
    pad.control(2, 7, 60);
    pad.control(2, 10, 50);
    pad.control(2, 91, 80);
    for (int bar = 0; bar < kBars; ++bar)
        for (int key : chord(bar).voicing) pad.note(2, bar * kBar, kBar, key, 64);
    tracks.push_back(pad);

    Track keys("Keys");
    keys.program(3, 4);  // electric piano, off-beat stabs once the tune gets going
    keys.control(3, 7, 68);
    keys.control(3, 10, 80);
    // Stops before the outro. Each stab falls half a beat late and an octave above the pad's
    // voicing.
    for (int bar = 4; bar < 28; ++bar)
        for (int b = 0; b < 4; ++b)
            for (int key : chord(bar).voicing)
                keys.note(3, bar * kBar + b * kTicksPerBeat + kTicksPerBeat / 2, kTicksPerBeat / 4, key + 12, 70);
    tracks.push_back(keys);

    Track drums("Drums");
    // Channels count from 0, so this is MIDI channel 10, where General MIDI keys pick drums
    // instead of pitches; no program is set.
    const int ch = 9;
    drums.control(ch, 7, 90);
    const int kick = 36, snare = 38, closedHat = 42, openHat = 46, crash = 49;
    const int sixteenth = kTicksPerBeat / 4;
    for (int bar = 0; bar < kBars; ++bar) {
        int at = bar * kBar;
        bool sectionStart = bar == 0 || bar == 4 || bar == 12 || bar == 20 || bar == 28;
        // Each fill is the bar before a section start; bar 31 leads back into bar 0 on the loop.
        bool fill = bar == 3 || bar == 11 || bar == 19 || bar == 27 || bar == 31;
        if (sectionStart) drums.note(ch, at, kTicksPerBeat, crash, 100);
        for (int s = 0; s < 16; ++s) {
            int tick = at + s * sixteenth;
            // Bars 0 and 1 have the kick on beats 1 and 3 only; from bar 2 it falls on all four.
            if (s % 4 == 0 && (bar >= 2 || s % 8 == 0)) drums.note(ch, tick, sixteenth, kick, s == 0 ? 118 : 108);
            // In a fill, step 12 is left to the roll below, which would otherwise strike the same
            // key twice at one tick.
            if ((s == 4 || s == 12) && bar >= 2 && !(fill && s == 12)) drums.note(ch, tick, sixteenth, snare, 104);
            // The roll grows louder over four steps: 80, 92, 104, 116.
            if (fill && s >= 12) drums.note(ch, tick, sixteenth, snare, 80 + (s - 12) * 12);
            if (s % 4 == 2) drums.note(ch, tick, sixteenth, openHat, 72);
            else if (s % 2 == 1) drums.note(ch, tick, sixteenth, closedHat, s % 4 == 3 ? 58 : 46);
        }
    }
    tracks.push_back(drums);

    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    // MIDI headers are big-endian: a length of 6, then format, track count and ticks per beat. In
    // format 1 the tempo belongs in the first track, so the conductor must stay at the front of
    // tracks.
    Track::appendBE(file, 6, 4);
    Track::appendBE(file, 1, 2);  // format 1
    Track::appendBE(file, static_cast<std::uint32_t>(tracks.size()), 2);
    Track::appendBE(file, kTicksPerBeat, 2);
    for (const Track& t : tracks) {
        auto b = t.encode();
        file.insert(file.end(), b.begin(), b.end());
    }
    out.write("Sounds/Groovtun.mid", file);
}

}  // namespace assetgen
