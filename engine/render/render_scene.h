#pragma once
// What is drawable in the loaded scenes, gathered into a draw list for one render.

#include <functional>

#include "engine/gpu/graphics.h"

namespace Engine {

class RenderScene {
 public:
  using Provider = std::function<void(DrawList&)>;

  /// Active mesh renderers (with a mesh filter), then every provider's draws.
  static void Collect(DrawList& out);
  /// Extra draws, such as particle systems drawing from GPU buffers; returns a key for removal.
  static int AddProvider(Provider p);
  static void RemoveProvider(int key);
};

}  // namespace Engine
