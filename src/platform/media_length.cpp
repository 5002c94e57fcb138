// The playing time of WAV, MIDI and AVI files, read from their headers.
#include "platform/media_length.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/files.h"

namespace plat {

namespace {

bool readWholeFile(const std::string& path, std::string& out, std::string* why = nullptr) {
    return readWholeFileAt(path, kMaxMediaFile, &out, why) == FileState::Read;
}

const std::uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Bounds-checked reader over a byte range; every read past the end fails instead of reading.
class Reader {
public:
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    std::size_t pos() const { return pos_; }
    std::size_t left() const { return n_ - pos_; }
    bool atEnd() const { return pos_ >= n_; }
    bool skip(std::size_t k) {
        if (k > left()) return false;
        pos_ += k;
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (left() < 1) return false;
        v = p_[pos_++];
        return true;
    }
    bool be16(std::uint32_t& v) { return big(2, v); }
    bool be32(std::uint32_t& v) { return big(4, v); }
    bool le16(std::uint32_t& v) { return little(2, v); }
    bool le32(std::uint32_t& v) { return little(4, v); }
    bool tag(const char (&t)[5]) const {
        return left() >= 4 && p_[pos_] == t[0] && p_[pos_ + 1] == t[1] && p_[pos_ + 2] == t[2] && p_[pos_ + 3] == t[3];
    }
    // MIDI variable-length quantity: at most four bytes, 28 bits.
    bool vlq(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!u8(b)) return false;
            v = (v << 7) | (b & 0x7Fu);
            if (!(b & 0x80u)) return true;
        }
        return false;
    }
    const std::uint8_t* here() const { return p_ + pos_; }

private:
    bool big(int k, std::uint32_t& v) {
        if (left() < static_cast<std::size_t>(k)) return false;
        v = 0;
        for (int i = 0; i < k; ++i) v = (v << 8) | p_[pos_ + i];
        pos_ += k;
        return true;
    }
    bool little(int k, std::uint32_t& v) {
        if (left() < static_cast<std::size_t>(k)) return false;
        v = 0;
        for (int i = k - 1; i >= 0; --i) v = (v << 8) | p_[pos_ + i];
        pos_ += k;
        return true;
    }
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
};

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t usPerQuarter;
};

// Walks one track's events, collecting tempo changes; returns the tick of its last event.
// A damaged event ends the track where it is, as a player would stop reading there; `ended`
// tells whether the track reached its End-of-Track instead.
std::uint64_t scanTrack(Reader r, std::vector<TempoChange>& tempos, bool& ended) {
    ended = false;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!r.atEnd()) {
        std::uint32_t delta;
        if (!r.vlq(delta)) break;
        std::uint8_t status;
        if (!r.u8(status)) break;
        const std::uint64_t at = tick + delta;
        if (status < 0x80) {
            // Running status: this byte is the first data byte of a repeated channel message.
            if (running == 0) break;
            const std::size_t more = (running >= 0xC0 && running < 0xE0) ? 0 : 1;
            if (!r.skip(more)) break;
            tick = at;
            continue;
        }
        if (status < 0xF0) {
            running = status;
            const std::size_t data = (status >= 0xC0 && status < 0xE0) ? 1 : 2;
            if (!r.skip(data)) break;
            tick = at;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            running = 0;
            std::uint32_t len;
            if (!r.vlq(len) || !r.skip(len)) break;
            tick = at;
            continue;
        }
        if (status == 0xFF) {
            running = 0;
            std::uint8_t type;
            std::uint32_t len;
            if (!r.u8(type) || !r.vlq(len)) break;
            const std::uint8_t* body = r.here();
            if (!r.skip(len)) break;
            tick = at;
            if (type == 0x51 && len >= 3) {
                const std::uint32_t us = (std::uint32_t{body[0]} << 16) | (std::uint32_t{body[1]} << 8) | body[2];
                if (us > 0) tempos.push_back({at, us});
            } else if (type == 0x2F) {
                ended = true;
                break;
            }
            continue;
        }
        // System common and real-time bytes have no place in a file: treat as damage.
        break;
    }
    return tick;
}

}  // namespace

