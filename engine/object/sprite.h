#pragma once
// A sprite: a rectangle of a texture image, with a pivot and a pixels-per-unit scale.
// Described in JSON ({"type": "Sprite", "texture": "Textures/coin.png", ...}); the renderer
// turns the image into a GPU texture when it first draws it.

#include <string>

#include "engine/base/math.h"
#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class Sprite : public ScriptableAsset {
 public:
  /// Image file below assets/, or empty for a plain white sprite of `rect`'s size.
  std::string texture;
  /// Pixels of the image this sprite shows; zero size means the whole image.
  Rect rect;
  /// 0..1 within the rectangle.
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  /// Nine-slice borders in pixels: left, bottom, right, top.
  Vector4 border;

  static void Reflect(TypeBuilder<Sprite>& t);
};

/// Registers the engine's own component and asset types.
void RegisterEngineObjectTypes(TypeRegistry& r);

}  // namespace Engine
