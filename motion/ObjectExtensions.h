#pragma once
// Scene-object helpers: the nearest component up the hierarchy, spawn overlap tests, random
// points in colliders and bounds, and the pointer in screen-independent units.

#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/physics_components/physics_components.h"

namespace TQGameplay {

/// The object's own T, else the nearest T among its ancestors, else null.
template <typename T> T* GetComponentInSelfOrFirstParent(Engine::GameObject* go) {
  for (Engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

namespace CollisionHelper {
/// True when `target` has no collider, or overlaps the collider of an object of the list
/// (missing objects and `target` itself skipped) that is closer than `distance`.
bool DoesIntersectWithOtherSpawnedObjects(Engine::GameObject* target, const std::vector<Engine::GameObject*>& objectsToCheck,
                                          float distance = std::numeric_limits<float>::max());
}  // namespace CollisionHelper

namespace ColliderExtension {
/// The object's position plus a random point of the unit ball times radius times local x scale.
Engine::Vector3 RandomPointInSphere(const Engine::SphereCollider& col);
Engine::Vector3 RandomPointInBounds(const Engine::Bounds& bounds);
}  // namespace ColliderExtension

namespace InputExtension {
/// Pointer x and y, both divided by the screen width.
Engine::Vector3 unescaledMousePosition();
}  // namespace InputExtension

class ControlUtils {
 public:
  static constexpr float DEFAULT_DPI = 217.0f;
  /// Both scalers = screen width / dpi (DEFAULT_DPI when the platform reports none).
  static void Configure();
  /// The pointer in the same unit on both axes, independent of the pixel density.
  static Engine::Vector3 GetScaledMousePos();
  static bool hasConfigured() { return s_hasConfigured; }

 private:
  static inline float s_xScreenScaler = 1.0f;
  static inline float s_yScreenScaler = 1.0f;
  static inline bool s_hasConfigured = false;
};

}  // namespace TQGameplay
