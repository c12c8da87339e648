/*
 * Casts one ray per frame and, on a hit, paints a sphere there and asks the current rig to get
 * wetter. The spraying time grows only in frames that hit and sets the sphere's radius through
 * RadiusAt.
 */
#include "game/cleaning/Nozzle.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/object/layers.h"
#include "engine/object/type_registry.h"
#include "engine/physics_components/physics_components.h"
#include "game/cleaning/DirtyObjectRig.h"

float Nozzle::RadiusAt(float paintTime) const {
  // With the defaults, 2.5 seconds give half the growth and a radius of 1.0; from 5 seconds on it
  // stays at 1.5.
  float grown = m_radiusGrowthDuration > 0.0f ? std::min(1.0f, paintTime / m_radiusGrowthDuration) : 1.0f;
  return m_minRadius + grown * (m_maxRadius - m_minRadius);
}

void Nozzle::Update() {
  Engine::Ray ray(transform()->position(), transform()->up());
  auto hit = Engine::Physics::Raycast(ray, Engine::Mathf::Infinity, Engine::LayerNames::GetMask({"Object"}));
  m_hitting = hit.has_value();
  // A miss leaves the last hit point and the spraying time as they were, so the spot carries on at
  // its grown size at the next hit.
  if (!hit) return;
  m_lastHit = hit->point;
  m_paintTime += Engine::Time::deltaTime();
  if (Engine::SpherePainter* sphere = m_paintSphere.get()) {
    sphere->radius = RadiusAt(m_paintTime);
    sphere->Paint(hit->point, Engine::Quaternion::identity(), {0, 1.0f, 1000});
  }
  if (DirtyObjectRig* rig = DirtyObjectRig::Current()) rig->MakeMoreWet();
}

void Nozzle::Reflect(Engine::TypeBuilder<Nozzle>& t) {
  t.Field("m_paintSphere", &Nozzle::m_paintSphere)
      .Field("m_paintDecal", &Nozzle::m_paintDecal)
      .Field("m_minRadius", &Nozzle::m_minRadius)
      .Field("m_maxRadius", &Nozzle::m_maxRadius)
      .Field("m_radiusGrowthDuration", &Nozzle::m_radiusGrowthDuration);
}
