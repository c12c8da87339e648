#include "engine/gpu/image_decode.h"

#include <algorithm>

// The implementation is kept private to this file, limited to the formats the game ships. The
// header comes from a system include folder, so its own warnings stay out of our build.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace Engine {

DecodedImage DecodeImageFile(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!pixels) throw ImageDecodeError(stbi_failure_reason());
  DecodedImage img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // Files list the top row first; the GPU's row 0 is the bottom one.
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels + static_cast<size_t>(h - 1 - y) * row, row, img.rgba.begin() + static_cast<long>(static_cast<size_t>(y) * row));
  stbi_image_free(pixels);
  return img;
}

}  // namespace Engine
