#pragma once
// SDL_mixer and FluidSynth, loaded the first time the game makes a sound or renders its tune,
// as FFmpeg is for the first video: with their codec, synthesiser and sound-server libraries they
// are a third of what would load before the window could appear. The headers are used for
// types and macros; every call goes through the tables. Private to src/platform.
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <string>

namespace plat::snd {

struct Mixer {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Paused) Paused;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_Volume) Volume;
};

struct Synth {
    decltype(&::new_fluid_settings) new_settings;
    decltype(&::delete_fluid_settings) delete_settings;
    decltype(&::fluid_settings_setint) settings_setint;
    decltype(&::fluid_settings_setnum) settings_setnum;
    decltype(&::fluid_settings_setstr) settings_setstr;
    decltype(&::new_fluid_synth) new_synth;
    decltype(&::delete_fluid_synth) delete_synth;
    decltype(&::fluid_synth_sfload) synth_sfload;
    decltype(&::fluid_synth_write_s16) synth_write_s16;
    decltype(&::new_fluid_player) new_player;
    decltype(&::delete_fluid_player) delete_player;
    decltype(&::fluid_player_add_mem) player_add_mem;
    decltype(&::fluid_player_play) player_play;
    decltype(&::fluid_player_get_total_ticks) player_get_total_ticks;
    decltype(&::fluid_set_log_function) set_log_function;
};

// The tables, loading the library the first time; nullptr when it cannot be loaded, with the
// reason in `error` (each caller says it once in its own words). Safe from any thread; the
// libraries are never closed.
const Mixer* mixer(std::string* error = nullptr);
const Synth* synth(std::string* error = nullptr);

// The mixer's table once mixer() has returned it: for code that only runs with a mixer open.
const Mixer& mix();

// Tests: the next load starts afresh, with `mixerLibrary` / `synthLibrary` in place of the real
// sonames (empty: the real ones). Nothing of either may be alive.
void resetForTesting(const std::string& mixerLibrary = {}, const std::string& synthLibrary = {});

}  // namespace plat::snd
