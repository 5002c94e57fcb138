// FFmpeg's functions, loaded with dlopen the first time a video plays.
#include "platform/ffmpeg_api.h"
#include "platform/dl_symbol.h"

#include <dlfcn.h>

#include <cassert>
#include <cstdio>
#include <mutex>

namespace plat::ff {

namespace {

// The sonames of the major versions compiled against: another major version has another ABI.
constexpr const char* kUtil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kScale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kCodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kFormat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

// Held by load, setLogLevel and resetForTesting while they touch the state below.
std::mutex mutex;
Api table;
// Set before the attempt, so a failure is remembered and neither retried nor reported again.
bool tried = false;
bool loaded = false;
int logLevel = -1;  // -1: FFmpeg's own
std::string formatOverride;

// Runs with the mutex held by load. It fills table slot by slot, so a failure can leave it half
// filled, which load then clears.
bool open(std::string& error) {
    // Nothing opened here is ever closed, not even after a failure: libraries that ran their
    // initialisers leave blocks behind when unloaded, which the sanitizer build reports as leaks
    // in an unknown module.
    const std::string format = formatOverride.empty() ? kFormat : formatOverride;
    // Libraries come after those they depend on: libavutil first, libavformat last. The last
    // pointer borrows from format, which must live through the loop.
    const char* names[4] = {kUtil, kScale, kCodec, format.c_str()};
    void* handles[4] = {};
    for (int i = 0; i < 4; ++i) {
        // RTLD_NOW makes unresolved functions fail here rather than in the middle of a video.
        // RTLD_LOCAL keeps the symbols out of the global scope, so each is looked up through its
        // own handle.
        handles[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            error = why ? why : std::string("cannot open ") + names[i];
            return false;
        }
    }
    void* const util = handles[0];
    void* const scale = handles[1];
    void* const codec = handles[2];
    void* const fmt = handles[3];
// One name serves as both symbol and slot: av_strerror is looked up as "av_strerror" and stored in
// table.av_strerror. The chain stops at the first missing symbol, whose message stays in error.
#define ZORBLIX_FF(lib, name) resolveSymbol(lib, #name, table.name, error)
    return ZORBLIX_FF(util, av_strerror) && ZORBLIX_FF(util, av_log_set_level) && ZORBLIX_FF(util, av_frame_alloc) &&
           ZORBLIX_FF(util, av_frame_free) && ZORBLIX_FF(util, av_frame_unref) && ZORBLIX_FF(util, av_dict_set) &&
           ZORBLIX_FF(util, av_dict_free) && ZORBLIX_FF(scale, sws_getCachedContext) && ZORBLIX_FF(scale, sws_scale) &&
           ZORBLIX_FF(scale, sws_freeContext) && ZORBLIX_FF(codec, avcodec_alloc_context3) &&
           ZORBLIX_FF(codec, avcodec_free_context) && ZORBLIX_FF(codec, avcodec_parameters_to_context) &&
           ZORBLIX_FF(codec, avcodec_open2) && ZORBLIX_FF(codec, avcodec_send_packet) &&
           ZORBLIX_FF(codec, avcodec_receive_frame) && ZORBLIX_FF(codec, av_packet_alloc) &&
           ZORBLIX_FF(codec, av_packet_free) && ZORBLIX_FF(codec, av_packet_unref) &&
           ZORBLIX_FF(fmt, avformat_open_input) && ZORBLIX_FF(fmt, avformat_find_stream_info) &&
           ZORBLIX_FF(fmt, avformat_close_input) && ZORBLIX_FF(fmt, av_find_best_stream) &&
           ZORBLIX_FF(fmt, av_read_frame) && ZORBLIX_FF(fmt, av_guess_frame_rate);
#undef ZORBLIX_FF
}

}  // namespace

const Api* load() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!tried) {
        tried = true;
        std::string error;
        loaded = open(error);
        if (loaded) {
            // Applies a level that setLogLevel stored before the library was there.
            if (logLevel != -1) table.av_log_set_level(logLevel);
        } else {
            table = Api{};
            std::fprintf(stderr, "zorblix: cannot load FFmpeg (%s); the intro video is skipped\n", error.c_str());
        }
    }
    return loaded ? &table : nullptr;
}

// Needs an earlier load() that returned non-null. It neither loads nor locks, and the assert is
// gone in NDEBUG builds.
const Api& api() {
    assert(loaded);
    return table;
}

void setLogLevel(int level) {
    std::lock_guard<std::mutex> lock(mutex);
    logLevel = level;
    if (loaded) table.av_log_set_level(level);
}

// Lets the next load() try afresh, with formatLibrary in place of the usual libavformat name, or
// that name again when empty. The log level is kept, and pointers load() gave out earlier see an
// empty table until then.
void resetForTesting(const std::string& formatLibrary) {
    std::lock_guard<std::mutex> lock(mutex);
    table = Api{};
    tried = loaded = false;
    formatOverride = formatLibrary;
}

}  // namespace plat::ff
