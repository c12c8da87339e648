#pragma once

#include "engine/object/behaviour.h"

class Mills;

/// Marks a collider as a blade of a wheel for the stream's collision reports.
class HitCollider : public Engine::Behaviour {
 public:
  void Awake() override;
  /// Pushes its wheel.
  void Hit();
  Mills* movingMills() const;

 private:
  Engine::Ref<Engine::Behaviour> m_movingMills;
};
