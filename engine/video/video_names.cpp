// Which videos may be opened: the container formats and the names inside the video folder.
// Shared by the FFmpeg decoder and the browser build, which has none.

#include <algorithm>

#include "engine/video/video_decoder.h"

namespace Engine {

const std::vector<std::string>& VideoDecoder::AllowedDemuxers() {
  static const std::vector<std::string> s_demuxers = {"yuv4mpegpipe", "matroska,webm", "mov,mp4,m4a,3gp,3g2,mj2", "avi"};
  return s_demuxers;
}

std::filesystem::path VideoDecoder::ResolveInside(const std::filesystem::path& root, const std::string& name) {
  const std::filesystem::path relative(name);
  if (name.empty() || relative.is_absolute() || name.find(':') != std::string::npos)
    throw VideoError("video name '" + name + "' must be a plain path inside " + root.string());
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
  if (ec) throw VideoError("the video folder " + root.string() + ": " + ec.message());
  const std::filesystem::path full = std::filesystem::weakly_canonical(base / relative, ec);
  if (ec) throw VideoError("video '" + name + "': " + ec.message());
  const auto [rootEnd, fullAt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (rootEnd != base.end()) throw VideoError("video name '" + name + "' leaves " + root.string());
  return full;
}

}  // namespace Engine
