#pragma once
// Measuring an object hierarchy's rendered bounds, in place or as if it stood elsewhere.

#include <functional>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace Engine {
class Camera;
class MeshRenderer;
}  // namespace Engine

namespace TQTools {

class RenderUtils {
 public:
  /// The world box of one renderer (its mesh's box through its transform); all zero without a mesh.
  static Engine::Bounds RendererBounds(const Engine::MeshRenderer& renderer);
  /// The union of the hierarchy's renderers' world boxes (inactive ones on request),
  /// skipping all-zero boxes; all zero when there is none.
  static Engine::Bounds GetRenderableBounds(Engine::GameObject* object, bool includeInactive);
  /// The same as if the object stood at that pose; its own pose is put back afterwards, also
  /// when measuring throws.
  static Engine::Bounds GetRenderableBounds(Engine::GameObject* object, Engine::Vector3 position,
                                            Engine::Quaternion rotation, Engine::Vector3 scale, bool includeInactive);
  static Engine::Bounds GetWorldRenderableBounds(Engine::GameObject* object, bool includeInactive) {
    return GetRenderableBounds(object, includeInactive);
  }
  /// Measured at the origin without rotation (its scale kept): the whole hierarchy, or only
  /// the object's own renderer.
  static Engine::Bounds GetLocalRenderableBounds(Engine::GameObject* object, bool includeChildren, bool includeInactive);
  /// Runs `measure` with the object placed at the pose, then restores its pose however
  /// `measure` ends.
  static Engine::Bounds MeasureAt(Engine::GameObject* object, Engine::Vector3 position, Engine::Quaternion rotation,
                                  Engine::Vector3 scale, const std::function<Engine::Bounds()>& measure);

  static void RenderActionRecursive(Engine::GameObject* object, const std::function<void(Engine::MeshRenderer&)>& action,
                                    bool includeInactive = false);
  /// The renderer's box meets the camera's view.
  static bool IsVisibleByCamera(const Engine::MeshRenderer& renderer, const Engine::Camera& camera);
};

}  // namespace TQTools
