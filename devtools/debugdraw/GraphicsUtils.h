#pragma once
// Drawing an object hierarchy's meshes for the current frame, reading a render texture into a
// texture, and the shared highlight materials.

#include <memory>

#include "engine/base/math.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "engine/object/game_object.h"

namespace Engine {
class Camera;
}

namespace TQTools {

class GraphicsUtils {
 public:
  /// The matrix form at the transform made of `position`, `rotation` and `scale`.
  static void DrawMeshRecursive(Engine::GameObject* object, Engine::Vector3 position, Engine::Quaternion rotation,
                                Engine::Vector3 scale, std::shared_ptr<Engine::Material> overriddenMaterial = nullptr);
  /// Draws every enabled mesh renderer of the hierarchy (each material slot's sub-mesh) as if
  /// the root stood at `matrix`, on each renderer's layer, for `camera` (every camera when
  /// null), with `overriddenMaterial` when given, else the slot's material.
  static void DrawMeshRecursive(Engine::GameObject* object, const Engine::Matrix4x4& matrix,
                                std::shared_ptr<Engine::Material> overriddenMaterial = nullptr,
                                Engine::Camera* camera = nullptr);
  /// Reads the render texture into the texture from (0, 0), over the size both share, and
  /// makes the earlier render target current again (also when reading fails).
  static void GetRTPixels(Engine::RenderTexture& renderTexture, Engine::Texture2D& texture);
};

/// Shared materials made on first use.
class DefaultMaterials {
 public:
  /// Of the engine's UI shader (text and images over the scene).
  static std::shared_ptr<Engine::Material> HighlightOverlay();
  /// Of the engine's unlit single-colour shader.
  static std::shared_ptr<Engine::Material> HighlightColored();
};

}  // namespace TQTools
