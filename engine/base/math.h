/*
 * Supplies the scalar helpers, vectors, rotations, colours, matrices and simple shapes that the
 * engine passes around by value. The types build on one another: Mathf clamps and wraps angles for
 * the rest, a Quaternion turns a Vector3 through cross products, and Matrix4x4 lifts a Vector3 to
 * a Vector4 to transform it. Equality differs by type: Vector2, Vector3 and Quaternion compare
 * with a tolerance, while Vector4, Vector2Int, Color and Rect compare exactly. Vector division and
 * indexing are unchecked, so callers rule out zero divisors and bad indices themselves.
 */
#pragma once
// Single-precision value types of the engine. The world is left-handed: x right, y up,
// z away from the viewer (a camera looks along +z). Angles in the public API are degrees.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// This is the smallest positive float, about 1.4e-45, not the rounding step near 1. Used as a
// tolerance on its own it amounts to a test for zero.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// |a-b| < max(1e-6 * max(|a|,|b|), 8 * smallest positive float).
inline bool Approximately(float a, float b) {
  // The relative term dominates for ordinary values: 1000 and 1000.0005 are equal because the
  // limit there is 0.001. The tiny absolute term is needed because the comparison is strict;
  // without it 0 would not equal 0.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends return 0 instead of dividing by zero. Descending ranges work too: InverseLerp(10, 0,
// 2.5) is -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Rounding down, not towards zero, keeps negative input in range: Repeat(-1, 3) is -1 + 3 = 2. The
// clamp absorbs rounding, so the result can equal length itself, for instance for a tiny negative
// t.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returning the target itself once it is within reach makes repeated calls end exactly on it:
  // from 2 towards 10 by 3 gives 5, 8, 10.
  return std::fabs(target - cur) <= maxDelta ? target : cur + std::copysign(maxDelta, target - cur);
}
// Zero counts as positive, so the result is usable as a factor without wiping out the product.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// The value must fit an int, since the cast is undefined otherwise.
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
// The cast alone would truncate towards zero; flooring first makes -0.5 give -1.
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
/// Brings an angle in degrees into [0, 360).
inline float WrapAngle360(float deg) {
  // fmod keeps the sign of its input, so -90 stays -90 here and the next step lifts it to 270.
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added; folding that to 0 keeps
  // the upper end excluded.
  return r >= 360.0f ? 0.0f : r;
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// Zero when the vector is not longer than 1e-5.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // Clamping t keeps the result on the segment between a and b, so this cannot extrapolate.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  /// Approximate equality: the squared length of the difference is below 9.9999994e-11.
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.9999994e-11f; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // The conversion is implicit: a Vector2 can be passed wherever a Vector3 is expected and lands
  // on the plane z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: widening like the engine's own
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  constexpr Vector2 xy() const { return {x, y}; }
  // There is no range check: an index other than 0 or 1 reads z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// Zero when the vector is not longer than 1e-5.
  Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    // Operand order sets the sign. Cross(right, up) gives (0, 0, 1), which is forward; swapping
    // the two gives back.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // The zero test matters for a negative maxDelta, which steps away from the target: with no
    // distance there is no direction, and d / m would be 0 / 0.
    return (m <= maxDelta || m == 0.0f) ? target : cur + d / m * maxDelta;
  }
  /// Approximate equality: the squared length of the difference is below 9.9999994e-11.
  friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.9999994e-11f; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Matrix4x4 passes w = 1 for points, which translation moves, and w = 0 for directions, which it
  // does not.
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vector3 xyz() const { return {x, y, z}; }
  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  friend constexpr bool operator==(Vector4, Vector4) = default;
};

struct Vector2Int {
  int x = 0, y = 0;
  friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
};

