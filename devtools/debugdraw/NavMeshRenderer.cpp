/*
 * Turns the navigation mesh's triangulation into one render mesh and draws it from Update.
 * Generate fills the sub-meshes and, in the same order, the list of their areas; Update pairs the
 * two by index to pick a colour. The pre-update event just sets a flag, so the rebuild waits for a
 * later Update.
 */
#include "devtools/debugdraw/NavMeshRenderer.h"

#include "engine/navigation/nav_mesh.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/render/immediate_draw.h"
#include "engine/render/mesh_renderer.h"

namespace TQTools {

std::shared_ptr<Engine::Material> NavMeshRenderer::DefaultMaterial() {
  static std::shared_ptr<Engine::Material> s_material =
      std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/DebugColor"), "NavMeshRenderer Default");
  return s_material;
}

void NavMeshRenderer::OnEnable() {
  // Said before the new mesh is in place: the mesh is made again in the next update, from
  // the new triangulation.
  Engine::NavMesh::OnPreUpdate().Add(Engine::Delegate<void()>::Bind<&NavMeshRenderer::OnNavMeshPreUpdate>(this));
  Generate();
  if (!m_material) m_material = DefaultMaterial();
}

void NavMeshRenderer::OnDisable() {
  // Bound to the same method and object as in OnEnable, so that it names the delegate added there.
  Engine::NavMesh::OnPreUpdate().Remove(Engine::Delegate<void()>::Bind<&NavMeshRenderer::OnNavMeshPreUpdate>(this));
}

void NavMeshRenderer::OnDestroy() {
  // The filter is emptied only while it still holds this mesh; a mesh put there by other code
  // stays.
  if (auto* filter = GetComponent<Engine::MeshFilter>(); filter && filter->mesh == m_navMesh) filter->mesh.reset();
  m_navMesh.reset();
}

void NavMeshRenderer::Generate() {
  // Cleared before the work: if GroupTrianglesByArea throws, the attempt is not repeated every
  // frame, and the old mesh and area list still match.
  m_stale = false;
  const Engine::NavMeshTriangles t = Engine::NavMesh::CalculateTriangulation();
  NavMeshTriangulation triangulation{t.vertices, t.indices, t.areas};
  const AreaSubMeshes groups = GroupTrianglesByArea(triangulation);
  m_subMeshIndexAreaMap = groups.areas;
  if (!m_navMesh) {
    m_navMesh = std::make_shared<Engine::Mesh>("NavMesh");
    auto* filter = GetComponent<Engine::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<Engine::MeshFilter>();
    filter->mesh = m_navMesh;
  }
  m_navMesh->Clear();
  m_navMesh->SetVertices(triangulation.vertices);
  for (size_t i = 0; i < groups.indices.size(); ++i) m_navMesh->SetTriangles(groups.indices[i], static_cast<int>(i));
  m_navMesh->RecalculateBounds();
}

void NavMeshRenderer::Update() {
  if (m_stale) Generate();
  if (!m_material || !m_navMesh) return;
  Engine::DrawMeshSettings settings;
  settings.layer = gameObject()->layer();
  for (int i = 0; i < m_navMesh->subMeshCount(); ++i) {
    settings.submesh = i;
    settings.color = (*this)[m_subMeshIndexAreaMap[static_cast<size_t>(i)]];
    // The vertices are drawn with the identity matrix, so moving this object does not move the
    // drawing.
    Engine::ImmediateDraw::DrawMesh(m_navMesh, Engine::Matrix4x4::identity(), m_material, settings);
  }
}

void NavMeshRenderer::Reflect(Engine::TypeBuilder<NavMeshRenderer>& t) {
  t.Field("m_material", &NavMeshRenderer::m_material).Field("m_colors", &NavMeshRenderer::m_colors);
}

}  // namespace TQTools
