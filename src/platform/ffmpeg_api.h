#pragma once
// FFmpeg, loaded on first need. Its libraries bring in over a hundred codec libraries that would
// otherwise be linked before the window can appear, for a video that plays a few seconds. The
// headers are still used for types, macros and inline helpers; every call goes through the table.
// Private to src/platform.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace plat::ff {

struct Api {
    decltype(&::av_strerror) av_strerror;
    decltype(&::av_log_set_level) av_log_set_level;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_dict_set) av_dict_set;
    decltype(&::av_dict_free) av_dict_free;

    decltype(&::sws_getCachedContext) sws_getCachedContext;
    decltype(&::sws_scale) sws_scale;
    decltype(&::sws_freeContext) sws_freeContext;

    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;

    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::av_find_best_stream) av_find_best_stream;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::av_guess_frame_rate) av_guess_frame_rate;
};

// The table, loading the libraries the first time; nullptr when they cannot be loaded (said once
// on stderr). Safe to call from any thread. The table lives until resetForTesting.
// Never closed after a video: that frees about 23 MB but costs about 160 ms of loading again
// before the next one, which plays before every game and demo (and some 9 MB stays anyway).
const Api* load();

// The table once load() has returned it; for code that only runs with FFmpeg's objects alive.
const Api& api();

// The log level FFmpeg gets once it is loaded (at once if it already is).
void setLogLevel(int level);

// Tests: the next load() starts afresh, with `formatLibrary` in place of libavformat's versioned
// soname (empty: the real one). Nothing of FFmpeg may be alive; its libraries stay mapped.
void resetForTesting(const std::string& formatLibrary = {});

}  // namespace plat::ff
