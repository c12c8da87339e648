#pragma once
// Meshes in the world: a MeshFilter holds the mesh, a MeshRenderer its materials (one per
// sub-mesh). `material()` gives the renderer its own copy on first use, as a per-object tint needs.

#include <memory>
#include <vector>

#include "engine/gpu/mesh.h"
#include "engine/gpu/shader.h"
#include "engine/object/behaviour.h"
#include "engine/object/color_target.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Behaviour, public ColorTarget {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;

  /// The first material, made this renderer's own on first call.
  Material* material();
  std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  /// "_Color" of the first material.
  Color GetColor() const override;
  void SetColor(Color c) override;

 private:
  bool m_ownsMaterial = false;
};

}  // namespace Engine
