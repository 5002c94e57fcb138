#pragma once
// The game's MIDI tune, synthesised once into memory so that playing it costs no synthesis.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct RenderedTune {
    // Interleaved 16-bit stereo, exactly the tune's length: what the first round sounds like.
    std::vector<std::int16_t> frames;
    // What still sounds past the end (releasing notes), trimmed of trailing silence; every later
    // round hears it over its start.
    std::vector<std::int16_t> ringOut;
};

// The most a rendered tune may take in memory: about six minutes of stereo at 44.1 kHz. A tune
// that passes the length check of its file can still be too long at a high rate or in many
// channels.
constexpr std::int64_t kMaxTuneBytes = 64 * 1024 * 1024;

// Why a tune of `lengthMs` at `rate`, held in `channels` channels (at least stereo while it is
// rendered), would pass that budget; "" when it fits.
std::string tuneTooLong(int rate, int lengthMs, int channels);

// Renders the MIDI file at `midiPath` with the sound font `fontPath` at `rate` frames a second,
// for `lengthMs` (the file's own length: lengthMs * rate / 1000 frames). Reverb and chorus are
// off. Returns false with `*error` set when the font or the file cannot be used, when the tune is
// too long (checked before any sample is made) for the `heldChannels` it is to be played in, or
// when `cancel` was set (checked between blocks, so a cancel is answered within milliseconds).
// Needs no audio device.
bool renderTune(const std::string& midiPath, const std::string& fontPath, int rate, int lengthMs, RenderedTune* out,
                std::string* error, const std::atomic<bool>* cancel = nullptr, int heldChannels = 2);

// Adds `ringOut` into the start of `frames`, clipped to 16 bits, so that looping `frames` sounds
// as one long performance.
void foldRingOut(std::vector<std::int16_t>& frames, const std::vector<std::int16_t>& ringOut);

}  // namespace plat
