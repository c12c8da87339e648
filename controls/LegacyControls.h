#pragma once
// The older generation of the virtual controls, kept for scenes that still use them: one
// listener each, screen pixels only, and a joystick with options the newer one lacks (a dead
// zone for the first drag only, the handle held on the rim, updates in the fixed step,
// switching input off). New scenes use TQDragControl, TQOffsetControl and TQVirtualJoystick.
//
// They follow the mouse pointer (finger 0). Replacing or clearing the listener of a pressed
// control stops it first (and starts the new one), so no listener is left believing it is held.

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/canvas.h"
#include "ui/TouchArea.h"

namespace TQGameplay {

/// The listener of one older control; each control has its own kind (the tag).
template <typename Tag>
class ILegacyControllable {
 public:
  virtual ~ILegacyControllable() = default;
  virtual void ControlChanged(Engine::Vector2 offset) = 0;
  virtual void ControlStop() = 0;
  virtual void ControlStart() = 0;
};
using IDragControllable = ILegacyControllable<struct DragControlTag>;
using IOffsetControllable = ILegacyControllable<struct OffsetControlTag>;
using IJoyControllable = ILegacyControllable<struct VirtualJoystickTag>;

/// One listener, dropped once it is an engine object that was destroyed.
template <typename I>
class SingleListener {
 public:
  I* get() const { return m_listener && (!m_tracks || m_object) ? m_listener : nullptr; }
  void Set(I* listener) {
    m_listener = listener;
    auto* object = dynamic_cast<Engine::Object*>(listener);
    m_tracks = object != nullptr;
    m_object = object;
  }

 private:
  I* m_listener = nullptr;
  Engine::Ref<Engine::Object> m_object;
  bool m_tracks = false;
};

/// Shared press handling of the older drag and offset controls.
template <typename I>
class LegacyPointerControl : public Engine::Behaviour {
 public:
  float m_deadZone = 0.05f;
  float m_factor = 1.0f;

  void RegisterControllable(I* controllable) { Replace(controllable); }
  void DeregisterControllble() { Replace(nullptr); }
  /// Moves the press point to the pointer, when pressed.
  void ResetOffset();
  bool MouseDown() const { return m_mouseDown; }
  bool Moving() const { return m_moving; }
  Engine::Vector3 InitialMousePress() const { return m_initialMousePress; }
  void DownActions();
  void UpActions();

  void Awake() override;
  void OnDestroy() override;

 protected:
  void TouchArea_Input(TouchArea::PressType type);
  /// The pointer's distance from the press point in screen widths; none on a screen of no width.
  std::optional<Engine::Vector3> Offset() const;
  void Replace(I* controllable);

  SingleListener<I> m_controllable;
  bool m_mouseDown = false;
  Engine::Vector3 m_initialMousePress;
  bool m_moving = false;
};

class DragControl : public LegacyPointerControl<IDragControllable> {
 public:
  static constexpr const char* OBSOLETE = "Use TQDragControl instead.";
  /// The movement since the last sent frame, once it has left the dead zone.
  void Update() override;
  static void Reflect(Engine::TypeBuilder<DragControl>& t);
};

class OffsetControl : public LegacyPointerControl<IOffsetControllable> {
 public:
  static constexpr const char* OBSOLETE = "Use TQOffsetControl instead.";
  /// A control created under a resting finger starts at once.
  void Start() override;
  /// The distance from the press point, every frame once it has left the dead zone.
  void Update() override;
  static void Reflect(Engine::TypeBuilder<OffsetControl>& t);
};

class VirtualJoystick : public Engine::Behaviour {
 public:
  static constexpr const char* OBSOLETE = "Use TQVirtualJoystick instead.";

  /// The radius as a fraction of the screen width.
  float m_joystickSize = 0.2f;
  /// In screen widths.
  float m_deadZone = 0.05f;
  float m_factor = 1.0f;
  bool m_followInput = false;
  bool m_deadZoneOnlyOnFirstDrag = true;

  void RegisterControllable(IJoyControllable* controllable, bool useFixedUpdate);
  void DeregisterControllble();
  void RegisterUIVisuals(Engine::GameObject* backVisual, Engine::GameObject* handleVisual, Engine::Canvas* canvas);
  /// Sends (0, 0) and moves the press point to the pointer.
  void ResetStickPosition();
  /// Turning input off while pressed releases the joystick.
  void ToggleInputEnabled(bool inputEnabled);
  void UpdateFollowDistance(float followDistance) { m_joystickSize = followDistance; }
  void DownActions();
  void UpActions();
  void UIVisualSet();
  void UIVisualHide();

  bool MouseDown() const { return m_mouseDown; }
  bool InputEnabled() const { return m_inputEnabled; }
  Engine::Vector3 InitialMousePress() const { return m_initialMousePress; }
  Engine::Vector3 ScreenOffset() const { return m_screenOffset; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  static void Reflect(Engine::TypeBuilder<VirtualJoystick>& t);

 private:
  void TouchArea_Input(TouchArea::PressType type);
  void UpdateJoystick();
  void Send(Engine::Vector2 v);

  Engine::Ref<Engine::Canvas> m_canvas;
  SingleListener<IJoyControllable> m_controllable;
  Engine::Ref<Engine::GameObject> m_uiVisuals, m_uiHandle;
  bool m_mouseDown = false;
  Engine::Vector3 m_initialMousePress;
  Engine::Vector3 m_screenOffset;
  bool m_moving = false;
  bool m_useFixedUpdate = false;
  bool m_inputEnabled = false;
  bool m_subscribed = false;
};

}  // namespace TQGameplay
