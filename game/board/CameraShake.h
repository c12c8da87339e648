#pragma once
// Shakes the virtual camera a moment after a balloon bursts.

#include "engine/object/behaviour.h"
#include "engine/rig/rig.h"

class CameraShake : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::VirtualCamera> m_cam;
  Engine::Ref<Engine::NoiseStage> noise;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Noise();

  static void Reflect(Engine::TypeBuilder<CameraShake>& t);
};
