#pragma once
// Draws the colliders of its object and its children every frame, in translucent green
// (triggers in translucent yellow), when the collider is enabled and its object's layer is
// in the mask.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/object/object.h"
#include "engine/physics_components/physics_components.h"

namespace TQTools {

class ColliderRenderer : public Engine::Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<ColliderRenderer>& t);
  int32_t m_layers = -1;  // every layer
  Engine::Color m_color{0, 1, 0, 0.25f};
  Engine::Color m_triggerColor{1, 1, 0, 0.25f};

  /// Stores the settings and collects the colliders again (inactive ones included).
  void Inisialise(int32_t layers, Engine::Color color, Engine::Color triggerColor);
  const std::vector<Engine::Ref<Engine::Collider>>& Colliders() const { return m_colliders; }

  void Awake() override { Collect(); }
  void Update() override;

 private:
  void Collect();
  std::vector<Engine::Ref<Engine::Collider>> m_colliders;
};

}  // namespace TQTools
