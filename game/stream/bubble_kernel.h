#pragma once
// What the kernel "CSMain" of Bubbles.comp and its native twin share: the per-step values,
// the collider slots, and the integer hash both draw their random numbers from.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace Stream {

constexpr int MAX_COLLIDERS = 1000;
constexpr int COLLIDER_TYPE_NONE = -1;
constexpr int COLLIDER_TYPE_SPHERE = 0;
constexpr int COLLIDER_TYPE_BOX = 1;
constexpr int COLLIDER_TYPE_CYLINDER = 2;
constexpr int THREAD_GROUP_SIZE = 64;

constexpr int32_t STATE_WAITING = 0;
constexpr int32_t STATE_ALIVE = 1;
/// A waiting bubble starts once spawnClock * spawn rate * this reaches its spawnDelay.
constexpr float SPAWN_RATE_PER_SECOND = 50.0f;
/// "_ReflectionMinimumSpeed" is in hundredths of a unit per second.
constexpr float MINIMUM_SPEED_UNIT = 0.01f;
/// The fastest a bubble leaves a collider (units per second), below "_MaxBubbleSpeed" when
/// that is higher: a splash off a blade stays a splash, however hard the stream pours, so a
/// strong stream still reads as a stream. Bubbles.comp has the same value.
constexpr float SPLASH_SPEED_LIMIT = 1.5f;
/// A bubble grows to its size over its scale time, shortened for a stream faster than this
/// (units per second) to the time this speed takes over the same distance: a fast stream is
/// full-bodied from the spout instead of a trail of growing specks. Bubbles.comp has the same
/// value.
constexpr float GROWTH_REFERENCE_SPEED = 3.0f;

/// The values the CPU sets on the kernel before a step, by their kernel names.
struct KernelParameters {
  float timeStep = 0.02f;              // "_TimeStep"
  float spawnRate = 0.0f;              // "_SpawnRate"
  float maxBubbleSpeed = 1.5f;         // "_MaxBubbleSpeed"
  float minBubbleSize = 0.02f;         // "_MinBubbleSize"
  float maxBubbleSize = 0.07f;         // "_MaxBubbleSize"
  float waterSurfaceRadius = 1.0f;     // "_WaterSurfaceRadius"
  float maxParticleDuration = 2.0f;    // "_MaxParticleDuration"
  float gravity = 10.0f;               // "_Gravity"
  float reflectSpread = 0.75f;         // "_ReflectSpread"
  float tangentVelocityComponent = 0.25f;  // "_TangentVelocityComponent"
  float reflectionSpeedDecrease = 0.2f;    // "_ReflectionSpeedDecrease"
  float reflectionMinimumSpeed = 50.0f;    // "_ReflectionMinimumSpeed"
  float testValue = 1.0f;              // "_TestValue"
  int32_t seedPointIndex = 0;          // "_SeedPointIndex"
  int32_t numSeedPoints = 0;           // "_NumSeedPoints"
  int32_t seedPointsToUse = 0;         // "_SeedPointsToUse": 0 disc, 1 volume
  Engine::Vector4 initialVelocity;     // "_InitialVelocity"
  Engine::Vector4 emissionPos;         // "_EmissionPos"
  Engine::Matrix4x4 emissionRot;       // "_EmissionRot"
  /// A live bubble that ends a step outside this box dies ("_LiveBoundsMin", "_LiveBoundsMax").
  Engine::Vector4 liveBoundsMin{-1e4f, -1e4f, -1e4f, 0.0f};
  Engine::Vector4 liveBoundsMax{1e4f, 1e4f, 1e4f, 0.0f};
};

/// The slot arrays as the kernel reads them: per slot a world-to-collider matrix, shape
/// parameters, and four ints of which the first is the type (-1 empty).
struct ColliderSlotArrays {
  std::vector<Engine::Matrix4x4> transforms = std::vector<Engine::Matrix4x4>(MAX_COLLIDERS);
  std::vector<Engine::Vector4> params = std::vector<Engine::Vector4>(MAX_COLLIDERS);
  std::vector<int32_t> types = std::vector<int32_t>(MAX_COLLIDERS * 4, COLLIDER_TYPE_NONE);

  int Type(int slot) const { return types[static_cast<size_t>(slot) * 4]; }
  /// One past the highest slot that holds a collider: the kernel's "_ColliderCount".
  int ActiveCount() const;
};

/// A world sphere (centre, squared radius) around the collider of a slot, grown by twice
/// `bubbleRadius`: both kernels test a bubble against the slot only when the bubble, as it
/// enters the collider loop of a step, lies inside. The second radius covers being pushed
/// out of one collider into the next within the step.
Engine::Vector4 ColliderReach(int type, const Engine::Matrix4x4& transform, Engine::Vector4 params, float bubbleRadius);

/// The slots binned by their reach spheres into a grid of at most 16 cells a side, so that
/// the GPU kernel visits only the slots of a bubble's cell, in slot order. Cells pack
/// (first entry | count << 16); entries pack two slot indices per word.
struct ColliderGrid {
  static constexpr int MAX_SIDE = 16;
  static constexpr int MAX_CELLS = 4096;
  static constexpr int MAX_ENTRIES = 8192;
  bool enabled = false;  // false: too many entries, the kernel walks every slot
  Engine::Vector3 origin;
  Engine::Vector3 inverseCellSize;
  int dims[3] = {0, 0, 0};
  std::vector<uint32_t> cells = std::vector<uint32_t>(MAX_CELLS, 0);
  std::vector<uint32_t> entries = std::vector<uint32_t>(MAX_ENTRIES / 2, 0);
};
/// `reach` holds ColliderReach of slots 0..active-1 (ignored for empty slots).
void BuildColliderGrid(const ColliderSlotArrays& slots, const std::vector<Engine::Vector4>& reach, int active,
                       ColliderGrid& grid);
/// The largest bubble radius the parameters allow.
float MaxBubbleRadius(const KernelParameters& k);

inline uint32_t Hash(uint32_t v) {
  uint32_t s = v * 747796405u + 2891336453u;
  uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
  return (w >> 22u) ^ w;
}

inline float UnitFromHash(uint32_t h) { return static_cast<float>(h >> 8u) * (1.0f / 16777216.0f); }

}  // namespace Stream
