/*
 * Turns presses from the touch area and the pointer's movement into calls on a controllable:
 * ControlStart on press, ControlChanged while held, ControlStop on release. Press events only set
 * state such as the held flag and the anchor, the pointer position offsets are measured from; the
 * per-frame updates read it and send values. Distances are in screen widths, so dead zones and
 * sizes don't depend on resolution. The drag and offset controls share a template base, while the
 * joystick keeps its own state and also drives two canvas visuals.
 */
#include "controls/LegacyControls.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/object/type_registry.h"
#include "ui/CanvasPositioningExtensions.h"

namespace TQGameplay {

namespace {
Engine::Vector3 Pointer() { return Engine::Input::mousePosition(); }
float ScreenWidth() { return static_cast<float>(Engine::Screen::width()); }
bool Finite(Engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

template <typename I>
void LegacyPointerControl<I>::Awake() {
  TouchArea::Input.Add(Engine::Delegate<void(TouchArea::PressType)>::template Bind<&LegacyPointerControl<I>::TouchArea_Input>(this));
}

template <typename I>
void LegacyPointerControl<I>::OnDestroy() {
  // Must bind the same method and object as Awake, so that the delegate matches the one added
  // there.
  TouchArea::Input.Remove(Engine::Delegate<void(TouchArea::PressType)>::template Bind<&LegacyPointerControl<I>::TouchArea_Input>(this));
}

template <typename I>
void LegacyPointerControl<I>::Replace(I* controllable) {
  // A change in the middle of a press stops the old controllable and starts the new one, so each
  // sees a matched pair. The anchor stays where it was.
  I* old = m_controllable.get();
  if (old == controllable) return;
  if (m_mouseDown && old) old->ControlStop();
  m_controllable.Set(controllable);
  if (m_mouseDown && controllable) controllable->ControlStart();
}

template <typename I>
void LegacyPointerControl<I>::ResetOffset() {
  if (m_mouseDown) m_initialMousePress = Pointer();
}

template <typename I>
void LegacyPointerControl<I>::TouchArea_Input(TouchArea::PressType type) {
  if (!m_controllable.get()) return;
  if (type == TouchArea::PressType::DOWN) DownActions();
  else UpActions();
}

template <typename I>
void LegacyPointerControl<I>::DownActions() {
  m_mouseDown = true;
  if (I* c = m_controllable.get()) c->ControlStart();
  m_initialMousePress = Pointer();
}

template <typename I>
void LegacyPointerControl<I>::UpActions() {
  m_mouseDown = false;
  m_moving = false;
  if (I* c = m_controllable.get()) c->ControlStop();
}

template <typename I>
std::optional<Engine::Vector3> LegacyPointerControl<I>::Offset() const {
  float w = ScreenWidth();
  // Also refuses a zero width, which would make the division meaningless. Both axes are divided by
  // the width, so 54 pixels on a screen 540 wide are 0.1 in either direction.
  if (!(w > 0.0f)) return std::nullopt;
  return (Pointer() - m_initialMousePress) / w;
}

// The template's members are defined in this source file, so the two versions in use are
// instantiated here for others to link against.
template class LegacyPointerControl<IDragControllable>;
template class LegacyPointerControl<IOffsetControllable>;

void DragControl::Update() {
  IDragControllable* c = m_controllable.get();
  if (!m_mouseDown || !c) return;
  std::optional<Engine::Vector3> delta = Offset();
  if (!delta) return;
  // With a dead zone of 0.02 on a 540 wide screen, 6 pixels (0.011) send nothing and keep the
  // anchor; 6 more make 0.022, and all 12 are sent. From then until release, movements of any size
  // pass.
  if (delta->magnitude() > m_deadZone) m_moving = true;
  else if (!m_moving) return;  // small movements add up until they leave the dead zone
  Engine::Vector2 out = Engine::Vector2{delta->x, delta->y} * m_factor;
  if (Finite(out)) c->ControlChanged(out);
  // Moving the anchor to the pointer makes the next value the movement since this one.
  m_initialMousePress = Pointer();
}

void DragControl::Reflect(Engine::TypeBuilder<DragControl>& t) {
  t.Field("m_deadZone", &DragControl::m_deadZone).Field("m_factor", &DragControl::m_factor);
}

void OffsetControl::Start() {
  // A press already held when the control starts sends no new DOWN, so it is taken up here.
  if (m_controllable.get() && TouchArea::IsInputDown()) DownActions();
}

void OffsetControl::Update() {
  IOffsetControllable* c = m_controllable.get();
  if (!m_mouseDown || !c) return;
  std::optional<Engine::Vector3> offset = Offset();
  if (!offset) return;
  if (offset->magnitude() > m_deadZone) m_moving = true;
  else if (!m_moving) return;
  // The anchor stays put, unlike in DragControl, so this is the whole offset since the press, sent
  // again each frame: 54 pixels of 540 with a factor of 2 give 0.2 for as long as the pointer
  // rests there.
  Engine::Vector2 out = Engine::Vector2{offset->x, offset->y} * m_factor;
  if (Finite(out)) c->ControlChanged(out);
}

void OffsetControl::Reflect(Engine::TypeBuilder<OffsetControl>& t) {
  t.Field("m_deadZone", &OffsetControl::m_deadZone).Field("m_factor", &OffsetControl::m_factor);
}

// ---- the older joystick ----

void VirtualJoystick::RegisterControllable(IJoyControllable* controllable, bool useFixedUpdate) {
  IJoyControllable* old = m_controllable.get();
  if (old != controllable) {
    if (m_mouseDown && old) old->ControlStop();
    m_controllable.Set(controllable);
    if (m_mouseDown && controllable) controllable->ControlStart();
  }
  // Applied even when the controllable is unchanged, so a second call can switch just the update
  // mode.
  m_useFixedUpdate = useFixedUpdate;
}

void VirtualJoystick::DeregisterControllble() {
  if (IJoyControllable* old = m_controllable.get(); old && m_mouseDown) old->ControlStop();
  m_controllable.Set(nullptr);
}

void VirtualJoystick::RegisterUIVisuals(Engine::GameObject* backVisual, Engine::GameObject* handleVisual, Engine::Canvas* canvas) {
  m_uiVisuals = backVisual;
  m_uiHandle = handleVisual;
  m_canvas = canvas;
  // Visuals that arrive during a press show at once instead of at the next update.
  if (m_mouseDown) UIVisualSet();
}

void VirtualJoystick::ResetStickPosition() {
  if (m_controllable.get()) Send({0, 0});
  // The pointer's present position becomes the new centre, so the stick reads zero until it moves
  // again.
  m_initialMousePress = Pointer();
}

void VirtualJoystick::ToggleInputEnabled(bool inputEnabled) {
  m_inputEnabled = inputEnabled;
  // The release has to be made here: with input disabled, TouchArea_Input ignores the UP event
  // that would end the press.
  if (!inputEnabled && m_mouseDown) UpActions();
}

void VirtualJoystick::OnEnable() {
  // The flag keeps the handler from being added twice, which would double every press.
  if (m_subscribed) return;
  TouchArea::Input.Add(Engine::Delegate<void(TouchArea::PressType)>::Bind<&VirtualJoystick::TouchArea_Input>(this));
  m_subscribed = true;
}

void VirtualJoystick::OnDisable() {
  if (m_mouseDown)
    if (IJoyControllable* c = m_controllable.get()) c->ControlStop();
  if (m_subscribed) TouchArea::Input.Remove(Engine::Delegate<void(TouchArea::PressType)>::Bind<&VirtualJoystick::TouchArea_Input>(this));
  m_subscribed = false;
  m_mouseDown = false;
  m_moving = false;
}

void VirtualJoystick::OnDestroy() {
  // After OnDisable both flags are already clear, so the controllable isn't stopped a second time.
  if (m_mouseDown)
    if (IJoyControllable* c = m_controllable.get()) c->ControlStop();
  m_mouseDown = false;
  if (m_subscribed) TouchArea::Input.Remove(Engine::Delegate<void(TouchArea::PressType)>::Bind<&VirtualJoystick::TouchArea_Input>(this));
  m_subscribed = false;
}

void VirtualJoystick::Start() {
  // With nothing registered, the first component on this object that implements the interface is
  // used. If there is none, presses are ignored until one is registered.
  if (!m_controllable.get()) {
    IJoyControllable* own = nullptr;
    for (Engine::Component* c : gameObject()->GetComponents<Engine::Component>())
      if ((own = dynamic_cast<IJoyControllable*>(c))) break;
    if (!own) {
      m_inputEnabled = true;
      return;
    }
    m_controllable.Set(own);
  }
  if (TouchArea::IsInputDown()) DownActions();
  m_inputEnabled = true;
}

void VirtualJoystick::TouchArea_Input(TouchArea::PressType type) {
  if (!m_controllable.get() || !m_inputEnabled) return;
  if (type == TouchArea::PressType::DOWN) DownActions();
  else UpActions();
}

void VirtualJoystick::DownActions() {
  m_mouseDown = true;
  if (IJoyControllable* c = m_controllable.get()) c->ControlStart();
  m_initialMousePress = Pointer();
  // Zeroed before the visuals are placed, so the handle starts at the press point and not at the
  // last press's offset.
  m_screenOffset = {};
  UIVisualSet();
}

void VirtualJoystick::UpActions() {
  m_mouseDown = false;
  m_moving = false;
  if (IJoyControllable* c = m_controllable.get()) c->ControlStop();
  UIVisualHide();
}

void VirtualJoystick::Update() {
  if (!m_useFixedUpdate) UpdateJoystick();
}

void VirtualJoystick::FixedUpdate() {
  if (m_useFixedUpdate) UpdateJoystick();
}

void VirtualJoystick::Send(Engine::Vector2 v) {
  // Drops infinite and NaN values, which a bad factor could produce.
  if (IJoyControllable* c = m_controllable.get(); c && Finite(v)) c->ControlChanged(v);
}

void VirtualJoystick::UpdateJoystick() {
  if (!m_mouseDown || !m_controllable.get()) return;
  float w = ScreenWidth();
  // No screen width or no joystick size: no direction can be measured.
  if (!(w > 0.0f) || !(m_joystickSize > 0.0f)) return;
  m_screenOffset = Pointer() - m_initialMousePress;
  Engine::Vector3 n = m_screenOffset / w;
  float b = n.magnitude();
  // Past the dead zone the stick moves. Inside it, either zero is sent on every update, or, when
  // the zone counts only for the first drag, nothing is sent until the stick has left it once;
  // after that, small offsets pass too.
  if (b > m_deadZone) {
    m_moving = true;
  } else if (!m_deadZoneOnlyOnFirstDrag) {
    m_moving = false;
    Send({0, 0});
    UIVisualSet();
    return;
  } else if (!m_moving) {
    return;
  }
  // An offset near zero can get here once the stick is moving, and has no direction to divide out.
  Engine::Vector3 dir = b > 1e-5f ? n / b : Engine::Vector3{};
  Engine::Vector3 v = n;
  // Holds the stick at its rim. With width 540 and size 0.1, a drag of 108 pixels (0.2) is cut to
  // 0.1, or 54 pixels; when following, the anchor is pulled to 54 pixels behind the pointer.
  if (b > m_joystickSize) {
    v = dir * m_joystickSize;
    m_screenOffset = v * w;
    if (m_followInput) m_initialMousePress = Pointer() - m_screenOffset;
  }
  UIVisualSet();
  // Dividing by the size gives a length of at most 1 before the factor: 27 pixels in that example
  // send 0.5.
  Send(Engine::Vector2{v.x, v.y} / m_joystickSize * m_factor);
}

void VirtualJoystick::UIVisualSet() {
  if (!m_uiVisuals) return;
  namespace C = TQUserInterface::CanvasPositioningExtensions;
  m_uiVisuals->SetActive(true);
  C::SetCanvasLocalPosition(m_uiVisuals->transform(), C::ScreenToCanvasPosition(m_canvas.get(), m_initialMousePress));
  if (m_uiHandle) {
    m_uiHandle->SetActive(true);
    // When following, the handle sits under the pointer, as the anchor trails it; otherwise it
    // stops at the rim while the pointer may go further.
    Engine::Vector3 at = m_followInput ? Pointer() : m_initialMousePress + m_screenOffset;
    C::SetCanvasLocalPosition(m_uiHandle->transform(), C::ScreenToCanvasPosition(m_canvas.get(), at));
  }
}

void VirtualJoystick::UIVisualHide() {
  if (!m_uiVisuals) return;
  m_uiVisuals->SetActive(false);
  if (m_uiHandle) m_uiHandle->SetActive(false);
}

void VirtualJoystick::Reflect(Engine::TypeBuilder<VirtualJoystick>& t) {
  // Older scenes stored the size as m_followDistance.
  t.Field("m_joystickSize", &VirtualJoystick::m_joystickSize)
      .Field("m_followDistance", &VirtualJoystick::m_joystickSize)
      .Field("m_deadZone", &VirtualJoystick::m_deadZone)
      .Field("m_factor", &VirtualJoystick::m_factor)
      .Field("m_followInput", &VirtualJoystick::m_followInput)
      .Field("m_deadZoneOnlyOnFirstDrag", &VirtualJoystick::m_deadZoneOnlyOnFirstDrag)
      .Field("m_canvas", &VirtualJoystick::m_canvas)
      .Field("m_uiVisuals", &VirtualJoystick::m_uiVisuals)
      .Field("m_uiHandle", &VirtualJoystick::m_uiHandle)
      .Field("m_useFixedUpdate", &VirtualJoystick::m_useFixedUpdate);
}

}  // namespace TQGameplay
