#pragma once
// A uniform grid over the horizontal plane (x, z) for visiting the points near a point
// without visiting all of them. The points are counting-sorted by cell, row by row, so the
// cells of one row that a query covers are one contiguous run of memory.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace TQGameplay {

class NeighbourGrid {
 public:
  /// Grids `positions` (their x and z) with cells no narrower than `reach` / 2, so that a
  /// query finds every point closer than `reach`. Points not `included`, or not finite, are
  /// left out.
  void Build(const std::vector<Engine::Vector3>& positions, const std::vector<bool>& included, float reach);

  /// Calls f(xs, zs, n) for each run of points that may lie within the reach of (x, z): a
  /// superset of those that do, at the places they were last moved to.
  template <typename F>
  void ForEachRun(float x, float z, F&& f) const {
    if (m_columns == 0 || !std::isfinite(x) || !std::isfinite(z)) return;
    const int32_t cx = CellOf(x, m_minX), cz = CellOf(z, m_minZ);
    // A moved point stays in the cell it was built in: look as much farther as any has moved.
    const int32_t span = m_moved > 0.0f ? static_cast<int32_t>(std::min(std::ceil((m_reach + m_moved) / m_cellSize), 1e6f)) : m_span;
    const int32_t x0 = std::max(cx - span, 0), x1 = std::min(cx + span, m_columns - 1);
    const int32_t z0 = std::max(cz - span, 0), z1 = std::min(cz + span, m_rows - 1);
    if (x0 > x1 || z0 > z1) return;
    for (int32_t row = z0; row <= z1; ++row) {
      const uint32_t begin = m_cellStart[static_cast<size_t>(row) * m_columns + x0];
      const uint32_t end = m_cellStart[static_cast<size_t>(row) * m_columns + x1 + 1];
      if (end > begin) f(m_x.data() + begin, m_z.data() + begin, end - begin);
    }
  }
  /// Gives a slot's point a new position (a point that moved after the build); a position
  /// that is not finite is ignored.
  void Move(uint32_t slot, float x, float z);
  /// Where input point i went (UINT32_MAX when it was left out), and that slot's position.
  uint32_t Slot(size_t i) const { return i < m_slotOfPoint.size() ? m_slotOfPoint[i] : UINT32_MAX; }
  float SlotX(uint32_t slot) const { return m_x[slot]; }
  float SlotZ(uint32_t slot) const { return m_z[slot]; }
  float cellSize() const { return m_cellSize; }

 private:
  int32_t CellOf(float v, float origin) const {
    const float c = std::floor((v - origin) / m_cellSize);
    // Outside the grid on either side: a cell index that the clamps above reject or keep.
    if (!(c > -1e9f)) return -1000000000;
    if (!(c < 1e9f)) return 1000000000;
    return static_cast<int32_t>(c);
  }

  float m_cellSize = 1.0f;
  float m_minX = 0.0f, m_minZ = 0.0f;
  int32_t m_columns = 0, m_rows = 0;
  int32_t m_span = 1;  // cells visited on each side of the query's cell
  float m_reach = 0.0f;
  float m_moved = 0.0f;  // the farthest any point has moved from where it was built
  std::vector<uint32_t> m_cellStart;  // per cell (row-major), plus one past the end
  std::vector<float> m_x, m_z;
  std::vector<float> m_builtX, m_builtZ;
  std::vector<uint32_t> m_cellOfPoint;
  std::vector<uint32_t> m_slotOfPoint;
};

}  // namespace TQGameplay
