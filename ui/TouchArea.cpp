/*
 * Turns pointer events into DOWN and UP notifications on state shared by all areas. Both handlers
 * and Release go through Announce, which records the finger and area first, because listeners read
 * them while Send runs.
 */
#include "ui/TouchArea.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void TouchArea::OnPointerDown(Engine::PointerEventData& eventData) {
  if (!m_supportMultiTouch) {
    if (s_pressed) return;
    m_lastTouchID = eventData.pointerId;
  }
  s_pressed = true;
  Announce(PressType::DOWN, FingerOf(eventData));
}

void TouchArea::OnPointerUp(Engine::PointerEventData& eventData) {
  // In single-touch mode only the pointer that made the accepted press may end it.
  if (!m_supportMultiTouch && eventData.pointerId != m_lastTouchID) return;
  s_pressed = false;
  Announce(PressType::UP, FingerOf(eventData));
}

void TouchArea::Release() {
  s_pressed = false;
  Announce(PressType::UP, s_lastFinger);
}

void TouchArea::Announce(PressType type, int finger) {
  s_lastFinger = finger;
  s_lastArea = this;
  Input.Send(type);
}

void TouchArea::OnDisable() {
  // Listeners always see an UP after a DOWN.
  if (s_pressed) Release();
}

void TouchArea::Reflect(Engine::TypeBuilder<TouchArea>& t) { t.Field("m_supportMultiTouch", &TouchArea::m_supportMultiTouch); }

}  // namespace TQGameplay
