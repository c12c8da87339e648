/*
 * Prepares the collider slots so that a bubble is tested against few of them. MaxBubbleRadius
 * feeds ColliderReach, which bounds each collider by a world sphere, and BuildColliderGrid sorts
 * these spheres into cells by counting first and filling afterwards. The bounds may be too large
 * but never too small, since a slot left out of a cell is not tested there. When the grid cannot
 * be built, enabled stays false and the kernel walks all slots instead.
 */
#include "game/stream/bubble_kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Stream {

// Searches from the top, so gaps are counted: colliders in slots 0 and 7 give 8.
int ColliderSlotArrays::ActiveCount() const {
  for (int slot = MAX_COLLIDERS - 1; slot >= 0; --slot)
    if (Type(slot) != COLLIDER_TYPE_NONE) return slot + 1;
  return 0;
}

float MaxBubbleRadius(const KernelParameters& k) {
  // Sizes are diameters, hence the half. The absolute values keep the bound valid for negative
  // input; the defaults give 0.035.
  return 0.5f * std::max(std::fabs(k.minBubbleSize), std::fabs(k.maxBubbleSize)) * std::fabs(k.testValue);
}

Engine::Vector4 ColliderReach(int type, const Engine::Matrix4x4& transform, Engine::Vector4 params, float bubbleRadius) {
  const Engine::Matrix4x4 inverse = transform.inverse();
  // The slot's matrix leads from world to collider space, so the inverse brings the collider's
  // origin back into the world.
  const Engine::Vector3 centre = inverse.MultiplyPoint3x4(Engine::Vector3::zero());
  const float hx = std::max(params.x, 0.0f), hy = std::max(params.y, 0.0f), hz = std::max(params.z, 0.0f);
  // A box reaches as far as its corner plus |params.w|: half sizes (3, 4, 0) with w = 0 give 5.
  // Negative half sizes count as 0.
  const float local = type == COLLIDER_TYPE_SPHERE ? std::fabs(params.x)
                                                   : std::sqrt(hx * hx + hy * hy + hz * hz) + std::fabs(params.w);
  // World lengths are local ones times at most the largest stretch of the inverse: 1 for a
  // rotation (the slots' frames), otherwise bounded by its Frobenius norm.
  float frobenius2 = 0.0f, orthonormalError = 0.0f;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      frobenius2 += inverse(r, c) * inverse(r, c);
      float dot = 0.0f;
      // Dot products of the matrix's columns; a pure rotation gives 1 for a column with itself and
      // 0 for two different ones.
      for (int k = 0; k < 3; ++k) dot += transform(k, r) * transform(k, c);
      orthonormalError = std::max(orthonormalError, std::fabs(dot - (r == c ? 1.0f : 0.0f)));
    }
  }
  const float stretch = orthonormalError > 1e-4f ? std::sqrt(frobenius2) : 1.0f;
  // Room for rounding: the exact test must never see a touch the bound has ruled out.
  const float reach = (local + 2.0f * bubbleRadius) * stretch * 1.001f + 1e-4f;
  // An infinite reach makes the bound useless but harmless: the slot is then always tested
  // exactly.
  const float reach2 = std::isfinite(reach) ? reach * reach : std::numeric_limits<float>::infinity();
  return {centre, reach2};
}

