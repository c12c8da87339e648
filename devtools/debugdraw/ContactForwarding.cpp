#include "devtools/debugdraw/ContactForwarding.h"

#include "devtools/debugdraw/ColliderRenderUtility.h"

namespace TQTools {

void CollisionRenderer::OnCollisionStay(const Engine::Collision& c) {
  if (c.collider) ColliderRenderUtility::RenderCollider(*c.collider, m_color, m_triggerColor);
}

}  // namespace TQTools
