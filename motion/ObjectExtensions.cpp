/*
 * Scene helpers that test a placed object for overlap, pick random points in a volume and read the
 * pointer in units other than raw pixels. They keep no state except for the scaled pointer, whose
 * two divisors are static, filled on the first read and reused until Configure is called again.
 */
#include "motion/ObjectExtensions.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/input.h"

namespace TQGameplay {

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(Engine::GameObject* target,
                                                           const std::vector<Engine::GameObject*>& objectsToCheck, float distance) {
  auto* own = target ? target->GetComponent<Engine::Collider>() : nullptr;
  if (!own) return true;
  Engine::Vector3 at = target->transform()->position();
  for (Engine::GameObject* other : objectsToCheck) {
    if (!other || other == target) continue;
    // Squared lengths avoid a square root. The default distance, the largest float, becomes
    // infinity when squared, so no finite offset is ruled out.
    if ((other->transform()->position() - at).sqrMagnitude() >= distance * distance) continue;
    auto* col = other->GetComponent<Engine::Collider>();
    if (!col) continue;
    // Mesh colliders of this engine are always convex hulls, so every collider can be tested.
    if (own->ComputePenetration(*col)) return true;
  }
  return false;
}

Engine::Vector3 ColliderExtension::RandomPointInSphere(const Engine::SphereCollider& col) {
  const Engine::Transform* t = col.transform();
  return t->position() + Engine::Random::insideUnitSphere() * col.radius * t->localScale().x;
}

Engine::Vector3 ColliderExtension::RandomPointInBounds(const Engine::Bounds& b) {
  Engine::Vector3 mn = b.min(), mx = b.max();
  // Braces fix the order of the random draws as x, y, z.
  return {Engine::Random::Range(mn.x, mx.x), Engine::Random::Range(mn.y, mx.y), Engine::Random::Range(mn.z, mx.z)};
}

Engine::Vector3 InputExtension::unescaledMousePosition() {
  Engine::Vector3 p = Engine::Input::mousePosition();
  // At least 1, so a width of 0 cannot divide by zero. On a 1000 x 500 screen the pixel (1000,
  // 500) gives (1, 0.5).
  float w = static_cast<float>(std::max(Engine::Screen::width(), 1));
  return {p.x / w, p.y / w, 0.0f};
}

void ControlUtils::Configure() {
  float dpi = Engine::Screen::dpi();
  if (Engine::Mathf::Approximately(dpi, 0.0f)) dpi = DEFAULT_DPI;
  s_xScreenScaler = s_yScreenScaler = static_cast<float>(Engine::Screen::width()) / dpi;
  // Written as a negation so that NaN falls back to 1 as well as zero or a negative value.
  if (!(s_xScreenScaler > 0.0f)) s_xScreenScaler = s_yScreenScaler = 1.0f;
  s_hasConfigured = true;
}

Engine::Vector3 ControlUtils::GetScaledMousePos() {
  if (!s_hasConfigured) Configure();
  Engine::Vector3 p = Engine::Input::mousePosition();
  return {p.x / s_xScreenScaler, p.y / s_yScreenScaler, p.z};
}

}  // namespace TQGameplay
