/*
 * Small, independent helpers for ranges, angles, circles, nearest points and colours; apart from
 * reading the frame time and drawing random numbers they keep no state. Degenerate input, such as
 * an empty range, coinciding points or unreadable colour text, mostly gets a fixed fallback
 * instead of an error. Units vary: functions that multiply by 180 / pi or use AngleAxis work in
 * degrees, while the circle functions pass angles straight to sin and cos and so work in radians.
 */
#include "motion/MathHelper.h"

#include <cmath>
#include <cstdio>

#include "engine/base/color.h"
#include "engine/base/random.h"
#include "engine/base/time.h"

namespace TQGameplay {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
namespace Mathf = Engine::Mathf;

Vector2 MathHelper::Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
Vector3 MathHelper::Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector4 MathHelper::Abs(Vector4 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)}; }

// Value 5 from 0..10 to 100..200 gives 5 * 100 / 10 + 100 = 150, and 15 gives 250, as nothing
// holds it inside the range.
float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
  // An empty input range would divide by zero, so it maps to the start of the output.
  if (inMax == inMin) return outMin;
  return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
  float v = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
  if (v < outMin) return outMin;
  if (v > outMax) return outMax;
  return v;
}

float MathHelper::Remap(float value, float from1, float to1, float from2, float to2) {
  if (to1 == from1) return from2;
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float MathHelper::KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue) {
  if (maxKey == minKey) return minValue;
  // Clamping the fraction rather than the result keeps descending value ranges working: key 12 on
  // 0..10 with values 8 to 2 gives t = 1 and so 2.
  float t = Mathf::Clamp01((key - minKey) / (maxKey - minKey));
  return minValue + (maxValue - minValue) * t;
}

// Raises by repeated squaring, one round per bit of `n`. For 3 to the 5th (binary 101) the result
// goes 1, 3, 3, 243 while the base goes 3, 9, 81. Unsigned arithmetic makes overflow wrap, where
// signed would be undefined.
int64_t MathHelper::LongPower(int64_t a, uint64_t n) {
  uint64_t base = static_cast<uint64_t>(a), result = 1;
  while (n > 0) {
    if (n & 1u) result *= base;
    base *= base;
    n >>= 1u;
  }
  return static_cast<int64_t>(result);
}

float MathHelper::AngleBetween(Vector2 vec1, Vector2 vec2) {
  Vector2 d = vec2 - vec1;
  // The angle to +x is acos(dot(d, x) / (|d| |x|)); coinciding points have no direction.
  double len = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
  if (len < 1e-15) return 0.0f;
  // Rounding can push the quotient just past 1 or -1, where acos returns NaN; the clamp prevents
  // that.
  float angle = static_cast<float>(std::acos(std::clamp(static_cast<double>(d.x) / len, -1.0, 1.0)) * 180.0 / M_PI);
  // acos yields only 0 to 180, so the sign comes from y: from (0,0) to (0,-1) gives -90.
  return vec2.y < vec1.y ? -angle : angle;
}

float MathHelper::AngleBetween3D(Vector3 vec1, Vector3 vec2) {
  Vector3 d = vec2 - vec1;
  double len = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
  if (len < 1e-15) return 0.0f;
  float angle = static_cast<float>(std::acos(std::clamp(static_cast<double>(d.x) / len, -1.0, 1.0)) * 180.0 / M_PI);
  return vec2.z < vec1.z ? -angle : angle;
}

Vector3 MathHelper::DirectionTo(Vector3 from, Vector3 target) {
  Vector3 d = target - from;
  float len = d.magnitude();
  // Coinciding points give the zero vector, so callers can't count on unit length.
  return len > 0.0f ? d / len : Vector3::zero();
}

Vector3 MathHelper::PerpendicularVector2D(Vector3 v, bool left) { return left ? Vector3(v.y, -v.x, 0) : Vector3(-v.y, v.x, 0); }

Vector3 MathHelper::RotateDirectionByAngle(Vector3 direction, float angle) {
  return Quaternion::AngleAxis(angle, Vector3::forward()) * direction;
}

Quaternion MathHelper::LookAt2D(Vector3 from, Vector3 target) {
  // With the target straight below, atan2(1, 0) is 90 degrees, and less 90 leaves no rotation.
  float deg = std::atan2(from.y - target.y, from.x - target.x) * Mathf::Rad2Deg - 90.0f;
  return Quaternion::AngleAxis(deg, Vector3::forward());
}

float MathHelper::AngleOnCircle(Vector2 c, Vector2 p) { return std::atan2(p.y - c.y, p.x - c.x); }
float MathHelper::AngleOnCircle3D(Vector3 c, Vector3 p) { return std::atan2(p.z - c.z, p.x - c.x); }

