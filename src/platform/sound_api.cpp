// SDL_mixer's and FluidSynth's functions, loaded with dlopen the first time they are needed.
#include "platform/sound_api.h"
#include "platform/dl_symbol.h"

#include "platform/sdl_ptrs.h"

#include <dlfcn.h>

#include <cassert>
#include <mutex>

namespace plat::snd {

namespace {

// The sonames of the versions compiled against.
static_assert(SDL_MIXER_MAJOR_VERSION == 2, "SDL_mixer 2's soname");
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2 && FLUIDSYNTH_VERSION_MINOR >= 2, "FluidSynth 2.2 and later's soname");
constexpr const char* kSynth = "libfluidsynth.so.3";

// The load state of one library. The mutex guards the other fields while load() or
// resetForTesting() works on them; once `tried` is set, the first outcome stands, so a failure is
// not attempted again and its `error` is kept for later callers.
template <class Table>
struct Library {
    std::mutex mutex;
    // May be partly filled after a failed load, so load() hands it out only when `loaded` is true.
    Table table{};
    bool tried = false;
    bool loaded = false;
    std::string error;
    std::string override;
};
Library<Mixer> mixerLib;
Library<Synth> synthLib;

// Never closed, not even after a failure: libraries that ran their initialisers leave blocks
// behind when unloaded, which the sanitizer build would report as leaks in an unknown module.
void* openLibrary(const std::string& name, std::string& error) {
    // RTLD_NOW makes a library with unresolved symbols fail here, where the error can be reported,
    // and not in the middle of a later call.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        error = why ? why : "cannot open " + name;
    }
    return handle;
}

bool openMixer(Mixer& t, const std::string& name, std::string& error) {
    void* lib = openLibrary(name, error);
    if (!lib) return false;
// OpenAudio, for example, looks up "Mix_OpenAudio" and stores it in t.OpenAudio. The && chain
// stops at the first function that does not resolve, and the whole load then counts as failed.
#define ZORBLIX_MIX(name) resolveSymbol(lib, "Mix_" #name, t.name, error)
    return ZORBLIX_MIX(OpenAudio) && ZORBLIX_MIX(CloseAudio) && ZORBLIX_MIX(QuerySpec) &&
           ZORBLIX_MIX(AllocateChannels) && ZORBLIX_MIX(HaltChannel) && ZORBLIX_MIX(QuickLoad_RAW) &&
           ZORBLIX_MIX(LoadWAV_RW) && ZORBLIX_MIX(FreeChunk) && ZORBLIX_MIX(PlayChannelTimed) && ZORBLIX_MIX(Playing) &&
           ZORBLIX_MIX(Paused) && ZORBLIX_MIX(Pause) && ZORBLIX_MIX(Resume) && ZORBLIX_MIX(Volume);
#undef ZORBLIX_MIX
}

// The names are written out because `fluid` sits in varying places: "new_fluid_synth" goes to
// new_synth, "fluid_synth_sfload" to synth_sfload.
bool openSynth(Synth& t, const std::string& name, std::string& error) {
    void* lib = openLibrary(name, error);
    if (!lib) return false;
    return resolveSymbol(lib, "new_fluid_settings", t.new_settings, error) &&
           resolveSymbol(lib, "delete_fluid_settings", t.delete_settings, error) &&
           resolveSymbol(lib, "fluid_settings_setint", t.settings_setint, error) &&
           resolveSymbol(lib, "fluid_settings_setnum", t.settings_setnum, error) &&
           resolveSymbol(lib, "fluid_settings_setstr", t.settings_setstr, error) &&
           resolveSymbol(lib, "new_fluid_synth", t.new_synth, error) &&
           resolveSymbol(lib, "delete_fluid_synth", t.delete_synth, error) &&
           resolveSymbol(lib, "fluid_synth_sfload", t.synth_sfload, error) &&
           resolveSymbol(lib, "fluid_synth_write_s16", t.synth_write_s16, error) &&
           resolveSymbol(lib, "new_fluid_player", t.new_player, error) &&
           resolveSymbol(lib, "delete_fluid_player", t.delete_player, error) &&
           resolveSymbol(lib, "fluid_player_add_mem", t.player_add_mem, error) &&
           resolveSymbol(lib, "fluid_player_play", t.player_play, error) &&
           resolveSymbol(lib, "fluid_player_get_total_ticks", t.player_get_total_ticks, error) &&
           resolveSymbol(lib, "fluid_set_log_function", t.set_log_function, error);
}

template <class Table, class Open>
const Table* load(Library<Table>& lib, const char* soname, Open open, std::string* error) {
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.tried) {
        lib.tried = true;
        // Runs with the lock held, so a second thread asking meanwhile waits and then gets this
        // same result.
        lib.loaded = open(lib.table, lib.override.empty() ? std::string(soname) : lib.override, lib.error);
    }
    if (!lib.loaded && error) *error = lib.error;
    // The table has static storage, so callers may keep the pointer.
    return lib.loaded ? &lib.table : nullptr;
}

}  // namespace

const Mixer* mixer(std::string* error) { return load(mixerLib, kMixer, openMixer, error); }
const Synth* synth(std::string* error) { return load(synthLib, kSynth, openSynth, error); }

// Neither loads nor locks: mixer() must have succeeded before this is called.
const Mixer& mix() {
    assert(mixerLib.loaded);
    return mixerLib.table;
}

// Makes the next mixer() and synth() calls load again, from the given names, or from the usual
// sonames where a name is empty. Tables are refilled in place, so pointers handed out earlier see
// the new functions.
void resetForTesting(const std::string& mixerLibrary, const std::string& synthLibrary) {
    for (auto* lib : {&mixerLib}) {
        std::lock_guard<std::mutex> lock(lib->mutex);
        lib->tried = lib->loaded = false;
        lib->override = mixerLibrary;
    }
    // The mixer's lock was released at the end of the loop body, so the two are never held
    // together.
    std::lock_guard<std::mutex> lock(synthLib.mutex);
    synthLib.tried = synthLib.loaded = false;
    synthLib.override = synthLibrary;
}

}  // namespace plat::snd

namespace plat {

// Goes through mix(), so a chunk may be freed only while the mixer counts as loaded.
void SdlFree::operator()(Mix_Chunk* c) const { snd::mix().FreeChunk(c); }

}  // namespace plat
