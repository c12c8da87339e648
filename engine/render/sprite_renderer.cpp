/*
 * Works out a sprite's size in the world and lists the fields that data files may set.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/object/transform.h"
#include "engine/object/type_registry.h"

namespace Engine {

Vector2 SpriteRenderer::worldSize() const {
  if (!sprite) return {};
  // A zero or negative value falls back to 100, avoiding a division by zero. A 200 x 100 sprite at
  // 100 and scale (2, 1) measures 4 x 1.
  float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
  Vector3 s = transform()->lossyScale();
  return {sprite->rect.width / ppu * s.x, sprite->rect.height / ppu * s.y};
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite).Field("color", &SpriteRenderer::color);
  t.Field("sortingOrder", &SpriteRenderer::sortingOrder).Field("flipX", &SpriteRenderer::flipX).Field("flipY", &SpriteRenderer::flipY);
  t.Field("opaque", &SpriteRenderer::opaque);
  t.Field("background", &SpriteRenderer::background);
}

}  // namespace Engine
