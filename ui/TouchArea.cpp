#include "ui/TouchArea.h"

namespace TQGameplay {

void TouchArea::OnPointerDown(Engine::PointerEventData& eventData) {
  if (!m_supportMultiTouch) {
    if (s_pressed) return;
    m_lastTouchID = eventData.pointerId;
  }
  s_pressed = true;
  Input.Send(PressType::DOWN);
}

void TouchArea::OnPointerUp(Engine::PointerEventData& eventData) {
  if (m_supportMultiTouch || eventData.pointerId == m_lastTouchID) Release();
}

void TouchArea::Release() {
  s_pressed = false;
  Input.Send(PressType::UP);
}

void TouchArea::OnDisable() {
  // Listeners always see an UP after a DOWN.
  if (s_pressed) Release();
}

void TouchArea::Reflect(Engine::TypeBuilder<TouchArea>& t) { t.Field("m_supportMultiTouch", &TouchArea::m_supportMultiTouch); }

}  // namespace TQGameplay
