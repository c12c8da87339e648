#include "engine/render/sprite_renderer.h"

#include "engine/object/transform.h"

namespace Engine {

Vector2 SpriteRenderer::worldSize() const {
  if (!sprite) return {};
  float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
  Vector3 s = transform()->lossyScale();
  return {sprite->rect.width / ppu * s.x, sprite->rect.height / ppu * s.y};
}

}  // namespace Engine
