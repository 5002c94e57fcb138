// The tune rendered once to samples with FluidSynth, on a thread of its own.
#include "platform/tune_render.h"

#include "platform/files.h"
#include "platform/media_length.h"
#include "platform/sound_api.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace plat {

namespace {

constexpr int kBlockFrames = 4096;
// Long enough for the slowest release in a General MIDI font with the reverb off.
constexpr int kMaxRingOutMs = 4000;
// MIDI files run to kilobytes; a larger one is no tune the game plays.
constexpr std::size_t kMaxTuneFile = 4u * 1024u * 1024u;
// Below this (about -66 dB) a ring-out is inaudible; the rest is cut off.
constexpr int kSilence = 16;

struct SettingsFree {
    void operator()(fluid_settings_t* s) const { snd::synth()->delete_settings(s); }
};
struct SynthFree {
    void operator()(fluid_synth_t* s) const { snd::synth()->delete_synth(s); }
};
struct PlayerFree {
    void operator()(fluid_player_t* p) const { snd::synth()->delete_player(p); }
};

// FluidSynth prints its own complaints; the caller reports one line of ours instead.
void quietLibrary(const snd::Synth& fs) {
    static std::once_flag once;
    std::call_once(once, [&fs] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fs.set_log_function(level, nullptr, nullptr);
    });
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::string tuneTooLong(int rate, int lengthMs, int channels) {
    const std::int64_t frameBytes = static_cast<std::int64_t>(std::max(channels, 2)) * 2;
    const std::int64_t byBudget =
        kMaxTuneBytes / frameBytes * 1000 / std::max(rate, 1) - static_cast<std::int64_t>(kMaxRingOutMs);
    if (lengthMs <= byBudget) return {};
    return "the tune lasts " + tuneLength(lengthMs) + ", longer than the " + tuneLength(byBudget) +
           " the game holds at this sound device's rate";
}

bool renderTune(const std::string& midiPath, const std::string& fontPath, int rate, int lengthMs, RenderedTune* out,
                std::string* error, const std::atomic<bool>* cancel, int heldChannels) {
    if (rate <= 0 || lengthMs <= 0) return fail(error, "nothing to render");
    if (const std::string why = tuneTooLong(rate, lengthMs, heldChannels); !why.empty()) return fail(error, why);
    std::string missing;
    const snd::Synth* loaded = snd::synth(&missing);
    if (!loaded) return fail(error, "no FluidSynth (" + missing + ")");
    const snd::Synth& fs = *loaded;
    quietLibrary(fs);
    std::unique_ptr<fluid_settings_t, SettingsFree> settings(fs.new_settings());
    if (!settings) return fail(error, "FluidSynth cannot start");
    fs.settings_setint(settings.get(), "synth.reverb.active", 0);
    fs.settings_setint(settings.get(), "synth.chorus.active", 0);
    fs.settings_setnum(settings.get(), "synth.sample-rate", rate);
    // As loud as SDL_mixer's own FluidSynth player made the tune at three quarters of its music
    // volume (it maps full volume to a gain of 1.2).
    fs.settings_setnum(settings.get(), "synth.gain", 0.9);
    fs.settings_setstr(settings.get(), "player.timing-source", "sample");
    // Only the samples of the instruments the tune plays are read from the sound font, not all of
    // them: the render's memory, at start-up, is part of the game's peak.
    fs.settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    std::unique_ptr<fluid_synth_t, SynthFree> synth(fs.new_synth(settings.get()));
    if (!synth) return fail(error, "FluidSynth cannot start");
    if (cancel && cancel->load(std::memory_order_relaxed)) return fail(error, "cancelled");
    if (fs.synth_sfload(synth.get(), fontPath.c_str(), 1) == FLUID_FAILED)
        return fail(error, "cannot load the sound font " + fontPath);
    // The synthesiser gets the tune's bytes, read here as every game file is: given the name, it
    // would open whatever stands there by then (a FIFO would stall this thread for good).
    std::string midi, why;
    if (readWholeFileAt(midiPath, kMaxTuneFile, &midi, &why) != FileState::Read)
        return fail(error, "cannot read " + midiPath + ": " + why);
    std::unique_ptr<fluid_player_t, PlayerFree> player(fs.new_player(synth.get()));
    if (!player || fs.player_add_mem(player.get(), midi.data(), midi.size()) != FLUID_OK ||
        fs.player_play(player.get()) != FLUID_OK)
        return fail(error, "FluidSynth cannot play " + midiPath);

    // The round and the ring-out go to buffers of their own, so no sample is ever copied.
    const std::int64_t total = static_cast<std::int64_t>(lengthMs) * rate / 1000;
    std::vector<std::int16_t> round(static_cast<size_t>(total) * 2);
    std::vector<std::int16_t> ringOut(static_cast<size_t>(static_cast<std::int64_t>(kMaxRingOutMs) * rate / 1000) * 2);
    bool firstBlock = true;
    for (std::vector<std::int16_t>* buffer : {&round, &ringOut}) {
        const std::int64_t frames = static_cast<std::int64_t>(buffer->size() / 2);
        for (std::int64_t done = 0; done < frames;) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return fail(error, "cancelled");
            const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, frames - done));
            std::int16_t* at = buffer->data() + done * 2;
            if (fs.synth_write_s16(synth.get(), n, at, 0, 2, at, 1, 2) != FLUID_OK)
                return fail(error, "FluidSynth failed while rendering " + midiPath);
            done += n;
            // The player loads the file on its first block; one it could not read leaves silence.
            if (firstBlock && fs.player_get_total_ticks(player.get()) <= 0)
                return fail(error, "FluidSynth cannot read " + midiPath);
            firstBlock = false;
        }
    }
    size_t end = ringOut.size();
    while (end > 0 && std::abs(ringOut[end - 1]) < kSilence) --end;
    ringOut.resize(end + end % 2);
    out->frames = std::move(round);
    out->ringOut = std::move(ringOut);
    return true;
}

void foldRingOut(std::vector<std::int16_t>& frames, const std::vector<std::int16_t>& ringOut) {
    // A ring-out longer than the tune itself wraps round more than once.
    for (size_t i = 0; i < ringOut.size() && !frames.empty(); ++i) {
        const size_t at = i % frames.size();
        frames[at] = static_cast<std::int16_t>(std::clamp(frames[at] + ringOut[i], -32768, 32767));
    }
}

}  // namespace plat
