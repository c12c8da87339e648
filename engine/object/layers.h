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

}  // namespace Engine
