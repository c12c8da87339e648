#pragma once
// The 32 scene layers by name. Index 0..31; a mask has bit (1 << index).

#include <array>
#include <string>

namespace Engine {

class LayerNames {
 public:
  static const std::string& LayerToName(int index);
  /// -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  static void SetName(int index, std::string name);
  static int GetMask(std::initializer_list<const char*> names);
};

/// A set of layers: bit (1 << index) for each layer in it.
struct LayerMask {
  int value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
};

}  // namespace Engine
