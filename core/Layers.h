#pragma once
// The game's scene layers by name, mask and index (mask = 1 << index).

#include <string>

class Layers {
 public:
#define MILLRACE_LAYER(ID, NAME, INDEX)                  \
  static constexpr const char* ID = NAME;                \
  static constexpr int ID##_INDEX = INDEX;               \
  static constexpr int ID##_MASK = 1 << INDEX;
  MILLRACE_LAYER(DEFAULT, "Default", 0)
  MILLRACE_LAYER(TRANSPARENT_FX, "TransparentFX", 1)
  MILLRACE_LAYER(IGNORE_RAYCAST, "Ignore Raycast", 2)
  MILLRACE_LAYER(WATER, "Water", 4)
  MILLRACE_LAYER(UI, "UI", 5)
  MILLRACE_LAYER(POST_PROCESSING, "PostProcessing", 8)
  MILLRACE_LAYER(BUBBLES, "Bubbles", 9)
  MILLRACE_LAYER(OBJECT, "Object", 10)
  MILLRACE_LAYER(SPLAT_QUAD, "SplatQuad", 11)
  MILLRACE_LAYER(MILLS, "Mills", 12)
  MILLRACE_LAYER(COLLIDER, "Collider", 13)
#undef MILLRACE_LAYER

  /// Gives the engine's layer table these names.
  static void RegisterNames();
};
