/*
 * Each frame gives the materials of the current rig's object the transform that places the splat
 * texture on them. It finds the object through DirtyObjectRig::Current and does nothing while
 * there is none.
 */
#include "game/cleaning/ProjectTexture.h"

#include "engine/object/type_registry.h"
#include "game/cleaning/DirtyObjectRig.h"

Engine::Matrix4x4 ProjectTexture::WorldToProjector() const {
  // The right-hand factor applies first: for an unrotated projector at (0, 0, 5), the world point
  // (1, 0, 5) becomes (1, 0, 0).
  return Engine::Matrix4x4::Rotate(transform()->rotation().Inverse()) * Engine::Matrix4x4::Translate(-transform()->position());
}

void ProjectTexture::LateUpdate() {
  DirtyObjectRig* rig = DirtyObjectRig::Current();
  if (!rig || !rig->GetDirtyObject()) return;
  Engine::Matrix4x4 m = WorldToProjector();
  for (const auto& renderer : rig->GetDirtyObject()->MeshRenderers()) {
    if (!renderer) continue;
    for (const auto& material : renderer->sharedMaterials) {
      if (!material) continue;
      material->SetMatrix(m_matrixName, m);
      // The inverse is sent, so a scale of 2 arrives as 0.5; m_scale must not be zero.
      material->SetFloat(m_scaleName, 1.0f / m_scale);
    }
  }
}

void ProjectTexture::Reflect(Engine::TypeBuilder<ProjectTexture>& t) {
  t.Field("m_scale", &ProjectTexture::m_scale)
      .Field("m_matrixName", &ProjectTexture::m_matrixName)
      .Field("m_scaleName", &ProjectTexture::m_scaleName);
}
