#pragma once
// A press detector on a UI area (its object needs a graphic that is a raycast target). Every
// touch area shares one pressed state and one notification, which gameplay code listens to.
// Without multi-touch, a second pointer's press and release change nothing while the first
// is held.

#include <array>
#include <utility>

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/event_system.h"

namespace TQGameplay {

class TouchArea : public Engine::Behaviour, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
 public:
  enum class PressType : int32_t { DOWN = 0, UP = 1 };

  static inline Engine::Event<PressType> Input;
  static bool IsInputDown() { return s_pressed; }
  /// The finger (0: the mouse) and the area of the press or release being announced, or of
  /// the last one; listeners read them inside their Input handler.
  static int LastFinger() { return s_lastFinger; }
  static TouchArea* LastArea() { return s_lastArea.get(); }
  /// The finger number of a pointer: the mouse buttons are finger 0, further fingers their own.
  static int FingerOf(const Engine::PointerEventData& eventData) { return eventData.pointerId > 0 ? eventData.pointerId : 0; }
  /// Tests start released.
  static void ResetPressed() {
    s_pressed = false;
    s_lastFinger = 0;
    s_lastArea.reset();
  }

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void OnDisable() override;

  bool supportMultiTouch() const { return m_supportMultiTouch; }
  void SetSupportMultiTouch(bool m) { m_supportMultiTouch = m; }

  static void Reflect(Engine::TypeBuilder<TouchArea>& t);

 private:
  void Release();
  void Announce(PressType type, int finger);

  bool m_supportMultiTouch = true;
  int m_lastTouchID = 0;
  static inline bool s_pressed = false;
  static inline int s_lastFinger = 0;
  static inline Engine::Ref<TouchArea> s_lastArea;
};

}  // namespace TQGameplay
