/*
 * Expands a seed into four words of state and turns that state into integers, floats and points.
 * NextUInt is the single source: the other draws go through it, and each call advances the state.
 * Some draws reject and retry, so the count consumed by a call can vary; adding, removing or
 * reordering calls shifts the later values of that stream.
 */
#include "engine/base/random.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Below this squared length a point is too near the centre to give a direction.
constexpr float MIN_DIRECTION_SQR = 1e-6f;

}  // namespace

void Rng::InitState(int32_t seed) {
  // SplitMix64 is a bijection of its counter, so two consecutive outputs are never both zero.
  uint64_t x = static_cast<uint32_t>(seed);
  // Both calls advance the same x, so their order decides which words the state receives.
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  m_state = State{static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
                  static_cast<uint32_t>(b >> 32)};
}

void Rng::SetState(const State& state) {
  if (state == State{}) InitState(0);
  else m_state = state;
}

uint32_t Rng::NextUInt() {
  State& s = m_state;
  // The result comes from s1 before the state moves on, and t below must also be taken before s1
  // is overwritten.
  const uint32_t result = Rotl(s.s1 * 5, 7) * 9;
  const uint32_t t = s.s1 << 9;
  s.s2 ^= s.s0;
  s.s3 ^= s.s1;
  s.s1 ^= s.s2;
  s.s0 ^= s.s3;
  s.s2 ^= t;
  s.s3 = Rotl(s.s3, 11);
  return result;
}

int32_t Rng::Range(int32_t minInclusive, int32_t maxExclusive) {
  // An empty range returns without consuming a number.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Subtracting in 64 bits avoids overflow: the full int range has a span of 4294967295, which
  // still fits.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift with rejection of the few low products that would bias the result.
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  // The threshold is smaller than span, so the division is skipped when the low word already
  // clears span.
  if (static_cast<uint32_t>(m) < span) {
    // Equals 2^32 mod span. For span 6 it is 4, so low words 0 to 3 are drawn again.
    const uint32_t threshold = (0u - span) % span;
    while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(NextUInt()) * span;
  }
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Rng::value() {
  // 24 bits are exact in a float; dividing by 2^24 - 1 reaches both 0 and 1.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Rng::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  const float lo = std::min(minInclusive, maxInclusive);
  const float hi = std::max(minInclusive, maxInclusive);
  const float width = maxInclusive - minInclusive;
  // Bounds such as -3e38 and 3e38 overflow the width to infinity; weighting each end separately
  // stays finite.
  float r = std::isfinite(width) ? minInclusive + width * t : minInclusive * (1.0f - t) + maxInclusive * t;
  return std::clamp(r, lo, hi);
}

// Draws points in the enclosing square until one falls in the disc, which about 79% do.
Vector2 Rng::insideUnitCircle() {
  for (;;) {
    const float x = value() * 2.0f - 1.0f;
    const float y = value() * 2.0f - 1.0f;
    const float xx = x * x;
    const float yy = y * y;
    if (xx + yy <= 1.0f) return {x, y};
  }
}

Vector3 Rng::insideUnitSphere() {
  for (;;) {
    const float x = value() * 2.0f - 1.0f;
    const float y = value() * 2.0f - 1.0f;
    const float z = value() * 2.0f - 1.0f;
    const float xx = x * x;
    const float yy = y * y;
    const float zz = z * z;
    if (xx + yy + zz <= 1.0f) return {x, y, z};
  }
}

Vector3 Rng::onUnitSphere() {
  for (;;) {
    const Vector3 p = insideUnitSphere();
    const float xx = p.x * p.x;
    const float yy = p.y * p.y;
    const float zz = p.z * p.z;
    const float sqr = xx + yy + zz;
    // Dividing by a tiny length would magnify the coarse steps of the coordinates, so such points
    // are redrawn.
    if (sqr > MIN_DIRECTION_SQR) {
      const float length = std::sqrt(sqr);
      return {p.x / length, p.y / length, p.z / length};
    }
  }
}

}  // namespace Engine