int wavDurationMs(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return -1;
    Reader r(bytesOf(bytes), bytes.size());
    std::uint32_t riffSize;
    if (!r.tag("RIFF") || !r.skip(4) || !r.le32(riffSize) || !r.tag("WAVE") || !r.skip(4)) return -1;

    bool haveFmt = false;
    std::uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0;
    std::uint32_t factFrames = 0;
    bool haveFact = false;
    std::uint64_t dataBytes = 0;
    bool haveData = false;
    while (r.left() >= 8 && !haveData) {
        const bool isFmt = r.tag("fmt "), isData = r.tag("data"), isFact = r.tag("fact");
        r.skip(4);
        std::uint32_t size = 0;
        r.le32(size);
        const std::size_t start = r.pos();
        if (isData) {
            // Truncated files (or streamed ones with a placeholder size) hold what is there.
            dataBytes = std::min<std::uint64_t>(size, r.left());
            haveData = true;
            break;
        }
        if (isFmt) {
            Reader f(r.here(), std::min<std::size_t>(size, r.left()));
            std::uint32_t bits;
            if (!f.le16(format) || !f.le16(channels) || !f.le32(rate) || !f.le32(byteRate) || !f.le16(blockAlign) ||
                !f.le16(bits))
                return -1;
            haveFmt = true;
        } else if (isFact && size >= 4) {
            Reader f(r.here(), r.left());
            haveFact = f.le32(factFrames);
        }
        if (!r.skip(std::min<std::size_t>(std::size_t{size} + (size & 1u), r.left()))) return -1;
        if (r.pos() == start && size != 0) return -1;
    }
    if (!haveFmt || !haveData || rate == 0 || channels == 0) return -1;

    constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    double ms;
    if (format == kPcm || format == kFloat || format == kExtensible) {
        if (blockAlign == 0) return -1;
        const std::uint64_t frames = dataBytes / blockAlign;
        ms = static_cast<double>(frames) * 1000.0 / rate;
    } else if (haveFact) {
        ms = static_cast<double>(factFrames) * 1000.0 / rate;
    } else {
        if (byteRate == 0) return -1;
        ms = static_cast<double>(dataBytes) * 1000.0 / byteRate;
    }
    return clampMs(ms);
}

namespace {

// What a MIDI file holds: its length, and whether every track was read to its End-of-Track.
struct MidiContents {
    int ms = -1;  // -1: not a MIDI file, or one cut off before its last track ends
    bool damaged = false;
};

MidiContents readMidi(const std::uint8_t* data, std::size_t size) {
    MidiContents refused;
    if (!data) return refused;
    Reader file(data, size);

    // An RMID file wraps the standard file in a RIFF "data" chunk.
    if (file.tag("RIFF")) {
        std::uint32_t riffSize;
        if (!file.skip(4) || !file.le32(riffSize) || !file.tag("RMID") || !file.skip(4)) return refused;
        for (;;) {
            if (file.left() < 8) return refused;
            const bool isData = file.tag("data");
            file.skip(4);
            std::uint32_t len = 0;
            file.le32(len);
            if (isData) {
                if (len > file.left()) return refused;  // cut off
                file = Reader(file.here(), len);
                break;
            }
            if (!file.skip(std::min<std::size_t>(std::size_t{len} + (len & 1u), file.left()))) return refused;
        }
    }

    std::uint32_t headerLen, format, trackCount, division;
    if (!file.tag("MThd") || !file.skip(4) || !file.be32(headerLen) || headerLen < 6) return refused;
    if (!file.be16(format) || !file.be16(trackCount) || !file.be16(division)) return refused;
    if (format > 2 || trackCount == 0) return refused;
    if (!file.skip(std::min<std::size_t>(headerLen - 6, file.left()))) return refused;

    // Ticks to microseconds: by quarter notes under the tempo map, or fixed SMPTE frames.
    double smpteTicksPerSecond = 0.0;
    if (division & 0x8000u) {
        const int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        const int perFrame = static_cast<int>(division & 0xFFu);
        if (fps <= 0 || perFrame == 0) return refused;
        smpteTicksPerSecond = (fps == 29 ? 30000.0 / 1001.0 : fps) * perFrame;
    } else if (division == 0) {
        return refused;
    }

    MidiContents out;
    std::vector<TempoChange> tempos;
    std::uint64_t lastTick = 0;
    std::uint32_t tracksRead = 0;
    while (tracksRead < trackCount) {
        // A chunk that runs past the end, or tracks missing, mean the file was cut off: what is
        // left may time as anything from nothing to the whole tune, so it has no length.
        if (file.left() < 8) return refused;
        const bool isTrack = file.tag("MTrk");
        file.skip(4);
        std::uint32_t len = 0;
        file.be32(len);
        if (len > file.left()) return refused;
        if (isTrack) {
            bool ended;
            lastTick = std::max(lastTick, scanTrack(Reader(file.here(), len), tempos, ended));
            if (!ended) out.damaged = true;
            ++tracksRead;
        }
        // Unknown chunk types are skipped, as the format asks of readers.
        file.skip(len);
    }

    double us;
    if (smpteTicksPerSecond > 0.0) {
        us = static_cast<double>(lastTick) * 1e6 / smpteTicksPerSecond;
    } else {
        // Tracks merge into one timeline; at equal ticks the later track's tempo wins.
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        double quarterUs = 0.0;  // sum of ticks x microseconds-per-quarter
        std::uint64_t at = 0;
        std::uint32_t tempo = 500000;
        for (const TempoChange& t : tempos) {
            if (t.tick >= lastTick) break;
            quarterUs += static_cast<double>(t.tick - at) * tempo;
            at = t.tick;
            tempo = t.usPerQuarter;
        }
        quarterUs += static_cast<double>(lastTick - at) * tempo;
        us = quarterUs / division;
    }
    out.ms = clampMs(us / 1000.0);
    return out;
}

}  // namespace

