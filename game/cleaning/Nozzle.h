#pragma once
// The water nozzle: where its ray (along its up axis) meets an object on the "Object" layer it
// paints a clean spot that grows over the first seconds of spraying, and wets the rig.

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/paint/paint.h"

class Nozzle : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::SpherePainter> m_paintSphere;
  Engine::Ref<Engine::DecalPainter> m_paintDecal;
  float m_minRadius = 0.5f;
  float m_maxRadius = 1.5f;
  float m_radiusGrowthDuration = 5.0f;

  void Update() override;
  float paintTime() const { return m_paintTime; }
  /// The spot's radius after `paintTime` seconds of spraying (full at once for a growth time of 0).
  float RadiusAt(float paintTime) const;
  /// True when the last frame's ray met an object.
  bool hitting() const { return m_hitting; }
  Engine::Vector3 lastHitPoint() const { return m_lastHit; }

  static void Reflect(Engine::TypeBuilder<Nozzle>& t);

 private:
  float m_paintTime = 0.0f;
  bool m_hitting = false;
  Engine::Vector3 m_lastHit;
};
