/*
 * Sorts points into grid cells and lets single points move afterwards without sorting again. Build
 * counts the points per cell, turns the counts into start offsets and then places the points. Move
 * changes only coordinates and records the farthest shift, by which ForEachRun widens its search.
 */
#include "kits/flocking/NeighbourGrid.h"

#include <algorithm>

namespace TQGameplay {

void NeighbourGrid::Build(const std::vector<Engine::Vector3>& positions, const std::vector<bool>& included, float reach) {
  m_columns = m_rows = 0;
  m_moved = 0.0f;
  m_reach = reach;
  m_x.clear();
  m_z.clear();
  m_slotOfPoint.assign(positions.size(), UINT32_MAX);
  // Leaves zero columns and no slots, so queries visit nothing.
  if (!(reach > 0.0f) || !std::isfinite(reach)) return;

  float minX = Engine::Mathf::Infinity, minZ = Engine::Mathf::Infinity;
  float maxX = -Engine::Mathf::Infinity, maxZ = -Engine::Mathf::Infinity;
  size_t count = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    const Engine::Vector3 p = positions[i];
    if (!included[i] || !std::isfinite(p.x) || !std::isfinite(p.z)) continue;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
    ++count;
  }
  if (count == 0) return;

  // Half-reach cells (a 5 x 5 query) hug the circle of reach more closely than reach-wide
  // ones; a flock spread far apart gets wider cells so that the grid stays near its size.
  const double width = static_cast<double>(maxX) - minX, depth = static_cast<double>(maxZ) - minZ;
  // For 32 points the limit is 1152 cells. With reach 15 over 600 x 600 units, cells of 7.5 give
  // 81 x 81 and cells of 15 give 41 x 41, both too many; cells of 30 give 21 x 21.
  const double maxCells = 4.0 * static_cast<double>(count) + 1024.0;
  double cell = reach * 0.5;
  while ((std::floor(width / cell) + 1) * (std::floor(depth / cell) + 1) > maxCells) cell *= 2.0;
  m_cellSize = static_cast<float>(cell);
  m_span = static_cast<int32_t>(std::ceil(reach / m_cellSize));
  m_minX = minX;
  m_minZ = minZ;
  m_columns = static_cast<int32_t>(std::floor(width / cell)) + 1;
  m_rows = static_cast<int32_t>(std::floor(depth / cell)) + 1;

  const size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
  m_cellStart.assign(cells + 1, 0);
  m_cellOfPoint.assign(positions.size(), UINT32_MAX);
  for (size_t i = 0; i < positions.size(); ++i) {
    const Engine::Vector3 p = positions[i];
    if (!included[i] || !std::isfinite(p.x) || !std::isfinite(p.z)) continue;
    const int32_t cx = std::clamp(CellOf(p.x, m_minX), 0, m_columns - 1);
    const int32_t cz = std::clamp(CellOf(p.z, m_minZ), 0, m_rows - 1);
    const auto c = static_cast<uint32_t>(static_cast<size_t>(cz) * m_columns + cx);
    m_cellOfPoint[i] = c;
    // Counted one place ahead, so the running sum below yields start offsets: counts 2, 0, 3
    // become 0, 2, 2, 5.
    ++m_cellStart[c + 1];
  }
  for (size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
  m_x.resize(count);
  m_z.resize(count);
  std::vector<uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
  for (size_t i = 0; i < positions.size(); ++i) {
    const uint32_t c = m_cellOfPoint[i];
    if (c == UINT32_MAX) continue;
    const uint32_t slot = next[c]++;
    m_x[slot] = positions[i].x;
    m_z[slot] = positions[i].z;
    m_slotOfPoint[i] = slot;
  }
  m_builtX = m_x;
  m_builtZ = m_z;
}

void NeighbourGrid::Move(uint32_t slot, float x, float z) {
  if (slot >= m_x.size() || !std::isfinite(x) || !std::isfinite(z)) return;
  m_x[slot] = x;
  m_z[slot] = z;
  // Measured from the built place, because the point is still filed under that cell; repeated
  // moves do not add up.
  m_moved = std::max(m_moved, std::hypot(x - m_builtX[slot], z - m_builtZ[slot]));
}

}  // namespace TQGameplay
