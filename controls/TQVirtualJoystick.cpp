/*
 * Turns the finger's distance from the press point into a stick output and moves the two visuals
 * along with it. Each pressed frame divides the offset by the radius, applies the dead zones, may
 * pull the press point after the finger, places the visuals and sends the output if it changed.
 * The base class keeps the press state and the listeners; the press and release overrides run it
 * first, then show or hide the visuals.
 */
#include "controls/TQVirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/object/type_registry.h"
#include "ui/CanvasPositioningExtensions.h"

namespace TQGameplay {

// Maps the range of plus or minus SQUARE_ROOT_2 linearly onto -1 to 1 and clamps beyond it. NaN
// passes through and is stopped by the finite check in UpdateControl.
float SquareAxis(float v) {
  if (v < -TQVirtualJoystick::SQUARE_ROOT_2) return -1.0f;
  return std::min(v, TQVirtualJoystick::SQUARE_ROOT_2) / TQVirtualJoystick::SQUARE_ROOT_2;
}

void TQVirtualJoystick::JoystickSettings::Reflect(Engine::TypeBuilder<JoystickSettings>& t) {
  t.Field("outputScale", &JoystickSettings::outputScale)
      .Field("deadZoneMin", &JoystickSettings::deadZoneMin)
      .Field("deadZoneMax", &JoystickSettings::deadZoneMax)
      .Field("useDPI", &JoystickSettings::useDPI)
      .Field("joystickSize", &JoystickSettings::joystickSize)
      .Field("followInput", &JoystickSettings::followInput)
      .Field("joystickShape", &JoystickSettings::joystickShape);
}

void TQVirtualJoystick::RegisterUIVisuals(Engine::GameObject* backVisual, Engine::GameObject* handleVisual, Engine::Canvas* canvas) {
  m_canvas = canvas;
  m_uiVisuals = backVisual;
  m_uiHandle = handleVisual;
  if (m_mouseDown) UIVisualSet();
}

void TQVirtualJoystick::UIVisualSet() {
  if (!m_uiVisuals) return;
  namespace C = TQUserInterface::CanvasPositioningExtensions;
  m_uiVisuals->SetActive(true);
  C::SetCanvasLocalPosition(m_uiVisuals->transform(), C::ScreenToCanvasPosition(m_canvas.get(), m_pressPosition));
  if (m_uiHandle) {
    m_uiHandle->SetActive(true);
    Engine::Vector3 at = m_settings.followInput ? PointerPixels() : m_pressPosition + m_screenOffset;
    C::SetCanvasLocalPosition(m_uiHandle->transform(), C::ScreenToCanvasPosition(m_canvas.get(), at));
  }
}

void TQVirtualJoystick::UIVisualHide() {
  if (!m_uiVisuals) return;
  m_uiVisuals->SetActive(false);
  if (m_uiHandle) m_uiHandle->SetActive(false);
}

void TQVirtualJoystick::DownActions(Engine::Vector3 mousePosition) {
  TQControlBase::DownActions(mousePosition);
  // Cleared before the visuals are placed; without followInput the handle would otherwise appear
  // at the previous press's offset.
  m_screenOffset = {};
  UIVisualSet();
}

void TQVirtualJoystick::UpActions() {
  TQControlBase::UpActions();
  UIVisualHide();
}

void TQVirtualJoystick::UpdateControl(Engine::Vector3 mousePosition, float screenWidth) {
  if (!m_mouseDown) return;
  m_screenOffset = mousePosition - m_pressPosition;
  float r = m_settings.joystickSize * screenWidth * 0.5f;
  // A joystick of no size (or a screen of no width) has no direction to give.
  if (!(r > 0.0f) || !std::isfinite(r)) return;
  Engine::Vector3 out = m_screenOffset / r;
  float m = out.magnitude();
  if (m <= m_settings.deadZoneMin) {
    out = {};
  } else if (m >= m_settings.deadZoneMax) {
    // From deadZoneMax on, the output snaps to full length; between the two limits it is passed on
    // as measured, without rescaling.
    out = m > 1e-5f ? out / m : Engine::Vector3{};
    if (m_settings.followInput) {
      float length = m_screenOffset.magnitude();
      float excess = length - r;
      // With a radius of 100 and the finger 150 away, the press point moves 50 towards it, which
      // leaves the finger on the rim.
      if (excess > 0.0f) m_pressPosition += (length > 1e-5f ? m_screenOffset / length : Engine::Vector3{}) * excess;
    }
  }
  // Runs after the press point may have moved and before the change test, so the visuals follow
  // even when nothing is sent.
  UIVisualSet();
  if (m_settings.joystickShape == JoystickSettings::JoystickShape::Squared) out = {SquareAxis(out.x), SquareAxis(out.y), out.z};
  Engine::Vector2 v{out.x, out.y};
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !Changed(v)) return;
  m_rawOutput = v;
  m_scaledOutput = v * m_settings.outputScale;
  SendControlChanged(m_rawOutput);
}

void TQVirtualJoystick::Reflect(Engine::TypeBuilder<TQVirtualJoystick>& t) {
  t.Field("m_settings", &TQVirtualJoystick::m_settings)
      .Field("m_canvas", &TQVirtualJoystick::m_canvas)
      .Field("m_uiVisuals", &TQVirtualJoystick::m_uiVisuals)
      .Field("m_uiHandle", &TQVirtualJoystick::m_uiHandle);
}

}  // namespace TQGameplay
