#pragma once
// The playing time of a sound, tune or video file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Larger files are not the game's media; refusing them keeps a bad path from eating memory.
constexpr std::size_t kMaxMediaFile = 64u * 1024u * 1024u;

// Playing lengths of the game's media files in milliseconds, read from the files themselves so
// that every backend times a track the same way. Each returns -1 for a file that cannot be
// read or is not of its kind; damaged files never crash or hang them.

// RIFF/WAVE: the data chunk's whole frames at the fmt chunk's rate.
int wavDurationMs(const std::string& path);

// Standard MIDI file (format 0, 1 or 2, optionally in a RIFF RMID wrapper): the time of the
// latest event over all tracks, End-of-Track included, under the file's tempo map. A file cut
// off before its last track ends has no length.
int midiDurationMs(const std::string& path);
int midiDurationMsFromBytes(const std::uint8_t* data, std::size_t size);

// The game's tune loops inside the synthesiser, which reads the file afresh at every round and
// starts the next one the moment the last ends. A file that is cut off or damaged anywhere, or
// that lasts almost nothing, would have it restarting (and complaining on stderr) thousands of
// times a second; such a tune is not played at all.
constexpr int kShortestTuneMs = 500;
// Longer than any tune the game would loop; a longer one is a damaged or hostile file (one byte
// can make a tune last days), whose samples would take gigabytes.
constexpr int kLongestTuneMs = 15 * 60 * 1000;
// "12 min 5 s", "3 h 0 min": a tune's length for a message.
std::string tuneLength(std::int64_t ms);
// The length of a tune fit to loop, or -1 with `*why` saying what is wrong with the file.
int loopableTuneMs(const std::string& path, std::string* why);

// An AVI file's length from its main header (microseconds per frame times frames), or -1 for a
// damaged header; kNotAvi for bytes that are not a RIFF AVI file at all.
constexpr int kNotAvi = -2;
int aviHeaderDurationMs(const std::uint8_t* data, std::size_t size);

// The same for a file (one that cannot be read has no length). Other containers are the SDL
// backend's to open with FFmpeg (ffmpeg_length.h).
int aviFileDurationMs(const std::string& path);

// Milliseconds rounded to whole ones; -1 for a length that is negative, not a number or too long.
int clampMs(double ms);

}  // namespace plat
