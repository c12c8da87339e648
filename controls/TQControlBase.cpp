/*
 * Runs the press cycle shared by the controls and passes it on to their listeners. A press records
 * the finger and the press point and sends a start, each frame hands a pointer sample to the
 * subclass's UpdateControl, and a release zeroes the outputs and sends a stop. Subclasses compare
 * a new output with the last raw one kept here, so that an unchanged output is not sent again.
 * Touch area events reach a control between its Awake and its OnDestroy.
 */
#include "controls/TQControlBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/object/type_registry.h"
#include "motion/ObjectExtensions.h"

namespace TQGameplay {

void VirtualControlSettings::Reflect(Engine::TypeBuilder<VirtualControlSettings>& t) {
  t.Field("outputScale", &VirtualControlSettings::outputScale)
      .Field("deadZoneMin", &VirtualControlSettings::deadZoneMin)
      .Field("deadZoneMax", &VirtualControlSettings::deadZoneMax)
      .Field("useDPI", &VirtualControlSettings::useDPI);
}

void TQControlBase::Awake() {
  if (m_subscribed) return;
  TouchArea::Input.Add(Engine::Delegate<void(PressType)>::Bind<&TQControlBase::TouchArea_Input>(this));
  m_subscribed = true;
}

// Unsubscribes first, so that no further touch can start a press, then stops the listeners of a
// press still held.
void TQControlBase::OnDestroy() {
  if (m_subscribed) TouchArea::Input.Remove(Engine::Delegate<void(PressType)>::Bind<&TQControlBase::TouchArea_Input>(this));
  m_subscribed = false;
  if (m_mouseDown) SendControlStop();
}

void TQControlBase::Update() { UpdateControl(SamplePointer(), static_cast<float>(Engine::Screen::width())); }

Engine::Vector3 TQControlBase::PointerPixels() const {
  Engine::Vector2 p = Engine::Input::fingerPosition(m_finger);
  return {p.x, p.y, 0.0f};
}

Engine::Vector3 TQControlBase::SamplePointer() const {
  if (!GetControlSettings().useDPI) return PointerPixels();
  if (m_finger == 0) return ControlUtils::GetScaledMousePos();
  // The same scaling for a further finger: pixels x dpi / screen width.
  float dpi = Engine::Mathf::Approximately(Engine::Screen::dpi(), 0.0f) ? ControlUtils::DEFAULT_DPI : Engine::Screen::dpi();
  float w = static_cast<float>(Engine::Screen::width());
  // For example, pixel 540 at 400 dpi on a width of 1080 gives 200; without a width the pixels are
  // passed on unscaled.
  return w > 0.0f ? PointerPixels() * (dpi / w) : PointerPixels();
}

// The limit is a squared distance, so steps under about 0.00001 count as no change. Subclasses
// store m_rawOutput only when they send, so the slow drift of an output measured from a fixed
// point still adds up until it passes.
bool TQControlBase::Changed(Engine::Vector2 out) const { return (out - m_rawOutput).sqrMagnitude() >= 9.9999994e-11f; }

void TQControlBase::RegisterControllable(IVirtualControllable* controllable) {
  if (!controllable) return;
  auto it = std::find_if(m_controllables.begin(), m_controllables.end(),
                         [&](const Listener& l) { return l.controllable == controllable && l.Alive(); });
  if (it == m_controllables.end()) {
    Listener l;
    l.controllable = controllable;
    // Only engine objects can be seen to die; a listener of another kind must deregister before it
    // is destroyed.
    if (auto* object = dynamic_cast<Engine::Object*>(controllable)) {
      l.object = object;
      l.tracksObject = true;
    }
    m_controllables.push_back(l);
  }
  if (m_mouseDown) controllable->ControlStart();
}

void TQControlBase::DeregisterControllable(IVirtualControllable* controllable) {
  if (!controllable) return;
  controllable->ControlStop();
  std::erase_if(m_controllables, [&](const Listener& l) { return l.controllable == controllable || !l.Alive(); });
}

std::vector<IVirtualControllable*> TQControlBase::Controllables() const {
  std::vector<IVirtualControllable*> out;
  for (const Listener& l : m_controllables)
    if (l.Alive()) out.push_back(l.controllable);
  return out;
}

template <typename F>
void TQControlBase::ForEachListener(F&& f) {
  std::erase_if(m_controllables, [](const Listener& l) { return !l.Alive(); });
  // Over a snapshot: a listener may register or deregister listeners from its callback; one
  // taken off the list (or destroyed) before its turn is skipped.
  std::vector<Listener> snapshot = m_controllables;
  for (const Listener& l : snapshot) {
    bool listed = std::any_of(m_controllables.begin(), m_controllables.end(),
                              [&](const Listener& c) { return c.controllable == l.controllable; });
    if (listed && l.Alive()) f(*l.controllable);
  }
}

void TQControlBase::SendControlStart() {
  ForEachListener([](IVirtualControllable& c) { c.ControlStart(); });
}

void TQControlBase::SendControlStop() {
  // Zeroed before the callbacks, so a listener reading the outputs sees the rest state and the
  // next press is compared against zero.
  m_rawOutput = {};
  m_scaledOutput = {};
  ForEachListener([](IVirtualControllable& c) { c.ControlStop(); });
}

void TQControlBase::SendControlChanged(Engine::Vector2 offset) {
  ForEachListener([offset](IVirtualControllable& c) { c.ControlChanged(offset); });
}

// On a press the position must be in the units of SamplePointer, because later frames measure
// their samples against it; a release ignores it.
void TQControlBase::ProcessInput(PressType inputType, Engine::Vector3 mousePosition) {
  m_finger = 0;
  if (inputType == PressType::DOWN) DownActions(mousePosition);
  else UpActions();
}

void TQControlBase::TouchArea_Input(PressType inputType) {
  int finger = TouchArea::LastFinger();
  if (m_touchArea && TouchArea::LastArea() != m_touchArea.get()) return;
  if (inputType == PressType::UP) {
    if (m_mouseDown && finger != m_finger) return;  // another finger lifted
    UpActions();
    return;
  }
  // SamplePointer reads m_finger, so the finger has to be stored first.
  m_finger = finger;
  DownActions(SamplePointer());
}

void TQControlBase::DownActions(Engine::Vector3 mousePosition) {
  m_pressPosition = mousePosition;
  // Set before the start goes out: a listener newly registered from a callback is then started by
  // RegisterControllable, as the snapshot being walked does not hold it.
  m_mouseDown = true;
  SendControlStart();
}

void TQControlBase::UpActions() {
  m_mouseDown = false;
  SendControlStop();
}

std::string TQControlBase::ToString() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "MouseDown: %s\nPress Position: (%.0f, %.0f, %.0f)\nRaw Output: (%.2f, %.2f)\nScaled Output: (%.2f, %.2f)\n"
                "Output Magnitude: %.2f\n",
                m_mouseDown ? "True" : "False", m_pressPosition.x, m_pressPosition.y, m_pressPosition.z, m_rawOutput.x,
                m_rawOutput.y, m_scaledOutput.x, m_scaledOutput.y, m_scaledOutput.magnitude());
  return text;
}

}  // namespace TQGameplay
