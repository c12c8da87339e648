#pragma once
// Decodes a video file frame by frame into RGBA pixels through FFmpeg. Only local files are
// opened (the "file" protocol) and only through a fixed list of container formats, so a
// name in a playlist cannot reach a URL or make a container open further files. FFmpeg's
// libraries are opened when the first decoder is made, not when the program starts.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/gpu/texture.h"

namespace Engine {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A build without a video decoder (the browser build) refuses every video with this.
class VideoUnavailable : public VideoError {
 public:
  using VideoError::VideoError;
};

class VideoDecoder {
 public:
  /// FFmpeg's names of the container formats a video may be in.
  static const std::vector<std::string>& AllowedDemuxers();
  /// Resolves `name` inside `root`. Throws VideoError for an absolute path, a path that leaves
  /// `root`, or anything that names a protocol ("x:...").
  static std::filesystem::path ResolveInside(const std::filesystem::path& root, const std::string& name);

  /// The largest picture a video may have, on either side.
  static constexpr int MAX_SIDE = 4096;

  /// Opens the file. Throws VideoError naming the file and the cause: missing, not a video,
  /// a container outside the list, no video stream, no decoder, a picture over MAX_SIDE; or
  /// naming the FFmpeg library that cannot be loaded.
  explicit VideoDecoder(const std::filesystem::path& file);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int width() const;
  int height() const;
  double frameRate() const;
  const std::string& formatName() const;

  /// Decodes the next frame into `pixels` (width x height, top row first) and its start in
  /// seconds into `seconds`; false at the end of the video.
  bool DecodeNext(std::vector<Color32>& pixels, double& seconds);
  /// Back to the first frame.
  void Rewind();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
