/*
 * Each follower feeds its last result back in as the next start, so a call advances it by one
 * frame's delta time, and a second call in the same frame advances it again.
 */
#include "motion/SmoothDamp.h"

#include "engine/base/smooth_damp.h"
#include "engine/base/time.h"

namespace TQGameplay {

float SmoothDampFloat::SmoothDamp(float target) {
  m_current = Engine::Mathf::SmoothDamp(m_current, target, m_speed, m_smoothTime, Engine::Time::deltaTime());
  return m_current;
}

float SmoothDampAngle::SmoothDamp(float target) {
  m_current = Engine::Mathf::SmoothDampAngle(m_current, target, m_speed, m_smoothTime, Engine::Time::deltaTime());
  return m_current;
}

Engine::Vector3 SmoothDampVector3::SmoothDamp(Engine::Vector3 target) {
  m_current = Engine::Mathf::SmoothDamp(m_current, target, m_speed, m_smoothTime, Engine::Time::deltaTime());
  return m_current;
}

}  // namespace TQGameplay
