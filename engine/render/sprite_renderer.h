#pragma once
// Draws a sprite as a quad in the world, tinted by its colour.

#include <memory>

#include "engine/object/behaviour.h"
#include "engine/object/color_target.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class SpriteRenderer : public Behaviour, public ColorTarget {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  /// Drawn without blending or clear parts (a backdrop): far cheaper on a CPU rasterizer.
  bool opaque = false;
  /// Never moves or changes while shown, and lies behind everything that does (a backdrop, a
  /// post): drawn once into the camera's cached background instead of every frame.
  bool background = false;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  /// World size of the drawn quad (sprite pixels over pixels per unit, times the object's scale).
  Vector2 worldSize() const;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace Engine
