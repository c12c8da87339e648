/*
 * Sorts a triangulation's triangles into one index list per area, and derives a repeatable colour
 * from the bits of an area number. Slot folds any area number into the colour table's range.
 */
#include "devtools/debugdraw/NavMeshColors.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace TQTools {

AreaSubMeshes GroupTrianglesByArea(const NavMeshTriangulation& t) {
  if (t.indices.size() != t.areas.size() * 3)
    throw std::invalid_argument("navigation mesh: " + std::to_string(t.indices.size()) + " indices for " +
                                std::to_string(t.areas.size()) + " triangle areas");
  AreaSubMeshes out;
  std::unordered_map<int32_t, size_t> slotOfArea;
  const auto vertexCount = static_cast<int64_t>(t.vertices.size());
  for (size_t tri = 0; tri < t.areas.size(); ++tri) {
    // The slot offered is the current number of areas, so a new area takes the next one and a
    // known area keeps its own: areas 3, 0, 3 get slots 0, 1, 0.
    auto [it, added] = slotOfArea.try_emplace(t.areas[tri], out.areas.size());
    if (added) {
      out.areas.push_back(t.areas[tri]);
      out.indices.emplace_back();
    }
    std::vector<uint32_t>& list = out.indices[it->second];
    for (size_t k = 0; k < 3; ++k) {
      const int32_t index = t.indices[tri * 3 + k];
      if (index < 0 || index >= vertexCount)
        throw std::invalid_argument("navigation mesh: triangle " + std::to_string(tri) + " uses vertex " +
                                    std::to_string(index) + " of " + std::to_string(vertexCount));
      list.push_back(static_cast<uint32_t>(index));
    }
  }
  return out;
}

int32_t NavMeshColors::Bit(int32_t a, int32_t b) {
  // Working unsigned keeps the sign bit from being copied down, and the mask keeps the shift count
  // below 32.
  return static_cast<int32_t>((static_cast<uint32_t>(a) >> (static_cast<uint32_t>(b) & 31u)) & 1u);
}

Engine::Color NavMeshColors::DefaultColor(int32_t area) {
  if (area == 0) return {0.0f, 0.75f, 1.0f, 0.5f};
  auto channel = [area](int high, int low) {
    // Two bits give 1 to 4 steps. Area 1 has only bit 0 set, so blue is 3 * 63 / 255 while red and
    // green are 63 / 255.
    return static_cast<float>((Bit(area, high) + 2 * Bit(area, low) + 1) * 63) / 255.0f;
  };
  return {channel(4, 1), channel(3, 2), channel(5, 0), 0.5f};
}

std::array<Engine::Color, NavMeshColors::COLOR_COUNT> NavMeshColors::Defaults() {
  std::array<Engine::Color, COLOR_COUNT> colors;
  for (int32_t i = 0; i < COLOR_COUNT; ++i) colors[static_cast<size_t>(i)] = DefaultColor(i);
  return colors;
}

// The remainder of a negative number is negative or zero in C++, hence the second step: -1 becomes
// 31, and 33 becomes 1.
int32_t NavMeshColors::Slot(int32_t area) { return ((area % COLOR_COUNT) + COLOR_COUNT) % COLOR_COUNT; }

}  // namespace TQTools
