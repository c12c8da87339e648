/*
 * Converts the target's world position to canvas coordinates and places the element there, once at
 * Start and then on each Update while following is on.
 */
#include "ui/UIFollowWorldSpaceObject.h"

#include "engine/object/type_registry.h"
#include "ui/CanvasPositioningExtensions.h"
#include "ui/ScreenManager.h"

namespace TQUserInterface {

void UIFollowWorldSpaceObject::Start() {
  // A canvas set beforehand is kept; the screen manager's is only the fallback.
  if (!m_canvas)
    if (ScreenManager* screens = ScreenManager::Instance()) m_canvas = screens->GetCanvas();
  SetPosition();
}

void UIFollowWorldSpaceObject::Update() {
  if (m_follow) SetPosition();
}

void UIFollowWorldSpaceObject::SetPosition() {
  if (!m_followTarget || !m_canvas) return;
  Engine::Vector3 p = CanvasPositioningExtensions::WorldToCanvasPosition(m_canvas.get(), m_followTarget->position());
  // The offset is added after the conversion, so it does not shrink with the target's distance,
  // and it leaves z as converted.
  transform()->SetLocalPosition(p + Engine::Vector3{m_offset.x, m_offset.y, 0.0f});
}

void UIFollowWorldSpaceObject::Reflect(Engine::TypeBuilder<UIFollowWorldSpaceObject>& t) {
  t.Field("m_followTarget", &UIFollowWorldSpaceObject::m_followTarget)
      .Field("m_canvas", &UIFollowWorldSpaceObject::m_canvas)
      .Field("m_follow", &UIFollowWorldSpaceObject::m_follow)
      .Field("m_offset", &UIFollowWorldSpaceObject::m_offset);
}

}  // namespace TQUserInterface
