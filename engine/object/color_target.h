#pragma once
// Components with a main colour (sprite renderers, UI graphics, renderers' materials), so that
// animations and fades can drive it without knowing what draws it.

#include "engine/base/math.h"

namespace Engine {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

}  // namespace Engine
