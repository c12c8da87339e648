/*
 * Keeps one wetness value and spreads it to whatever shows it. The nozzle raises it through
 * MakeMoreWet, while Update lowers it and passes the result on to the drops, the splats and the
 * object's materials. Awake makes the rig findable through Current, and OnDestroy takes it back
 * out. OnEnable must have given the renderers their own materials before Update writes to them, or
 * other users of those materials would turn wet too.
 */
#include "game/cleaning/DirtyObjectRig.h"

#include <cmath>

#include "engine/base/smooth_damp.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "game/board/GameManager.h"

DirtyObjectRig* DirtyObjectRig::Current() {
  if (!GameManager::Exist()) return nullptr;
  GameManager* manager = GameManager::Instance();
  return manager ? manager->GetDirtyObjectRig<DirtyObjectRig>() : nullptr;
}

float DirtyObjectRig::WetnessShaderValue(float wetness) { return 1.0f - 0.1f * std::pow(1.0f - wetness, 5.0f); }

void DirtyObjectRig::Awake() {
  if (GameManager* manager = GameManager::Instance()) manager->RegisterDirtyObject(this);
}

void DirtyObjectRig::OnEnable() {
  // Enabling the rig again must neither copy the materials a second time nor hand over the drip
  // positions again.
  if (m_handedDripPositions) return;
  m_handedDripPositions = true;
  // The wet look is this object's alone: its renderers get their own copies of their materials.
  if (m_dirtyObject)
    for (const auto& renderer : m_dirtyObject->MeshRenderers())
      if (renderer)
        for (auto& material : renderer->sharedMaterials)
          if (material) material = std::make_shared<Engine::Material>(*material);
  if (m_drips && m_dirtyObject) m_drips->DripPositions(m_dirtyObject->GetAllDripPositions());
}

void DirtyObjectRig::OnDestroy() {
  if (!GameManager::Exist()) return;
  GameManager* manager = GameManager::Instance();
  // Clears the entry only while it still points here, so a rig that registered later is not thrown
  // out when an older one dies.
  if (manager && manager->GetDirtyObjectRig<DirtyObjectRig>() == this) manager->RegisterDirtyObject<DirtyObjectRig>(nullptr);
}

void DirtyObjectRig::Update() {
  // The loss is per frame, not per second: at the default 0.98 a wetness of 1 falls to about 0.5
  // in 34 frames. It comes first so that drops, splats and materials below all see the same value.
  m_wetness *= m_wetnessReductionRate;
  if (m_drips) m_drips->SetWetness(m_wetness);
  std::shared_ptr<Engine::Texture> splats = m_splatQuad ? m_splatQuad->DoUpdate(m_wetness) : nullptr;
  if (!m_dirtyObject) return;
  float wetValue = WetnessShaderValue(m_wetness);
  for (const auto& renderer : m_dirtyObject->MeshRenderers()) {
    if (!renderer) continue;
    for (const auto& material : renderer->sharedMaterials) {
      if (!material) continue;
      material->SetFloat("_RippleStrength", m_wetness * 0.7f);
      material->SetTexture("_ProjectedTexture", splats);
      material->SetFloat("_Wetness", wetValue);
    }
  }
}

void DirtyObjectRig::MakeMoreWet() {
  // m_wetVel carries the damping speed from one call to the next, so it has to outlive the call.
  m_wetness = Engine::Mathf::SmoothDamp(m_wetness, 1.0f, m_wetVel, 0.1f, Engine::Time::deltaTime());
}

void DirtyObjectRig::RotateObject(Engine::Quaternion dQ) {
  if (!m_dirtyObject) return;
  Engine::Transform* t = m_dirtyObject->transform();
  // With dQ on the left the turn is about the world's axes, whatever way the object already faces.
  t->SetRotation(dQ * t->rotation());
}

std::vector<Engine::Collider*> DirtyObjectRig::GetAllColliders() const {
  return m_dirtyObject ? m_dirtyObject->GetAllColliders() : std::vector<Engine::Collider*>{};
}

void DirtyObjectRig::Reflect(Engine::TypeBuilder<DirtyObjectRig>& t) {
  t.Field("m_drips", &DirtyObjectRig::m_drips)
      .Field("m_wetnessReductionRate", &DirtyObjectRig::m_wetnessReductionRate)
      .Field("m_splatQuad", &DirtyObjectRig::m_splatQuad)
      .Field("m_dirtyObject", &DirtyObjectRig::m_dirtyObject);
}
