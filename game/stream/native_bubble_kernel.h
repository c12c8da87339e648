#pragma once
// The CPU twin of the kernel "CSMain": the same particle life, motion, reflection and
// collision counting, over arrays laid out for vector units and split across a worker
// pool. It keeps its own copy of the particles and writes the 112-byte records out for
// drawing, so it serves where the GPU is the CPU anyway (a software rasterizer).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/stream/bubble_kernel.h"
#include "game/stream/mesh_properties.h"
#include "game/stream/worker_pool.h"

namespace Stream {

/// Where a ray meets a bubble: the distance from the ray's origin and the surface's normal.
struct BubbleHit {
  float distance = 0.0f;
  Engine::Vector3 normal;
};

class NativeBubbleKernel {
 public:
  /// Threads as for WorkerPool (0: available cores, at most 4).
  NativeBubbleKernel(std::span<const MeshProperties> particles, std::vector<SeedPoint> disc,
                     std::vector<SeedPoint> volume, int threads = 0);
  ~NativeBubbleKernel();

  int population() const { return m_population; }
  int threadCount() const { return m_pool.threadCount(); }
  /// Threads worth using for one step of `population` bubbles against `colliders`, out of
  /// `available`: a small step runs on the calling thread alone, since waking helpers would
  /// cost more than they save.
  static int ThreadsFor(int population, int colliders, int available);

  /// One step. Adds each reflection to counts[slot] (MAX_COLLIDERS entries) and each spawn
  /// to seedIndex; updates `records` (population entries), which must hold the previous
  /// step's records (or the initial ones): only fields that can change are written.
  void Step(const KernelParameters& parameters, const ColliderSlotArrays& slots, MeshProperties* records,
            uint32_t* counts, int32_t& seedIndex);

  /// The nearest living bubble of the last step that the ray from `origin` along the unit
  /// `direction` meets, as the ray-test shader sees the records: a sphere of the record's
  /// diameter, left out when the origin is inside it or the view plane through its centre
  /// lies outside [nearPlane, farPlane] along the ray, and missed when its surface lies at or
  /// beyond the far plane.
  std::optional<BubbleHit> NearestHit(Engine::Vector3 origin, Engine::Vector3 direction, float nearPlane,
                                      float farPlane) const;

  struct Particles;
  /// The sizes records are drawn at.
  struct DrawnSizes {
    float minSize = 0.0f, maxSize = 0.0f;
    float growthShare = 1.0f;  // of the scale time a bubble takes to grow
  };

 private:
  int m_population;
  std::unique_ptr<Particles> m_particles;
  std::vector<SeedPoint> m_disc;
  std::vector<SeedPoint> m_volume;
  WorkerPool m_pool;
  std::vector<uint32_t> m_threadCounts;  // per thread, MAX_COLLIDERS each
  std::vector<int32_t> m_threadSpawns;
  DrawnSizes m_drawnSizes;  // what the last step drew the records with
};

}  // namespace Stream
