#pragma once
// A press detector on a UI area (its object needs a graphic that is a raycast target). Every
// touch area shares one pressed state and one notification, which gameplay code listens to.
// Without multi-touch, a second pointer's press and release change nothing while the first
// is held.

#include <array>
#include <utility>

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry.h"
#include "engine/ui/event_system.h"

namespace TQGameplay {

class TouchArea : public Engine::Behaviour, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
 public:
  enum class PressType : int32_t { DOWN = 0, UP = 1 };

  static inline Engine::Event<PressType> Input;
  static bool IsInputDown() { return s_pressed; }
  /// Tests start released.
  static void ResetPressed() { s_pressed = false; }

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void OnDisable() override;

  bool supportMultiTouch() const { return m_supportMultiTouch; }
  void SetSupportMultiTouch(bool m) { m_supportMultiTouch = m; }

  static void Reflect(Engine::TypeBuilder<TouchArea>& t);

 private:
  void Release();

  bool m_supportMultiTouch = true;
  int m_lastTouchID = 0;
  static inline bool s_pressed = false;
};

}  // namespace TQGameplay
