#pragma once
// The object being washed: the renderers that get wet and the places where drops may form.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/physics_components/physics_components.h"
#include "engine/render/mesh_renderer.h"

/// Marks a place where drops may form.
class DripPosition : public Engine::Behaviour {};

class DirtyObject : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Engine::MeshRenderer>> m_meshRenderers;
  Engine::Ref<Engine::Transform> m_dripPositionsParent;

  const std::vector<Engine::Ref<Engine::MeshRenderer>>& MeshRenderers() const { return m_meshRenderers; }
  /// Every drip position below the drip positions' parent, in hierarchy order.
  std::vector<DripPosition*> GetAllDripPositions() const;
  /// Every collider on this object and below it.
  std::vector<Engine::Collider*> GetAllColliders() const;

  static void Reflect(Engine::TypeBuilder<DirtyObject>& t);
};