Vector3 MathHelper::MoveInCircle(Vector3 c, float radius, float angleOnCircle, float angularVelocity, bool clockWise) {
  // The advanced angle isn't handed back; the caller must track it, or the next frame starts from
  // the old one.
  float a = angleOnCircle + (clockWise ? -1.0f : 1.0f) * angularVelocity * Engine::Time::deltaTime();
  return {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius, 0.0f};
}

Vector3 MathHelper::MoveInCircleByAngle3D(Vector3 c, float startAngle, float angle) {
  float a = startAngle + angle;
  return {c.x + std::cos(a), 0.0f, c.z + std::sin(a)};
}

Vector3 MathHelper::PointOnCircle(Vector3 c, float angle) { return {c.x + std::cos(angle), c.y + std::sin(angle), 0.0f}; }
Vector3 MathHelper::PointOnCircle3D(Vector3 c, float angle) { return {c.x + std::cos(angle), 0.0f, c.z + std::sin(angle)}; }

Vector3 MathHelper::RotateByAngle(Vector3 v, float angle) {
  float a = std::atan2(v.z, v.x) + angle;
  return {std::cos(a), 0.0f, std::sin(a)};
}

Engine::Transform* MathHelper::GetClosest(Vector3 referencePoint, const std::vector<Engine::Transform*>& objects,
                                          float maxDistance) {
  Engine::Transform* best = nullptr;
  float bestDistance = maxDistance;
  for (Engine::Transform* t : objects) {
    if (!t) continue;
    float d = Vector3::Distance(t->position(), referencePoint);
    // The strict comparison leaves out an object exactly at `maxDistance` and lets the first of
    // equals win; if none qualifies the result is null.
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

Vector3 MathHelper::GetClosest(Vector3 referencePoint, const std::vector<Vector3>& objects) {
  float inf = Mathf::Infinity;
  // This is what an empty list returns, so callers must check for infinite coordinates.
  Vector3 best{-inf, -inf, -inf};
  float bestSq = inf;
  for (const Vector3& p : objects) {
    float sq = (p - referencePoint).sqrMagnitude();
    if (sq < bestSq) {
      bestSq = sq;
      best = p;
    }
  }
  return best;
}

float MathHelper::NormalizeAngle(float eulerAngle) { return Mathf::WrapAngle360(eulerAngle); }

float MathHelper::ClampAngle(float angle, float min, float max) {
  // Finds the whole turn whose window is centred on the range. For 300 with limits -30 and 30,
  // floor(480 / 360) = 1, so k is 360 and the result is 330, not 30.
  float f = std::floor((angle - ((min + max) / 2.0f - 180.0f)) / 360.0f);
  float k = std::isinf(f) ? 0.0f : 360.0f * f;
  if (angle < k + min) return k + min;
  if (angle > k + max) return k + max;
  return angle;
}

Quaternion MathHelper::RoundRotation2D(Quaternion rotation, float anglePrecision) {
  float z = Mathf::WrapAngle360(rotation.eulerAngles().z);
  if (!(anglePrecision != 0.0f) || !std::isfinite(anglePrecision)) return Quaternion::Euler(0, 0, z);
  float p = std::fabs(anglePrecision);
  float lower = std::floor(z / p) * p, upper = lower + p;
  // With precision 45, an angle of 50 lies between 45 and 90 and becomes 45; an exact tie goes up.
  // Rotation about x and y is dropped.
  return Quaternion::Euler(0, 0, z - lower < upper - z ? lower : upper);
}

Vector3 MathHelper::LimitMagnitude(Vector3 v, float maxMagnitude) {
  // Comparing squares spares a root for vectors already short enough.
  if (v.sqrMagnitude() <= maxMagnitude * maxMagnitude) return v;
  return v.normalized() * maxMagnitude;
}

Engine::Color MathHelper::MakeRandomColour() {
  float h = Engine::Random::Range(0.0f, 0.8f), s = Engine::Random::Range(0.5f, 0.8f), v = Engine::Random::Range(0.8f, 1.0f);
  return Engine::Colors::HSVToRGB(h, s, v);
}

Engine::Color MathHelper::HexToColor(const std::string& hexCode) {
  // The strict limit leaves room for the "#" added below. Rejected text gives transparent black,
  // the same as a valid "00000000".
  if (hexCode.size() >= Engine::Colors::MAX_HTML_COLOR_LENGTH) return {0, 0, 0, 0};
  auto c = Engine::Colors::ParseHtml("#" + hexCode);
  return c ? *c : Engine::Color(0, 0, 0, 0);
}

std::string MathHelper::ColorToHex(Engine::Color c) {
  auto byte = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.0f)); };
  // Eight digits and the terminator; clamping in `byte` keeps each channel to two digits, with 0.5
  // becoming 80.
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return text;
}

bool MathHelper::AreColoursEqual(Engine::Color a, Engine::Color b, float tolerance) {
  // Strict comparison means a tolerance of 0 makes even identical colours unequal.
  return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance &&
         std::fabs(a.a - b.a) < tolerance;
}

}  // namespace TQGameplay
