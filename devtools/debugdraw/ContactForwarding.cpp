/*
 * Draws the collider reported by each lasting contact, once per stay message and in the
 * component's own colours; a contact without a collider draws nothing.
 */
#include "devtools/debugdraw/ContactForwarding.h"

#include "devtools/debugdraw/ColliderRenderUtility.h"
#include "engine/object/type_registry.h"

namespace TQTools {

void CollisionRenderer::OnCollisionStay(const Engine::Collision& c) {
  if (c.collider) ColliderRenderUtility::RenderCollider(*c.collider, m_color, m_triggerColor);
}

void CollisionRenderer::Reflect(Engine::TypeBuilder<CollisionRenderer>& t) {
  t.Field("m_color", &CollisionRenderer::m_color);
  t.Field("m_triggerColor", &CollisionRenderer::m_triggerColor);
}

}  // namespace TQTools
