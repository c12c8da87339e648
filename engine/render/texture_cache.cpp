#include "engine/render/texture_cache.h"

#include <map>

#include <stb/stb_image.h>

#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace Engine {

namespace {
std::map<std::string, std::shared_ptr<Texture2D>>& Cache() {
  static std::map<std::string, std::shared_ptr<Texture2D>> c;
  return c;
}
}  // namespace

std::shared_ptr<Texture2D> TextureCache::Get(const std::string& assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  std::shared_ptr<Texture2D> tex;
  if (assetPath.empty()) {
    tex = std::make_shared<Texture2D>(1, 1, FilterMode::Point);
    tex->SetPixels32({Color32{255, 255, 255, 255}});
    tex->Apply();
  } else {
    std::string file = (Resources::AssetRoot() / assetPath).string();
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
      Log::Error("texture '", file, "': ", stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
      cache[assetPath] = nullptr;
      return nullptr;
    }
    std::vector<Color32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Images are stored top row first; textures are addressed bottom row first.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const stbi_uc* p = data + (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = Color32{p[0], p[1], p[2], p[3]};
      }
    stbi_image_free(data);
    tex = std::make_shared<Texture2D>(w, h, FilterMode::Bilinear);
    tex->SetPixels32(px);
    tex->Apply();
  }
  cache[assetPath] = tex;
  return tex;
}

void TextureCache::Clear() { Cache().clear(); }

}  // namespace Engine
