// FFmpeg's libraries are opened when the first video is decoded, not when a program that
// has the video player starts, and a missing library is named in the error.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/asset_root.h"
#include "engine/video/ffmpeg_library.h"
#include "engine/video/video_decoder.h"

namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(library) != std::string::npos;
}

TEST(FFmpegLibrary, OpensOnlyWhenTheFirstDecoderIsMade) {
  // In a fresh process: the tests before this one may have decoded already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string codec = Engine::FFmpeg::LibraryNames()[Engine::FFmpeg::AVCODEC];
  EXPECT_EXIT(
      {
        const bool before = Mapped(codec);
        Engine::VideoDecoder d(Engine::BuiltInAssetRoot() / "Videos" / "capture_clip.y4m");
        std::exit(!before && Mapped(codec) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FFmpegLibrary, AMissingLibraryIsNamedWithWhatToInstall) {
  std::vector<std::string> names = Engine::FFmpeg::LibraryNames();
  names[Engine::FFmpeg::AVFORMAT] = "libavformat.so.0-not-installed";
  try {
    Engine::FFmpeg::Open(names);
    FAIL() << "a missing library was not noticed";
  } catch (const Engine::VideoError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("cannot load libavformat.so.0-not-installed"), std::string::npos) << what;
    EXPECT_NE(what.find("FFmpeg's shared libraries"), std::string::npos) << what;
  }
}

TEST(FFmpegLibrary, ALibraryWithoutAFunctionIsNamed) {
  // libm opens but holds no FFmpeg function.
  std::vector<std::string> names = Engine::FFmpeg::LibraryNames();
  names[Engine::FFmpeg::SWSCALE] = "libm.so.6";
  try {
    Engine::FFmpeg::Open(names);
    FAIL() << "a library without the functions was taken";
  } catch (const Engine::VideoError& e) {
    EXPECT_NE(std::string(e.what()).find("libm.so.6 has no function sws_"), std::string::npos) << e.what();
  }
}

}  // namespace
