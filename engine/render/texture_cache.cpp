/*
 * Keeps one shared texture per asset path in a function-local map. Get fills the map on first use,
 * Reload swaps the texture of an existing entry, and Clear drops the map's references while
 * textures held elsewhere live on.
 */
#include "engine/render/texture_cache.h"

#include <map>

#include "engine/base/log.h"
#include "engine/gpu/image_decode.h"
#include "engine/scene/resources.h"
#include "engine/base/asset_root.h"

namespace Engine {

namespace {
std::map<std::string, std::shared_ptr<Texture2D>>& Cache() {
  static std::map<std::string, std::shared_ptr<Texture2D>> c;
  return c;
}

std::shared_ptr<Texture2D> WhitePixel() {
  auto tex = std::make_shared<Texture2D>(1, 1, FilterMode::Point);
  tex->SetPixels32({Color32{255, 255, 255, 255}});
  tex->Apply();
  return tex;
}

std::shared_ptr<Texture2D> Upload(const DecodedImage& img) {
  std::vector<Color32> px(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
  // Four bytes per pixel: pixel 2 takes bytes 8 to 11.
  for (size_t k = 0; k < px.size(); ++k) px[k] = Color32{img.rgba[k * 4], img.rgba[k * 4 + 1], img.rgba[k * 4 + 2], img.rgba[k * 4 + 3]};
  auto tex = std::make_shared<Texture2D>(img.width, img.height, FilterMode::Bilinear);
  tex->SetPixels32(px);
  tex->Apply();
  return tex;
}

/// Null (and a log line) when the file cannot be decoded.
std::shared_ptr<Texture2D> LoadFile(const std::string& assetPath) {
  std::filesystem::path file = AssetRoot() / assetPath;
  try {
    return Upload(DecodeImageFile(file));
  } catch (const ImageDecodeError& e) {
    Log::Error("sprite image '", file.string(), "' cannot be read: ", e.what());
    return nullptr;
  }
}
}  // namespace

std::shared_ptr<Texture2D> TextureCache::Get(const std::string& assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  // A failed load is stored as null too, so later calls return null without decoding or logging
  // again until Reload or Clear.
  return cache[assetPath] = assetPath.empty() ? WhitePixel() : LoadFile(assetPath);
}

bool TextureCache::Reload(const std::string& assetPath) {
  auto& cache = Cache();
  auto it = cache.find(assetPath);
  if (it == cache.end() || assetPath.empty()) return false;
  // Upload finishes before the assignment, so a throw leaves the entry alone. Holders of the old
  // pointer keep the old texture.
  it->second = Upload(DecodeImageFile(AssetRoot() / assetPath));
  return true;
}

void TextureCache::Clear() { Cache().clear(); }

}  // namespace Engine
