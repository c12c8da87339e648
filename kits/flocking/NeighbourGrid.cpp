#include "kits/flocking/NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TQGameplay {

int32_t NeighbourGrid::Cell(float v) const {
  // Far-away or non-finite coordinates share the outermost cells instead of overflowing.
  const double c = std::floor(static_cast<double>(v) / m_cellSize);
  constexpr double LIMIT = std::numeric_limits<int32_t>::max() / 2;
  if (!(c > -LIMIT)) return static_cast<int32_t>(-LIMIT);
  if (!(c < LIMIT)) return static_cast<int32_t>(LIMIT);
  return static_cast<int32_t>(c);
}

void NeighbourGrid::Build(const std::vector<Engine::Vector3>& points, float cellSize) {
  m_cellSize = cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 1.0f;
  // Empty cells are kept so their memory serves the next frame, unless the flock has left
  // far more of them behind than it fills.
  if (m_cells.size() > 4 * points.size() + 64) m_cells.clear();
  for (auto& [key, list] : m_cells) list.clear();
  for (uint32_t i = 0; i < points.size(); ++i) m_cells[Key(Cell(points[i].x), Cell(points[i].z))].push_back(i);
}

void NeighbourGrid::Query(Engine::Vector3 p, std::vector<uint32_t>& out) const {
  out.clear();
  const int32_t cx = Cell(p.x);
  const int32_t cz = Cell(p.z);
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dz = -1; dz <= 1; ++dz) {
      auto it = m_cells.find(Key(cx + dx, cz + dz));
      if (it != m_cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
  }
  std::sort(out.begin(), out.end());
}

}  // namespace TQGameplay
