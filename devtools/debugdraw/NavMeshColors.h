#pragma once
// The navigation mesh's drawing data: its triangles grouped into one sub-mesh per area, and
// the default colour of each area.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace TQTools {

/// The navigation mesh as triangles with one area number per triangle.
struct NavMeshTriangulation {
  std::vector<Engine::Vector3> vertices;
  std::vector<int32_t> indices;  // three per triangle
  std::vector<int32_t> areas;    // one per triangle
};

/// The triangles' indices per area, the areas in the order of their first triangle.
struct AreaSubMeshes {
  std::vector<int32_t> areas;                  // the area of each sub-mesh
  std::vector<std::vector<uint32_t>> indices;  // each sub-mesh's triangles
};
/// Throws std::invalid_argument when the index count is not three per area entry or an
/// index falls outside the vertices.
AreaSubMeshes GroupTrianglesByArea(const NavMeshTriangulation& triangulation);

class NavMeshColors {
 public:
  static constexpr int COLOR_COUNT = 32;
  /// Bit `b` (taken modulo 32) of `a`: 0 or 1.
  static int32_t Bit(int32_t a, int32_t b);
  /// Area 0 is (0, 0.75, 1); any other area mixes its bits into quarter steps of 63/255; alpha 0.5.
  static Engine::Color DefaultColor(int32_t area);
  /// The 32 default colours.
  static std::array<Engine::Color, COLOR_COUNT> Defaults();
  /// The colour slot of an area: areas 0..63 (Recast's range) wrap onto the 32 colours.
  static int32_t Slot(int32_t area);
};

}  // namespace TQTools
