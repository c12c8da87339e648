#pragma once
// Planar and spatial math of the framework. Angles are degrees unless a function says
// radians; "2D" is the x-y plane, "3D" the x-z ground plane. A zero input range, equal points
// or a precision of 0 never divide by zero (see each function).

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/transform.h"

namespace TQGameplay {

class MathHelper {
 public:
  static Engine::Vector2 Abs(Engine::Vector2 v);
  static Engine::Vector3 Abs(Engine::Vector3 v);
  static Engine::Vector4 Abs(Engine::Vector4 v);

  /// An empty input range (inMin == inMax) maps everything to outMin.
  static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
  static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
  /// An empty input range (from1 == to1) maps everything to from2.
  static float Remap(float value, float from1, float to1, float from2, float to2);
  /// An empty key range gives minValue.
  static float KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue);
  /// A to the power n, wrapping on overflow as unsigned 64-bit arithmetic does (no undefined
  /// signed overflow); square-and-multiply.
  static int64_t LongPower(int64_t a, uint64_t n);

  static float AngleBetween(Engine::Vector2 vec1, Engine::Vector2 vec2);
  static float AngleBetween3D(Engine::Vector3 vec1, Engine::Vector3 vec2);
  /// Unit direction from `from` to `target`; zero when they coincide.
  static Engine::Vector3 DirectionTo(Engine::Vector3 from, Engine::Vector3 target);
  static Engine::Vector3 PerpendicularVector2D(Engine::Vector3 vector, bool left = true);
  static Engine::Vector3 RotateDirectionByAngle(Engine::Vector3 direction, float angle);
  static Engine::Quaternion LookAt2D(Engine::Vector3 from, Engine::Vector3 target);
  static float AngleOnCircle(Engine::Vector2 circleCenter, Engine::Vector2 pointOnCircle);
  static float AngleOnCircle3D(Engine::Vector3 circleCenter, Engine::Vector3 pointOnCircle);
  /// Uses the scaled frame time.
  static Engine::Vector3 MoveInCircle(Engine::Vector3 circleCenter, float radius, float angleOnCircle, float angularVelocity,
                                      bool clockWise = false);
  static Engine::Vector3 MoveInCircleByAngle3D(Engine::Vector3 circleCenter, float startAngle, float angle);
  static Engine::Vector3 PointOnCircle(Engine::Vector3 circleCenter, float angle);
  static Engine::Vector3 PointOnCircle3D(Engine::Vector3 circleCenter, float angle);
  static Engine::Vector3 RotateByAngle(Engine::Vector3 vector, float angle);

  /// The nearest transform closer than maxDistance (first of equals); null when none.
  static Engine::Transform* GetClosest(Engine::Vector3 referencePoint, const std::vector<Engine::Transform*>& objects,
                                       float maxDistance = std::numeric_limits<float>::infinity());
  /// The nearest point (first of equals); (-inf, -inf, -inf) for no points.
  static Engine::Vector3 GetClosest(Engine::Vector3 referencePoint, const std::vector<Engine::Vector3>& objects);

  static float NormalizeAngle(float eulerAngle);
  static float ClampAngle(float angle, float min, float max);
  /// A rotation about z by the multiple of anglePrecision nearest to its z angle (the upper
  /// one on a tie); a precision of 0 (or not a number) keeps the z angle as it is.
  static Engine::Quaternion RoundRotation2D(Engine::Quaternion rotation, float anglePrecision);
  static Engine::Vector3 LimitMagnitude(Engine::Vector3 v, float maxMagnitude);

  static Engine::Color MakeRandomColour();
  /// "#" + hexCode parsed as HTML colour text; all four channels 0 when it does not parse.
  static Engine::Color HexToColor(const std::string& hexCode);
  static std::string ColorToHex(Engine::Color colour);
  static bool AreColoursEqual(Engine::Color colour1, Engine::Color colour2, float tolerance = 0.02f);
};

}  // namespace TQGameplay
