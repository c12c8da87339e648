/*
 * Moves a value towards a target in one closed-form spring step, for floats, angles and vectors.
 * The velocity reference is the state carried between steps, so each smoothed value needs its own
 * variable, kept from call to call. Angles reduce to the float version through DeltaAngle.
 */
#include "engine/base/smooth_damp.h"

namespace Engine::Mathf {

namespace {
// The spring's decay over one step, a close rational fit of exp(-omega * dt).
float Decay(float omegaDt) { return 1.0f / (1.0f + omegaDt + 0.48f * omegaDt * omegaDt + 0.235f * omegaDt * omegaDt * omegaDt); }
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  // Written as a negation so that a NaN step also returns early.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(MIN_SMOOTH_TIME, smoothTime);
  float omega = 2.0f / smoothTime;
  float decay = Decay(omega * deltaTime);
  float goal = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to maxSpeed * smoothTime caps the speed; goal keeps the real target for
  // the overshoot test.
  float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  float pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  // From 0 to 10 at rest, with smoothTime 0.5 and a step of 0.1, decay is about 0.67, out about
  // 0.62 and velocity about 10.7.
  float out = target + (change + pull) * decay;
  // Never pass the goal: stop on it instead.
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = 0.0f;
  }
  return out;
}

float DeltaAngle(float current, float target) {
  float d = WrapAngle360(target - current);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  return d > 180.0f ? d - 360.0f : d;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  // The result is not wrapped: going from 350 to 10 heads for 370.
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(MIN_SMOOTH_TIME, smoothTime);
  float omega = 2.0f / smoothTime;
  float decay = Decay(omega * deltaTime);
  Vector3 goal = target;
  Vector3 change = current - target;
  float maxChange = maxSpeed * smoothTime;
  float sq = Vector3::Dot(change, change);
  // Scaling the whole vector keeps its direction.
  if (sq > maxChange * maxChange) change = change * (maxChange / std::sqrt(sq));
  target = current - change;
  Vector3 pull = (velocity + change * omega) * deltaTime;
  velocity = (velocity - pull * omega) * decay;
  Vector3 out = target + (change + pull) * decay;
  if (Vector3::Dot(goal - current, out - goal) > 0.0f) {
    out = goal;
    velocity = Vector3::zero();
  }
  return out;
}

}  // namespace Engine::Mathf
