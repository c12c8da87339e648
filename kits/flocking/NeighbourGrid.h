#pragma once
// A uniform grid over the horizontal plane (x, z) for finding the points near a point without
// visiting all of them. Cells are square; a query visits the 3 x 3 cells around its point, so
// it finds every point closer than the cell size.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"

namespace TQGameplay {

class NeighbourGrid {
 public:
  /// Puts `points` into cells of `cellSize` (> 0); a point is named by its index.
  void Build(const std::vector<Engine::Vector3>& points, float cellSize);
  /// Indices of every point that may lie within the cell size of `p`, in ascending order.
  void Query(Engine::Vector3 p, std::vector<uint32_t>& out) const;
  float cellSize() const { return m_cellSize; }

 private:
  static uint64_t Key(int32_t cx, int32_t cz) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
  }
  int32_t Cell(float v) const;

  float m_cellSize = 1.0f;
  std::unordered_map<uint64_t, std::vector<uint32_t>> m_cells;
};

}  // namespace TQGameplay
