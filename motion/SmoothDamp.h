#pragma once
// Followers that smooth a value towards a moving target, one critically damped step per call
// with the scaled frame time (Engine::Mathf::SmoothDamp).

#include "engine/base/math.h"

namespace TQGameplay {

class SmoothDampFloat {
 public:
  SmoothDampFloat(float startValue, float smoothTime) : m_current(startValue), m_smoothTime(smoothTime) {}
  float SmoothDamp(float target);
  float CurrentValue() const { return m_current; }
  void SetSmoothTime(float smoothTime) { m_smoothTime = smoothTime; }

 private:
  float m_speed = 0.0f;
  float m_current;
  float m_smoothTime;
};

/// Degrees; each step turns the shortest way towards the target.
class SmoothDampAngle {
 public:
  SmoothDampAngle(float startValue, float smoothTime) : m_current(startValue), m_smoothTime(smoothTime) {}
  float SmoothDamp(float target);

 private:
  float m_speed = 0.0f;
  float m_current;
  float m_smoothTime;
};

class SmoothDampVector3 {
 public:
  SmoothDampVector3(Engine::Vector3 startValue, float smoothTime) : m_current(startValue), m_smoothTime(smoothTime) {}
  Engine::Vector3 SmoothDamp(Engine::Vector3 target);
  Engine::Vector3 CurrentValue() const { return m_current; }
  void SetSmoothTime(float smoothTime) { m_smoothTime = smoothTime; }

 private:
  Engine::Vector3 m_speed;
  Engine::Vector3 m_current;
  float m_smoothTime;
};

}  // namespace TQGameplay
