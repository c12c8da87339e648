#pragma once
// Seeded pseudo-random numbers (xoshiro128**). The same seed gives the same sequence on every
// platform and build: only integer arithmetic and correctly rounded float operations are used.

#include <cstdint>

#include "engine/base/math.h"

namespace Engine {

/// One stream of numbers; subsystems that must not disturb each other own their own.
class Rng {
 public:
  struct State {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  Rng() : Rng(0) {}
  explicit Rng(int32_t seed) { InitState(seed); }

  void InitState(int32_t seed);
  State state() const { return m_state; }
  /// Resumes a stream saved with state(). An all-zero state, which would stay zero for ever,
  /// is replaced by the state of seed 0.
  void SetState(const State& state);

  /// 32 uniformly distributed bits.
  uint32_t NextUInt();
  /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  /// Uniform between the two bounds, both included, in either order.
  float Range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both ends included.
  float value();
  /// Uniform inside the disc and ball of radius 1, and on the sphere of radius 1.
  Vector2 insideUnitCircle();
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();

 private:
  State m_state;
};

/// The shared stream. It starts as seed 0; the application seeds it at start-up.
class Random {
 public:
  Random() = delete;

  static Rng& Shared() { return s_shared; }
  static void InitState(int32_t seed) { s_shared.InitState(seed); }
  static Rng::State state() { return s_shared.state(); }
  static void SetState(const Rng::State& state) { s_shared.SetState(state); }
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive) { return s_shared.Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return s_shared.Range(minInclusive, maxInclusive); }
  static float value() { return s_shared.value(); }
  static Vector2 insideUnitCircle() { return s_shared.insideUnitCircle(); }
  static Vector3 insideUnitSphere() { return s_shared.insideUnitSphere(); }
  static Vector3 onUnitSphere() { return s_shared.onUnitSphere(); }

 private:
  static inline Rng s_shared;
};

}  // namespace Engine