// A rotation with vector part x, y, z and scalar part w; the default is no rotation. Rotating a
// vector, Inverse, eulerAngles, Angle and == take unit length for granted without checking it, so
// call normalized() after building one from raw numbers.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // The right operand acts first: (a * b) * v equals a * (b * v) for unit quaternions. Swapping
  // the operands generally gives a different rotation.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Expands q * v * inverse(q) into two cross products. For 90 degrees about y and v = forward, t
  // is (1.414, 0, 0), t * w adds (1, 0, 0) and the last term removes (0, 0, 1), which leaves
  // right.
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  Quaternion normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    // The threshold catches a length of zero, where dividing would produce NaN; identity stands in
    // as the result.
    return m < Mathf::Epsilon ? identity() : Quaternion{x / m, y / m, z / m, w / m};
  }
  // This is the conjugate, which equals the inverse only at unit length.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // The axis need not be unit length. One too short to normalise leaves the vector part zero, and
  // rotating a vector by the result then changes nothing.
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // The rotation formula applies the quaternion twice, so it stores half the angle.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  /// Rotation about z, then x, then y (degrees), the engine's Euler convention.
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  /// Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const {
    // Rotation matrix terms for R = Ry * Rx * Rz.
    float m12 = 2.0f * (y * z - w * x);  // -sin(x)
    // Rounding can push the term slightly past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Beyond about 89.2 degrees of pitch both atan2 arguments shrink towards zero and the usual
    // formulas lose their meaning.
    if (std::fabs(sx) < 0.9999f) {
      ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
      az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
      // With x at 90 degrees, y and z turn about the same axis and cannot be told apart. z is set
      // to 0 and y takes the combined turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
      ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
      az = 0.0f;
    }
    return {Mathf::WrapAngle360(ax * Mathf::Rad2Deg), Mathf::WrapAngle360(ay * Mathf::Rad2Deg),
            Mathf::WrapAngle360(az * Mathf::Rad2Deg)};
  }
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  /// Normalised linear interpolation along the shorter arc.
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // q and -q are the same rotation, so flipping b when the dot product is negative picks the
    // nearer of the two.
    float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quaternion r{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                 a.w + (b.w * s - a.w) * t};
    // The blend cuts straight through the sphere and comes out shorter than unit length, so it
    // must be rescaled.
    return r.normalized();
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Turns at a constant angular rate, unlike LerpUnclamped. t outside [0, 1] continues past the
  // ends.
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Nearly equal rotations, under about 3.6 degrees apart, would divide by a sine close to zero,
    // and a dot product rounded above 1 would make acos return NaN.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float th = std::acos(d);
    // The weights are 1 and 0 at t = 0 and swap by t = 1; halfway across a 60 degree arc both are
    // about 0.577.
    float sa = std::sin((1.0f - t) * th) / std::sin(th), sb = std::sin(t * th) / std::sin(th);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.normalized();
  }
  static float Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as one rotation, and the cap keeps acos in its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Differences below about 0.16 degrees are reported as exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
  }
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // The sign counts here: q and -q compare unequal, although Angle reports 0 between them.
  friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Alpha is scaled along with the colour, and no operator clamps: white() * 0.5f has alpha 0.5,
  // and sums may exceed 1.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) { t = Mathf::Clamp01(t); return x + (y - x) * t; }
  friend constexpr bool operator==(Color, Color) = default;
  /// HTML colour text (see Colors::ParseHtml); false, leaving `out` alone, on anything else.
  static bool TryParseHtml(const std::string& text, Color& out);
};

/// Column-major 4x4 matrix: m[col*4+row]. Points are column vectors (M * p).
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4x4 identity() { return {}; }
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  // The right operand acts on a point first: (A * B) * p applies B, then A.
  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
        r(rr, c) = s;
      }
    return r;
  }
  Vector4 operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
  }
  Vector3 MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // Divides by w for projective matrices. w = 1 needs no division, and w = 0 would give
    // infinities, so that point comes back undivided.
    return r.w != 0.0f && r.w != 1.0f ? r.xyz() / r.w : r.xyz();
  }
  // Drops w without dividing, so it suits matrices whose bottom row is 0, 0, 0, 1 and not a
  // perspective projection.
  Vector3 MultiplyPoint3x4(Vector3 p) const { return (*this * Vector4(p, 1.0f)).xyz(); }
  // w = 0 cancels the translation column; rotation and scale still apply.
  Vector3 MultiplyVector(Vector3 v) const { return (*this * Vector4(v, 0.0f)).xyz(); }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
  /// Left-handed perspective, clip z in [-1, 1]; fovY in degrees.
  static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  /// View matrix of a camera at `eye` with rotation `rot` (looking along its +z).
  static Matrix4x4 View(Vector3 eye, Quaternion rot);
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
};

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Ray() = default;
  // Unit direction makes GetPoint's argument a true distance. The field is public, so code that
  // assigns it directly has to normalise it.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An axis-aligned box held as centre and half size. The default is a single point at the origin,
// and Encapsulate keeps that point: adding (5, 5, 5) gives a box from 0 to 5. To enclose a set of
// points, start from the first one.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // extents must be set first because center is derived from it.
  void SetMinMax(Vector3 mn, Vector3 mx) { extents = (mx - mn) * 0.5f; center = mn + extents; }
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  // The two opposite corners are enough to cover the whole axis-aligned box.
  void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
  bool Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const Bounds& o) const {
    // Boxes overlap when their intervals meet on all three axes; touching faces count.
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  /// Slab test; distance along the ray to the entry point, or false.
  bool IntersectRay(const Ray& ray, float& distance) const;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The far edges are excluded, so of two rectangles side by side only one claims a point on the
  // shared edge. An empty rectangle contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace Engine
