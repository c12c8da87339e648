/*
 * Loads the FFmpeg libraries at run time and fills a table of pointers to their functions.
 * LibraryNames builds the file names from the version macros of the headers, Open loads those
 * files and looks up each function, and Get keeps one finished table for the process. A table is
 * returned only when complete, so callers need not test its pointers.
 */
#include "engine/video/ffmpeg_library.h"

#include <dlfcn.h>

#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>

#include "engine/video/video_decoder.h"

namespace Engine::FFmpeg {

namespace {

constexpr const char* INSTALL_HINT =
    "; video playback needs FFmpeg's shared libraries (on Debian: libavcodec, libavformat, libswscale, libavutil)";

// The major version is part of the name because FFmpeg keeps its struct layouts compatible only
// within one, and the decoder reads those structs directly.
std::string SharedName(const char* stem, int major) { return std::string(stem) + ".so." + std::to_string(major); }

}  // namespace

const std::vector<std::string>& LibraryNames() {
  // Must follow the Library enum, whose values index the handles in Open.
  static const std::vector<std::string> s_names = {
      SharedName("libavutil", LIBAVUTIL_VERSION_MAJOR), SharedName("libavcodec", LIBAVCODEC_VERSION_MAJOR),
      SharedName("libavformat", LIBAVFORMAT_VERSION_MAJOR), SharedName("libswscale", LIBSWSCALE_VERSION_MAJOR)};
  return s_names;
}

Api Open(const std::vector<std::string>& libraries) {
  // Checked first because the loop and the macro below index the list without a bounds check.
  if (libraries.size() != LIBRARY_COUNT) throw VideoError("FFmpeg: four libraries are needed" + std::string(INSTALL_HINT));
  void* handles[LIBRARY_COUNT] = {};
  for (int i = 0; i < LIBRARY_COUNT; ++i) {
    const std::string& file = libraries[static_cast<size_t>(i)];
    // Kept open for the process: the functions found in it are used until the end.
    handles[i] = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      // Reading dlerror also clears it, so the message is fetched once and kept.
      const char* why = dlerror();
      throw VideoError("cannot load " + file + " (" + (why ? why : "unknown error") + ")" + INSTALL_HINT);
    }
  }
  Api api;
// Expands to one lookup per listed function: av_read_frame is sought by that name in
// handles[AVFORMAT] and cast to the type its header declares.
#define MILLRACE_FFMPEG_FIND(library, name)                                                                       \
  api.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name));                               \
  if (!api.name)                                                                                                  \
    throw VideoError(libraries[static_cast<size_t>(library)] + " has no function " #name                          \
                     ": it is not the version this program was built for" + INSTALL_HINT);
  MILLRACE_FFMPEG_FUNCTIONS(MILLRACE_FFMPEG_FIND)
#undef MILLRACE_FFMPEG_FIND
  return api;
}

const Api& Get() {
  // Concurrent first callers wait for a single Open; if it throws, the static stays uninitialised,
  // which is why a later call can try again.
  static const Api s_api = Open(LibraryNames());
  return s_api;
}

}  // namespace Engine::FFmpeg
