#pragma once
// FFmpeg's libraries, opened with dlopen the first time a video is decoded rather than linked
// into every program that has the video player: most runs never play a video, and loading the
// libraries and all that they pull in costs start-up time. Private to this folder.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

namespace Engine::FFmpeg {

// The functions the decoder calls, each with the library that holds it.
#define MILLRACE_FFMPEG_FUNCTIONS(X)                                                                         \
  X(AVUTIL, av_strerror) X(AVUTIL, av_dict_set) X(AVUTIL, av_dict_free) X(AVUTIL, av_frame_alloc)           \
  X(AVUTIL, av_frame_free) X(AVUTIL, av_frame_unref) X(AVCODEC, av_packet_alloc) X(AVCODEC, av_packet_free) \
  X(AVCODEC, av_packet_unref) X(AVCODEC, avcodec_alloc_context3) X(AVCODEC, avcodec_free_context)          \
  X(AVCODEC, avcodec_parameters_to_context) X(AVCODEC, avcodec_open2) X(AVCODEC, avcodec_send_packet)      \
  X(AVCODEC, avcodec_receive_frame) X(AVCODEC, avcodec_flush_buffers) X(AVFORMAT, avformat_open_input)     \
  X(AVFORMAT, avformat_close_input) X(AVFORMAT, avformat_find_stream_info) X(AVFORMAT, av_find_best_stream) \
  X(AVFORMAT, av_read_frame) X(AVFORMAT, av_seek_frame) X(SWSCALE, sws_getCachedContext)                     \
  X(SWSCALE, sws_scale) X(SWSCALE, sws_freeContext)

enum Library { AVUTIL, AVCODEC, AVFORMAT, SWSCALE, LIBRARY_COUNT };

struct Api {
#define MILLRACE_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
  MILLRACE_FFMPEG_FUNCTIONS(MILLRACE_FFMPEG_MEMBER)
#undef MILLRACE_FFMPEG_MEMBER
};

/// The file names of the libraries whose interface this build was compiled against
/// ("libavcodec.so.59", ...), in Library order.
const std::vector<std::string>& LibraryNames();

/// Opens the libraries named (in Library order) and finds every function. Throws VideoError
/// naming the library that cannot be opened, or the function it lacks, and what to install.
Api Open(const std::vector<std::string>& libraries);

/// The libraries of LibraryNames(), opened on the first call and kept for the process; a call
/// after a failure tries again. Throws as Open does.
const Api& Get();

}  // namespace Engine::FFmpeg
