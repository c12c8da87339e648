/*
 * Gives a renderer a private copy of its first material before changing its tint, so others
 * sharing the original keep theirs. Reading the colour makes no copy and yields white without a
 * material.
 */
#include "engine/render/mesh_renderer.h"

namespace Engine {

Material* MeshRenderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
  if (!m_ownsMaterial) {
    sharedMaterials[0] = std::make_shared<Material>(*sharedMaterials[0]);
    m_ownsMaterial = true;
  }
  return sharedMaterials[0].get();
}

Color MeshRenderer::GetColor() const {
  auto m = sharedMaterial();
  if (!m) return Color::white();
  Vector4 v = m->properties().GetVector("_Color");
  return {v.x, v.y, v.z, v.w};
}

void MeshRenderer::SetColor(Color c) {
  if (Material* m = material()) m->SetColor("_Color", c);
}

}  // namespace Engine
