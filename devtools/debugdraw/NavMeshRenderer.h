#pragma once
// Draws the navigation mesh every frame, one sub-mesh per area in that area's colour. The
// mesh is made again after each rebuild of the navigation mesh, and when enabled.

#include <array>
#include <memory>
#include <vector>

#include "devtools/debugdraw/NavMeshColors.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/shader.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQTools {

class NavMeshRenderer : public Engine::Behaviour {
 public:
  std::shared_ptr<Engine::Material> m_material;
  std::array<Engine::Color, NavMeshColors::COLOR_COUNT> m_colors = NavMeshColors::Defaults();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  static void Reflect(Engine::TypeBuilder<NavMeshRenderer>& t);

  /// Makes the mesh from the navigation mesh's triangulation, one sub-mesh per area.
  void Generate();
  void ResetColors() { m_colors = NavMeshColors::Defaults(); }
  /// The colour of an area (areas wrap onto the 32 colours).
  Engine::Color& operator[](int32_t area) { return m_colors[static_cast<size_t>(NavMeshColors::Slot(area))]; }
  const std::shared_ptr<Engine::Material>& SharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<Engine::Material> material) { m_material = std::move(material); }

  const std::shared_ptr<Engine::Mesh>& NavMesh() const { return m_navMesh; }
  const std::vector<int32_t>& SubMeshIndexAreaMap() const { return m_subMeshIndexAreaMap; }
  /// "NavMeshRenderer Default": one translucent colour, made on first use.
  static std::shared_ptr<Engine::Material> DefaultMaterial();

 private:
  void OnNavMeshPreUpdate() { m_stale = true; }
  std::shared_ptr<Engine::Mesh> m_navMesh;
  std::vector<int32_t> m_subMeshIndexAreaMap;
  bool m_stale = false;
};

}  // namespace TQTools
