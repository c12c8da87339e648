#include "controls/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "core/Ostrum.h"
#include "core/hub/CoreAccess.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void SwipeEvent::Invoke() const {
  std::vector<std::function<void()>> snapshot = m_listeners;
  for (const auto& l : snapshot)
    if (l) l();
}

void SwipeDetector::Update() {
  Engine::Vector3 p = Engine::Input::mousePosition();
  // Real time: a paused or slowed game still measures the finger's true speed.
  double now = Engine::Time::unscaledTime();
  if (Engine::Input::GetMouseButtonDown(0)) {
    m_startPos = {p.x, p.y};
    m_mouseDownTime = now;
  }
  if (Engine::Input::GetMouseButtonUp(0)) Release(m_startPos, {p.x, p.y}, now - m_mouseDownTime);
}

void SwipeDetector::Release(Engine::Vector2 from, Engine::Vector2 to, double seconds) {
  // A press and release in the same instant has no speed to measure: no swipe.
  if (!(seconds > 0.0)) return;
  Engine::Vector2 d = to - from;
  float dist = d.magnitude();
  double speed = dist / seconds;
  if (!(speed > m_minSpeed && dist > m_minDist)) return;
  Engine::Vector2 dir = dist > 1e-5f ? d / dist : Engine::Vector2{};
  auto angleTo = [&](Engine::Vector2 axis) {
    float dot = std::clamp(dir.x * axis.x + dir.y * axis.y, -1.0f, 1.0f);
    return std::acos(dot) * 57.29578f;
  };
  // Each direction raises the event of its own name. (The older form tested the angle to the
  // left and raised the right-swipe event for it, and the reverse; nothing here relies on that.)
  float aH = angleTo({-1, 0});
  if (aH < m_maxAngleDiff) {
    m_onSwipeLeft.Invoke();
    return;
  }
  if (180.0f - aH < m_maxAngleDiff) {
    m_onSwipeRight.Invoke();
    return;
  }
  float aV = angleTo({0, 1});
  if (aV < m_maxAngleDiff) m_onSwipeUp.Invoke();
  else if (180.0f - aV < m_maxAngleDiff) m_onSwipeDown.Invoke();
}

void SwipeDetector::Reflect(Engine::TypeBuilder<SwipeDetector>& t) {
  t.Field("m_maxAngleDiff", &SwipeDetector::m_maxAngleDiff)
      .Field("m_minDist", &SwipeDetector::m_minDist)
      .Field("m_minSpeed", &SwipeDetector::m_minSpeed);
}

bool TQInput::GetMouseButtonDown(int fingerIndex) {
  const TQCore::CoreAccess* core = Ostrum::Core();
  return core && core->GetMouseButtonDown(fingerIndex);
}
bool TQInput::GetMouseButton(int fingerIndex) {
  const TQCore::CoreAccess* core = Ostrum::Core();
  return core && core->GetMouseButton(fingerIndex);
}
bool TQInput::GetMouseButtonUp(int fingerIndex) {
  const TQCore::CoreAccess* core = Ostrum::Core();
  return core && core->GetMouseButtonUp(fingerIndex);
}

void HideCursor::Update() { Engine::Input::SetCursorVisible(false); }

}  // namespace TQGameplay
