#pragma once
// Critically damped smoothing: a spring of time constant `smoothTime` that approaches the
// target without passing it. Each call advances one step of `deltaTime` seconds and updates
// the caller's velocity. A smoothing time below MIN_SMOOTH_TIME is taken as that minimum, and
// a step of no time (or a negative one) leaves value and velocity as they are.

#include <limits>

#include "engine/base/math.h"

namespace Engine::Mathf {

inline constexpr float MIN_SMOOTH_TIME = 1e-4f;

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
/// The same towards the nearest equivalent of `target` (degrees): the shortest signed turn.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = std::numeric_limits<float>::infinity());
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed = std::numeric_limits<float>::infinity());
/// The signed difference target - current brought into (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace Engine::Mathf
