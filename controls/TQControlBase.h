#pragma once
// The on-screen virtual controls: a press on the touch area starts a control, every frame it
// turns the finger's position into a 2D output for its listeners, a release stops it. All
// distances are relative to the screen width.
//
// A control follows the finger that pressed it (finger 0 is the mouse). Bound to one touch
// area (SetTouchArea), it only answers presses on that area, so two controls can each keep a
// finger of their own; a release by another finger does not end its press.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "ui/TouchArea.h"

namespace TQGameplay {

/// What a control drives.
class IVirtualControllable {
 public:
  virtual ~IVirtualControllable() = default;
  virtual void ControlChanged(Engine::Vector2 offset) = 0;
  virtual void ControlStop() = 0;
  virtual void ControlStart() = 0;
};

struct VirtualControlSettings {
  float outputScale = 1.0f;
  float deadZoneMin = 0.05f;
  float deadZoneMax = 0.95f;
  /// Measure in physical units (the pixel position scaled by the screen's dots per inch).
  bool useDPI = false;
  static void Reflect(Engine::TypeBuilder<VirtualControlSettings>& t);
};

class TQControlBase : public Engine::Behaviour {
 public:
  using PressType = TouchArea::PressType;

  /// Listed once; a registration made while pressed starts the listener (also when listed).
  void RegisterControllable(IVirtualControllable* controllable);
  /// Stops the listener, pressed or not, listed or not, then removes it.
  void DeregisterControllable(IVirtualControllable* controllable);
  /// The live listeners, in registration order.
  std::vector<IVirtualControllable*> Controllables() const;
  Engine::Vector3 PressPosition() const { return m_pressPosition; }
  bool MouseDown() const { return m_mouseDown; }
  Engine::Vector2 RawOutput() const { return m_rawOutput; }
  Engine::Vector2 ScaledOutput() const { return m_scaledOutput; }
  /// The finger of the current (or last) press.
  int Finger() const { return m_finger; }
  void SetTouchArea(TouchArea* area) { m_touchArea = area; }

  /// A press or release with an explicit position, for input that does not come from the
  /// touch area (finger 0).
  void ProcessInput(PressType inputType, Engine::Vector3 mousePosition);
  void TouchArea_Input(PressType inputType);

  virtual void UpdateControl(Engine::Vector3 mousePosition, float screenWidth) = 0;
  virtual const VirtualControlSettings& GetControlSettings() const = 0;
  virtual void DownActions(Engine::Vector3 mousePosition);
  virtual void UpActions();

  void SendControlStart();
  void SendControlStop();
  void SendControlChanged(Engine::Vector2 offset);

  /// Five lines: pressed flag, press position, raw and scaled output, output magnitude.
  std::string ToString() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  /// The finger's position in the control's units (pixels, or scaled with useDPI).
  Engine::Vector3 SamplePointer() const;
  /// The finger's position in screen pixels.
  Engine::Vector3 PointerPixels() const;
  /// Whether `out` differs from the last raw output by more than rounding noise.
  bool Changed(Engine::Vector2 out) const;

  bool m_mouseDown = false;
  Engine::Vector3 m_pressPosition;
  Engine::Vector2 m_rawOutput;
  Engine::Vector2 m_scaledOutput;

 private:
  struct Listener {
    IVirtualControllable* controllable = nullptr;
    /// Set when the listener is an engine object: the entry is dropped once it is destroyed.
    Engine::Ref<Engine::Object> object;
    bool tracksObject = false;
    bool Alive() const { return controllable && (!tracksObject || object); }
  };
  template <typename F>
  void ForEachListener(F&& f);

  std::vector<Listener> m_controllables;
  Engine::Ref<TouchArea> m_touchArea;
  int m_finger = 0;
  bool m_subscribed = false;
};

}  // namespace TQGameplay
