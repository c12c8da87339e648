#pragma once
// Records the bubble stream shares with its GPU programs.

#include <cstddef>
#include <cstdint>

#include "engine/base/math.h"

/// One particle: 112 bytes, laid out as the kernel and the draw shaders read it.
struct MeshProperties {
  Engine::Matrix4x4 mat;  // the bubble's world transform: uniform scale, translation
  float scaleTime = 0.0f;
  float spawnDelay = 0.0f;
  float spawnClock = 0.0f;
  float timer = 0.0f;
  int32_t state = 0;
  float randomValue = 0.0f;
  float randomValue2 = 0.0f;
  float randomValue3 = 0.0f;
  Engine::Vector4 velocity;

  static constexpr int Size() { return 112; }
};
static_assert(sizeof(MeshProperties) == MeshProperties::Size());
static_assert(offsetof(MeshProperties, scaleTime) == 64);
static_assert(offsetof(MeshProperties, state) == 80);
static_assert(offsetof(MeshProperties, velocity) == 96);

struct SeedPoint {
  Engine::Vector4 position;

  static constexpr int Size() { return 16; }
};
static_assert(sizeof(SeedPoint) == SeedPoint::Size());
