#include "engine/render/texture_cache.h"

#include <map>

#include "engine/ui/image.h"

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
    // One decoder for every image: the UI's, which keeps rows bottom first as textures do.
    const UiImage* img = UiImages::Load(assetPath);
    if (!img) {
      cache[assetPath] = nullptr;
      return nullptr;
    }
    int w = img->width, h = img->height;
    std::vector<Color32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t k = 0; k < px.size(); ++k) px[k] = Color32{img->rgba[k * 4], img->rgba[k * 4 + 1], img->rgba[k * 4 + 2], img->rgba[k * 4 + 3]};
    tex = std::make_shared<Texture2D>(w, h, FilterMode::Bilinear);
    tex->SetPixels32(px);
    tex->Apply();
  }
  cache[assetPath] = tex;
  return tex;
}

void TextureCache::Clear() { Cache().clear(); }

}  // namespace Engine
