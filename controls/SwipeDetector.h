#pragma once
// Pointer utilities: a swipe detector on the primary button, pressed-button queries through
// the services hub, and a component that hides the system pointer.

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

/// Handlers bound to one swipe direction.
class SwipeEvent {
 public:
  void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
  void Invoke() const;

 private:
  std::vector<std::function<void()>> m_listeners;
};

/// One event per release of the primary button that travelled far and fast enough: the
/// direction within m_maxAngleDiff degrees of left or right (tested first), else of up or down.
class SwipeDetector : public Engine::Behaviour {
 public:
  float m_maxAngleDiff = 45.0f;
  float m_minDist = 60.0f;
  /// Pixels per second of real time.
  float m_minSpeed = 1500.0f;
  SwipeEvent m_onSwipeUp, m_onSwipeDown, m_onSwipeLeft, m_onSwipeRight;

  void Update() override;
  /// What a press at `from` and a release at `to` after `seconds` amounts to; fires it.
  void Release(Engine::Vector2 from, Engine::Vector2 to, double seconds);
  static void Reflect(Engine::TypeBuilder<SwipeDetector>& t);

 private:
  Engine::Vector2 m_startPos;
  double m_mouseDownTime = 0.0;
};

/// Whether the pointer or finger of that index went down this frame, is held, or went up this
/// frame, as the services hub answers (false without a hub).
class TQInput {
 public:
  static bool GetMouseButtonDown(int fingerIndex);
  static bool GetMouseButton(int fingerIndex);
  static bool GetMouseButtonUp(int fingerIndex);
};

/// Hides the system pointer every frame (it stays hidden until something shows it again).
class HideCursor : public Engine::Behaviour {
 public:
  void Update() override;
};

}  // namespace TQGameplay