void BuildColliderGrid(const ColliderSlotArrays& slots, const std::vector<Engine::Vector4>& reach, int active,
                       ColliderGrid& grid) {
  // Stays false until the last list is filled, so each early return for bad or excessive input
  // leaves the grid switched off.
  grid.enabled = false;
  std::fill(grid.cells.begin(), grid.cells.end(), 0u);
  Engine::Vector3 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity()};
  Engine::Vector3 hi = -lo;
  float reachSum = 0.0f;
  int used = 0;
  for (int s = 0; s < active; ++s) {
    const int type = slots.Type(s);
    // Only spheres and boxes count. The same condition must stand in all three slot loops, or the
    // counts would not match the entries written later.
    if (type != COLLIDER_TYPE_SPHERE && type != COLLIDER_TYPE_BOX) continue;
    const Engine::Vector4 r = reach[static_cast<size_t>(s)];
    const float radius = std::sqrt(r.w);
    if (!std::isfinite(radius) || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return;
    lo = Engine::Vector3::Min(lo, r.xyz() - Engine::Vector3::one() * radius);
    hi = Engine::Vector3::Max(hi, r.xyz() + Engine::Vector3::one() * radius);
    reachSum += radius;
    ++used;
  }
  grid.origin = lo;
  if (used == 0) {
    grid.enabled = true;  // every cell empty
    grid.dims[0] = grid.dims[1] = grid.dims[2] = 1;
    grid.inverseCellSize = Engine::Vector3::zero();
    return;
  }
  // Cells twice the size of a typical reach sphere, at most MAX_SIDE along each axis: a
  // sphere then lands in a few cells, and a cell holds a few spheres.
  const float target = std::max(4.0f * reachSum / static_cast<float>(used), 1e-4f);
  const Engine::Vector3 extent = hi - lo;
  for (int a = 0; a < 3; ++a) {
    // An extent of 10 with a target of 2 gives 5 cells of size 2; an extent of 100 would need 50
    // and gets 16 of size 6.25.
    grid.dims[a] = std::clamp(static_cast<int>(std::ceil(extent[a] / target)), 1, ColliderGrid::MAX_SIDE);
    const float cell = std::max(extent[a] / static_cast<float>(grid.dims[a]), 1e-6f);
    grid.inverseCellSize[a] = 1.0f / cell;
  }
  auto cellRange = [&](const Engine::Vector4& r, int a, int& first, int& last) {
    const float radius = std::sqrt(r.w);
    const float centre = r.xyz()[a];
    first = std::clamp(static_cast<int>(std::floor((centre - radius - lo[a]) * grid.inverseCellSize[a])), 0, grid.dims[a] - 1);
    // The clamp matters at the upper edge: a sphere touching the end of 5 cells computes index 5
    // and belongs in cell 4.
    last = std::clamp(static_cast<int>(std::floor((centre + radius - lo[a]) * grid.inverseCellSize[a])), 0, grid.dims[a] - 1);
  };
  const int nx = grid.dims[0], ny = grid.dims[1];
  std::vector<uint32_t> counts(static_cast<size_t>(ColliderGrid::MAX_CELLS), 0);
  auto forCells = [&](const Engine::Vector4& r, auto&& visit) {
    int x0, x1, y0, y1, z0, z1;
    cellRange(r, 0, x0, x1);
    cellRange(r, 1, y0, y1);
    cellRange(r, 2, z0, z1);
    // x runs fastest: with nx = 5 and ny = 4, cell (2, 1, 1) has index 27.
    for (int z = z0; z <= z1; ++z)
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) visit(static_cast<size_t>((z * ny + y) * nx + x));
  };
  size_t total = 0;
  for (int s = 0; s < active; ++s) {
    const int type = slots.Type(s);
    if (type != COLLIDER_TYPE_SPHERE && type != COLLIDER_TYPE_BOX) continue;
    forCells(reach[static_cast<size_t>(s)], [&](size_t c) {
      ++counts[c];
      ++total;
    });
  }
  // The lists would overflow the entry array, so the grid stays off.
  if (total > static_cast<size_t>(ColliderGrid::MAX_ENTRIES)) return;
  std::vector<uint32_t> next(static_cast<size_t>(ColliderGrid::MAX_CELLS), 0);
  uint32_t start = 0;
  for (size_t c = 0; c < counts.size(); ++c) {
    // Running sums give each list its start: counts of 2, 0 and 3 start at 0, 2 and 2. Both halves
    // fit 16 bits, as starts end at 8192 and counts at 1000.
    grid.cells[c] = start | (counts[c] << 16);
    next[c] = start;
    start += counts[c];
  }
  // The loop below only sets bits with OR, so indices of an earlier build must be cleared first.
  std::fill(grid.entries.begin(), grid.entries.end(), 0u);
  // Slots in increasing order, so every cell's list keeps the kernel's slot order.
  for (int s = 0; s < active; ++s) {
    const int type = slots.Type(s);
    if (type != COLLIDER_TYPE_SPHERE && type != COLLIDER_TYPE_BOX) continue;
    forCells(reach[static_cast<size_t>(s)], [&](size_t c) {
      const uint32_t k = next[c]++;
      // Even entries use the low half of a word and odd ones the high half: entry 5 is the high
      // half of word 2.
      grid.entries[k / 2] |= static_cast<uint32_t>(s) << (16 * (k % 2));
    });
  }
  grid.enabled = true;
}

}  // namespace Stream
