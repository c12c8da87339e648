/*
 * Spawns copies of a template along a spline, once, in Start. Parameters turns the density into
 * spline parameters, the spline maps them to world points in one batch, and each copy becomes a
 * child of the placer and is remembered in m_copies. A missing spline or template is logged and
 * nothing is spawned.
 */
#include "kits/splines/SplinePlacer.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

std::vector<float> SplinePlacer::Parameters(float density) {
  std::vector<float> ts;
  if (!(density > 0.0f)) return ts;
  // The density is cut down before the cast, since a huge float does not fit an int. Density 2.5
  // gives 3 copies at 0, 0.4 and 0.8. Above the cap the spacing stays 1 / density, so 20000 places
  // 10000 copies over the first half only.
  int count = static_cast<int>(std::ceil(std::min(density, static_cast<float>(MAX_COPIES))));
  if (density > static_cast<float>(MAX_COPIES)) count = MAX_COPIES;
  ts.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) ts.push_back(static_cast<float>(i) / density);
  return ts;
}

Engine::Vector3 SplinePlacer::Axis(const Engine::Transform& t, DirectionVector d) {
  switch (d) {
    case DirectionVector::UP: return t.up();
    case DirectionVector::DOWN: return t.up() * -1.0f;
    case DirectionVector::FORWARD: return t.forward();
    case DirectionVector::BACKWARD: return t.forward() * -1.0f;
    case DirectionVector::LEFT: return t.right() * -1.0f;
    case DirectionVector::RIGHT: return t.right();
  }
  return Engine::Vector3::zero();
}

void SplinePlacer::Start() {
  if (!m_spline) {
    Engine::Log::Error("Spline is null (", gameObject()->name(), ")");
    return;
  }
  if (!m_objectToSpawn) {
    Engine::Log::Error("Object to spawn on spline is null (", gameObject()->name(), ")");
    return;
  }
  if (m_density > static_cast<float>(MAX_COPIES))
    Engine::Log::Warning("spline placer ", gameObject()->name(), ": a density of ", m_density, " is capped at ", MAX_COPIES, " copies");
  std::vector<float> ts = Parameters(m_density);
  std::vector<Engine::Vector3> points = m_spline->GetPoints(ts);
  for (size_t i = 0; i < ts.size(); ++i) {
    Engine::GameObject* copy = Engine::Instantiate(*m_objectToSpawn, points[i], Engine::Quaternion::identity(), transform());
    if (!copy) return;  // a malformed template was reported once
    m_copies.push_back(copy);
    if (m_faceDirection) {
      // The chosen axis is the up direction for LookRotation, not the way the copy faces.
      Engine::Vector3 up = Axis(*transform(), m_rotationDirection);
      Engine::Vector3 look = transform()->localPosition() + m_spline->GetVelocity(ts[i]);
      copy->transform()->SetRotation(Engine::Quaternion::LookRotation(look - copy->transform()->position(), up));
    }
  }
}

void SplinePlacer::Reflect(Engine::TypeBuilder<SplinePlacer>& t) {
  t.Field("m_spline", &SplinePlacer::m_spline).Field("m_density", &SplinePlacer::m_density);
  t.Field("m_objectToSpawn", &SplinePlacer::m_objectToSpawn).Field("m_faceDirection", &SplinePlacer::m_faceDirection);
  t.Field("m_rotationDirection", &SplinePlacer::m_rotationDirection);
}

}  // namespace TQGameplay
