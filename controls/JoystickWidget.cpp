/*
 * On enabling, finds the scene's joystick and hands it the back plate, handle and canvas; on
 * disabling, hands it nulls instead. In between, each update resizes the widget from the
 * joystick's current settings, so a changed size shows on the next frame.
 */
#include "controls/JoystickWidget.h"

#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQGameplay {

void JoystickWidget::OnEnable() {
  Engine::Canvas* parentCanvas = gameObject()->GetComponentInParent<Engine::Canvas>();
  m_parentCanvasTransform = parentCanvas ? dynamic_cast<Engine::RectTransform*>(parentCanvas->transform()) : nullptr;
  m_rectTransform = dynamic_cast<Engine::RectTransform*>(transform());
  m_virtualJoystick = Engine::World::Get().FindObjectOfType<TQVirtualJoystick>();
  // The search runs only here: a joystick that appears later is picked up when the widget is next
  // enabled.
  if (!m_virtualJoystick) return;
  // The visuals live on the widget's canvas: the first one from the top of its hierarchy.
  Engine::Transform* root = transform();
  while (root->parent()) root = root->parent();
  m_canvas = root->gameObject()->GetComponentInChildren<Engine::Canvas>();
  m_virtualJoystick->RegisterUIVisuals(m_background.get(), m_handle.get(), m_canvas.get());
}

void JoystickWidget::OnDisable() {
  if (m_virtualJoystick) m_virtualJoystick->RegisterUIVisuals(nullptr, nullptr, nullptr);
}

void JoystickWidget::Update() {
  if (!m_virtualJoystick || !m_rectTransform || !m_parentCanvasTransform) return;
  // The size is a fraction of the parent canvas's width: 0.25 on a canvas 540 wide gives a side of
  // 135.
  float s = m_virtualJoystick->Settings().joystickSize * m_parentCanvasTransform->rect().width;
  m_rectTransform->SetSizeDelta({s, s});
}

void JoystickWidget::Reflect(Engine::TypeBuilder<JoystickWidget>& t) {
  t.Field("m_background", &JoystickWidget::m_background).Field("m_handle", &JoystickWidget::m_handle);
}

}  // namespace TQGameplay
