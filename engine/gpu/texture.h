#pragma once
// Textures: CPU-readable 2D textures (one-pixel read-back, screenshots) and render textures
// that cameras and passes draw into.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace Engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend constexpr bool operator==(Color32, Color32) = default;
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  static Color32 FromColor(Color c);
};

enum class FilterMode { Point, Bilinear };

class Texture {
 public:
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  FilterMode filterMode() const { return m_filter; }
  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  bool IsValid() const;
  /// The GL texture name, for engine/gpu internals.
  uint32_t handle() const { return m_handle; }

 protected:
  Texture(int width, int height, FilterMode filter);
  void ReleaseTexture();
  void ApplyFilter();

  int m_width;
  int m_height;
  FilterMode m_filter;
  std::string m_name;
  uint32_t m_handle = 0;
  uint64_t m_generation = 0;
};

/// 8-bit RGBA, with a CPU copy of its pixels. Row 0 is the bottom row, as the GPU stores it.
class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, FilterMode filter = FilterMode::Bilinear, bool sRGB = false);

  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  void SetPixel(int x, int y, Color color);
  const std::vector<Color32>& GetPixels32() const { return m_pixels; }
  void SetPixels32(const std::vector<Color32>& pixels);
  /// Uploads the CPU pixels to the GPU.
  void Apply();

  /// Copies the `width` x `height` pixels at (x, y) of the active render target into the CPU
  /// pixels at (destX, destY). Blocks until the GPU has drawn them. Throws std::out_of_range
  /// when a rectangle leaves the target or this texture.
  void ReadPixels(int x, int y, int width, int height, int destX, int destY);

  /// PNG bytes, top row first.
  std::vector<uint8_t> EncodeToPNG() const;
  /// Throws std::runtime_error naming the path when it cannot be written.
  void SavePNG(const std::filesystem::path& path) const;

 private:
  std::vector<Color32> m_pixels;
};

/// PNG bytes of `width` x `height` pixels stored bottom row first; any thread may call it.
std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<Color32>& pixels);
/// EncodePNG into a file; throws std::runtime_error naming the path when it cannot be written.
void WritePNG(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& pixels);

enum class RenderTextureFormat { ARGB32, ARGBHalf };

struct RenderTextureDescriptor {
  int width = 256;
  int height = 256;
  int depthBits = 24;  // 0, 16 or 24
  int stencilBits = 0;  // 0, or 8 with 24 depth bits (one depth-stencil buffer)
  RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
  bool sRGB = false;  // ARGB32 only: colours written are encoded to sRGB
  FilterMode filter = FilterMode::Bilinear;
  std::string name;
};

class RenderTexture : public Texture {
 public:
  /// Throws std::invalid_argument for a size outside 1..device limit or an unsupported depth,
  /// std::runtime_error when the device cannot render to the combination.
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);
  /// Whether a render texture can have this depth and stencil buffer (0, 16 or 24 depth bits; 8
  /// stencil bits only beside 24 depth bits).
  static bool HoldsDepth(int depthBits, int stencilBits) {
    return (depthBits == 0 || depthBits == 16 || depthBits == 24) && (stencilBits == 0 || (stencilBits == 8 && depthBits == 24));
  }
  ~RenderTexture() override;

  const RenderTextureDescriptor& descriptor() const { return m_descriptor; }
  int depth() const { return m_descriptor.depthBits; }
  bool sRGB() const { return m_descriptor.sRGB; }
  void Release();
  uint32_t framebuffer() const { return m_framebuffer; }

 private:
  RenderTextureDescriptor m_descriptor;
  uint32_t m_depthBuffer = 0;
  uint32_t m_framebuffer = 0;
};

}  // namespace Engine