std::string tuneLength(std::int64_t ms) {
    const std::int64_t min = ms / 60000;
    if (min >= 60) return std::to_string(min / 60) + " h " + std::to_string(min % 60) + " min";
    return std::to_string(min) + " min " + std::to_string(ms / 1000 % 60) + " s";
}

int midiDurationMsFromBytes(const std::uint8_t* data, std::size_t size) { return readMidi(data, size).ms; }

int midiDurationMs(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return -1;
    return midiDurationMsFromBytes(bytesOf(bytes), bytes.size());
}

int loopableTuneMs(const std::string& path, std::string* why) {
    std::string bytes, unread;
    const bool read = readWholeFile(path, bytes, &unread);
    const MidiContents tune = read ? readMidi(bytesOf(bytes), bytes.size()) : MidiContents{};
    std::string problem;
    if (!read) {
        problem = "cannot be read (" + unread + ")";
    } else if (tune.ms < 0) {
        problem = "not a readable MIDI file, or one cut off";
    } else if (tune.damaged) {
        problem = "a damaged MIDI file (a track breaks off before its end)";
    } else if (tune.ms < kShortestTuneMs) {
        problem = "a tune of " + std::to_string(tune.ms) + " ms, too short to loop";
    } else if (tune.ms > kLongestTuneMs) {
        problem =
            "a tune of " + tuneLength(tune.ms) + ", longer than the " + tuneLength(kLongestTuneMs) + " the game plays";
    } else {
        return tune.ms;
    }
    if (why) *why = problem + ": " + path;
    return -1;
}

int aviHeaderDurationMs(const std::uint8_t* data, std::size_t size) {
    if (!data) return kNotAvi;
    Reader file(data, size);
    if (!file.tag("RIFF")) return kNotAvi;
    std::uint32_t riffSize;
    if (!file.skip(4) || !file.le32(riffSize)) return -1;
    if (!file.tag("AVI ")) return kNotAvi;
    file.skip(4);
    // The RIFF size is not checked: a file cut off in its frames still has its header, and
    // what the decoder makes of the frames is the player's business.
    for (;;) {
        if (file.left() < 8) return -1;  // no header list before the end
        const bool isList = file.tag("LIST");
        file.skip(4);
        std::uint32_t len = 0;
        file.le32(len);
        if (isList && file.tag("hdrl")) {
            if (len < 4) return -1;
            // Only the main header has to be there; the stream lists after it may lie past what was read.
            Reader list(file.here() + 4, std::min<std::size_t>(len - 4, file.left() - 4));
            if (!list.tag("avih")) return -1;
            std::uint32_t headerLen = 0, usPerFrame = 0, maxBytesPerSec = 0, padding = 0, flags = 0, frames = 0;
            if (!list.skip(4) || !list.le32(headerLen) || headerLen < 56 || headerLen > list.left()) return -1;
            list.le32(usPerFrame);
            list.le32(maxBytesPerSec);
            list.le32(padding);
            list.le32(flags);
            list.le32(frames);
            if (usPerFrame == 0 || frames == 0) return -1;
            return clampMs(static_cast<double>(usPerFrame) * frames / 1000.0);
        }
        if (!file.skip(std::size_t{len} + (len & 1u))) return -1;
    }
}

int clampMs(double ms) {
    if (!(ms >= 0.0) || ms > static_cast<double>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(std::llround(ms));
}

int aviFileDurationMs(const std::string& path) {
    constexpr std::size_t kHeaderRead = 64 * 1024;
    std::string head, why;
    if (readFileStartAt(path, kHeaderRead, &head, &why) != FileState::Read) return -1;
    return aviHeaderDurationMs(bytesOf(head), head.size());
}

}  // namespace plat
