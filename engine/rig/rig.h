#pragma once
// Virtual-camera rig. Virtual cameras are shots with an integer priority; the brain on the
// rendering camera follows the live virtual camera of the highest priority (the most recently
// enabled one wins a tie), blends its pose over a set time when that changes, and adds the
// shaking of the live camera's noise stage.

#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

/// Procedural noise: smooth pseudo-random offsets of position (units) and rotation (degrees).
/// Amplitude and frequency gains scale the profile; an amplitude gain of 0 stills it.
class NoiseStage : public Behaviour {
 public:
  float m_AmplitudeGain = 1.0f;
  float m_FrequencyGain = 1.0f;
  /// The profile: how far and how fast at gain 1.
  Vector3 positionAmplitude{0.1f, 0.1f, 0.0f};
  Vector3 rotationAmplitude{0.0f, 0.0f, 1.0f};
  float frequency = 1.0f;
  uint32_t seed = 1;

  void Update() override;
  Vector3 positionOffset() const { return m_position; }
  Vector3 rotationOffset() const { return m_rotation; }
  static void Reflect(TypeBuilder<NoiseStage>& t);

 private:
  float m_phase = 0.0f;
  Vector3 m_position, m_rotation;
};

class VirtualCamera : public Behaviour {
 public:
  int m_Priority = 10;
  float fieldOfView = 60.0f;

  int priority() const { return m_Priority; }
  void SetPriority(int p) { m_Priority = p; }
  NoiseStage* noise() const;

  void OnEnable() override;
  static void Reflect(TypeBuilder<VirtualCamera>& t);
  uint64_t activationOrder() const { return m_activationOrder; }

 private:
  uint64_t m_activationOrder = 0;
};

class CameraBrain : public Behaviour {
 public:
  float defaultBlendTime = 2.0f;

  void LateUpdate() override;
  bool IsBlending() const { return m_blendElapsed < m_blendDuration; }
  VirtualCamera* ActiveVirtualCamera() const { return m_live.get(); }
  float fieldOfView() const { return m_fov; }
  static void Reflect(TypeBuilder<CameraBrain>& t);

 private:
  Ref<VirtualCamera> m_live;
  Vector3 m_fromPos;
  Quaternion m_fromRot;
  float m_fromFov = 60.0f;
  float m_blendElapsed = 0.0f;
  float m_blendDuration = 0.0f;
  float m_fov = 60.0f;
};

void RegisterRigTypes(TypeRegistry& r);

}  // namespace Engine
