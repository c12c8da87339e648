// The browser build carries no video decoder (FFmpeg is left out of it): opening a video fails
// with a message the player shows in place of the picture.

#include "engine/video/video_decoder.h"

namespace Engine {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder(const std::filesystem::path& file) {
  throw VideoUnavailable(file.filename().string() + ": video is not played in the browser build");
}

VideoDecoder::~VideoDecoder() = default;

// No decoder is ever constructed here; these complete the interface.
int VideoDecoder::width() const { return 0; }
int VideoDecoder::height() const { return 0; }
double VideoDecoder::frameRate() const { return 0.0; }
const std::string& VideoDecoder::formatName() const {
  static const std::string s_none;
  return s_none;
}
bool VideoDecoder::DecodeNext(std::vector<Color32>&, double&) { return false; }
void VideoDecoder::Rewind() {}

}  // namespace Engine
