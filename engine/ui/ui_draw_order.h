#pragma once
// The order the UI is drawn in, which is also the order pointers hit it in (reversed): draw
// roots by sorting order, and inside each, depth first in sibling order.

#include <vector>

namespace Engine {

class Canvas;
class Graphic;

struct DrawUnit {
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
};

/// Collects the active, enabled graphics of every draw root and numbers their depth.
std::vector<DrawUnit> CollectDrawOrder();

}  // namespace Engine
