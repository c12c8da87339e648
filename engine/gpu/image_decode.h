#pragma once
// Image files (PNG and JPEG) decoded to 8-bit RGBA pixels, rows bottom first as textures keep
// them. The one decoder of the engine: sprites, UI images and textures all come through it.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Engine {

struct DecodedImage {
  int width = 0;
  int height = 0;
  /// width x height x 4 bytes, the bottom row first.
  std::vector<uint8_t> rgba;
};

/// A file that is missing, unreadable or not a PNG or JPEG; what() is the decoder's reason.
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws ImageDecodeError when `file` cannot be decoded.
DecodedImage DecodeImageFile(const std::filesystem::path& file);

}  // namespace Engine
