#pragma once
// FFmpeg's functions that --record uses, loaded from FFmpeg's libraries at
// the first use instead of being linked: those libraries and what they pull
// in take about 50 ms and 28 MB to load, which every start of the game would
// pay while only --record needs them. The libraries are the ones of the
// FFmpeg the game was built against (same major versions). Main thread.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace app {

#define QUORVEL_FFMPEG_FUNCTIONS(X)                                                                      \
  X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_find_encoder) X(avcodec, avcodec_find_encoder_by_name) \
  X(avcodec, avcodec_free_context) X(avcodec, avcodec_open2) X(avcodec, avcodec_parameters_from_context)      \
  X(avcodec, avcodec_receive_packet) X(avcodec, avcodec_send_frame) X(avcodec, av_packet_alloc)                \
  X(avcodec, av_packet_free) X(avcodec, av_packet_rescale_ts)                                                  \
  X(avformat, avformat_alloc_output_context2) X(avformat, avformat_free_context)                               \
  X(avformat, avformat_new_stream) X(avformat, avformat_write_header) X(avformat, av_interleaved_write_frame)   \
  X(avformat, av_write_trailer) X(avformat, avio_closep) X(avformat, avio_open)                                \
  X(avutil, av_channel_layout_copy) X(avutil, av_channel_layout_default) X(avutil, av_frame_alloc)             \
  X(avutil, av_frame_free) X(avutil, av_frame_get_buffer) X(avutil, av_frame_make_writable)                    \
  X(avutil, av_get_bytes_per_sample) X(avutil, av_log_set_level) X(avutil, av_opt_set) X(avutil, av_strerror)  \
  X(swresample, swr_alloc_set_opts2) X(swresample, swr_convert) X(swresample, swr_free)                        \
  X(swresample, swr_get_out_samples) X(swresample, swr_init)                                                   \
  X(swscale, sws_freeContext) X(swscale, sws_getContext) X(swscale, sws_scale)

struct FfmpegLibrary {
#define QUORVEL_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  QUORVEL_FFMPEG_FUNCTIONS(QUORVEL_FFMPEG_POINTER)
#undef QUORVEL_FFMPEG_POINTER
};

// The functions, loading the libraries at the first call; nullptr, with the
// reason in `error`, when a library or a function cannot be found (every
// later call gives the same answer).
const FfmpegLibrary* LoadFfmpeg(std::string& error);

// The loaded functions; only after LoadFfmpeg succeeded.
const FfmpegLibrary& Ffmpeg();

}  // namespace app
