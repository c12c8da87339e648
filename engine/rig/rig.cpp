/*
 * Moves the rendering camera to follow the best enabled virtual camera. NoiseStage::Update
 * advances a shake offset, VirtualCamera stamps the moment it was enabled, and
 * CameraBrain::LateUpdate picks the winner, blends from the old pose and adds the winner's shake
 * last. The brain writes only its own transform; the field of view is offered through
 * fieldOfView().
 */
#include "engine/rig/rig.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace Engine {

namespace {
uint64_t g_activationCounter = 0;

// Smooth noise in [-1, 1]: a sum of incommensurate sines with seed-dependent phases.
float Smooth(float t, uint32_t seed, int axis) {
  // Hashes seed and axis into a phase from 0 to 6.282: seed 1 with axis 0 gives remainder 204, so
  // 0.204. The weights 0.5, 0.3 and 0.2 below add up to 1, which bounds the result.
  float a = static_cast<float>((seed * 2654435761u + static_cast<uint32_t>(axis) * 40503u) % 6283u) / 1000.0f;
  return (std::sin(t * 1.0f + a) * 0.5f + std::sin(t * 2.31f + a * 1.7f) * 0.3f + std::sin(t * 4.17f + a * 2.3f) * 0.2f);
}
}  // namespace

void NoiseStage::Update() {
  // The phase is accumulated, so changing a gain alters the speed without a jump. At frequency and
  // gain 1 it grows by one full turn a second.
  m_phase += Time::deltaTime() * frequency * m_FrequencyGain * 6.2831853f;
  float g = m_AmplitudeGain;
  m_position = {positionAmplitude.x * g * Smooth(m_phase, seed, 0), positionAmplitude.y * g * Smooth(m_phase, seed, 1),
                positionAmplitude.z * g * Smooth(m_phase, seed, 2)};
  m_rotation = {rotationAmplitude.x * g * Smooth(m_phase, seed, 3), rotationAmplitude.y * g * Smooth(m_phase, seed, 4),
                rotationAmplitude.z * g * Smooth(m_phase, seed, 5)};
}

void NoiseStage::Reflect(TypeBuilder<NoiseStage>& t) {
  t.Field("m_AmplitudeGain", &NoiseStage::m_AmplitudeGain).Field("m_FrequencyGain", &NoiseStage::m_FrequencyGain);
  t.Field("positionAmplitude", &NoiseStage::positionAmplitude).Field("rotationAmplitude", &NoiseStage::rotationAmplitude);
  t.Field("frequency", &NoiseStage::frequency).Field("seed", &NoiseStage::seed);
}

NoiseStage* VirtualCamera::noise() const { return GetComponent<NoiseStage>(); }
// A later enable gets a larger number, which wins ties of priority.
void VirtualCamera::OnEnable() { m_activationOrder = ++g_activationCounter; }
void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("m_Priority", &VirtualCamera::m_Priority).Field("fieldOfView", &VirtualCamera::fieldOfView);
}

void CameraBrain::LateUpdate() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : World::Get().FindObjectsOfType<VirtualCamera>()) {
    if (!v->isActiveAndEnabled()) continue;
    if (!best || v->priority() > best->priority() ||
        (v->priority() == best->priority() && v->activationOrder() > best->activationOrder()))
      best = v;
  }
  // With no candidate the camera keeps its last pose.
  if (!best) return;
  Transform* cam = transform();
  if (best != m_live.get()) {
    bool hadLive = static_cast<bool>(m_live);
    // Blending starts from where the camera is now, so a change in the middle of a blend does not
    // jump.
    m_fromPos = cam->position();
    m_fromRot = cam->rotation();
    m_fromFov = m_fov;
    m_live = Ref<VirtualCamera>(best);
    m_blendElapsed = 0.0f;
    // Duration 0 makes IsBlending false, which also keeps the division below from meeting zero.
    m_blendDuration = hadLive ? defaultBlendTime : 0.0f;  // the first shot is taken at once
  }
  Vector3 pos = best->transform()->position();
  Quaternion rot = best->transform()->rotation();
  float fov = best->fieldOfView;
  if (IsBlending()) {
    m_blendElapsed += Time::deltaTime();
    float x = Mathf::Clamp01(m_blendElapsed / m_blendDuration);
    // Eases in and out: 0.5 s into a 2 s blend, x is 0.25 and e is 0.156.
    float e = x * x * (3.0f - 2.0f * x);
    pos = Vector3::LerpUnclamped(m_fromPos, pos, e);
    rot = Quaternion::Slerp(m_fromRot, rot, e);
    fov = m_fromFov + (fov - m_fromFov) * e;
  }
  if (NoiseStage* n = best->noise(); n && n->isActiveAndEnabled()) {
    // The offset is turned by the blended rotation, so it shakes along the camera's own axes.
    pos += rot * n->positionOffset();
    rot = rot * Quaternion::Euler(n->rotationOffset());
  }
  m_fov = fov;
  cam->SetPositionAndRotation(pos, rot);
}

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) { t.Field("defaultBlendTime", &CameraBrain::defaultBlendTime); }

void RegisterRigTypes(TypeRegistry& r) {
  r.Component<NoiseStage>("NoiseStage");
  r.Component<VirtualCamera>("VirtualCamera");
  r.Component<CameraBrain>("CameraBrain");
}

}  // namespace Engine
