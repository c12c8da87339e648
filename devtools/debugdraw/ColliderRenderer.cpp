/*
 * Gathers the colliders below its object into a list and, on each update, draws those that pass
 * the enabled and layer tests. The list is filled by Awake and by Inisialise, so a collider added
 * afterwards is not drawn until one of them runs again.
 */
#include "devtools/debugdraw/ColliderRenderer.h"

#include "devtools/debugdraw/ColliderRenderUtility.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQTools {

void ColliderRenderer::Inisialise(int32_t layers, Engine::Color color, Engine::Color triggerColor) {
  m_layers = layers;
  m_color = color;
  m_triggerColor = triggerColor;
  Collect();
}

void ColliderRenderer::Collect() {
  m_colliders.clear();
  for (Engine::Collider* c : gameObject()->GetComponentsInChildren<Engine::Collider>(true)) m_colliders.emplace_back(c);
}

void ColliderRenderer::Update() {
  const auto mask = static_cast<uint32_t>(m_layers);
  for (const auto& ref : m_colliders) {
    Engine::Collider* c = ref.get();
    if (!c || !c->enabled()) continue;
    const int layer = c->gameObject()->layer();
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (layer < 0 || layer > 31 || ((mask >> static_cast<uint32_t>(layer)) & 1u) == 0) continue;
    ColliderRenderUtility::RenderCollider(*c, m_color, m_triggerColor);
  }
}

void ColliderRenderer::Reflect(Engine::TypeBuilder<ColliderRenderer>& t) {
  t.Field("m_layers", &ColliderRenderer::m_layers);
  t.Field("m_color", &ColliderRenderer::m_color);
  t.Field("m_triggerColor", &ColliderRenderer::m_triggerColor);
}

}  // namespace TQTools
