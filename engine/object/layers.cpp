/*
 * Maps layer names to indices and back over one shared table of 32 strings, filled with built-in
 * names on first use.
 */
#include "engine/object/layers.h"

namespace Engine {

namespace {
std::array<std::string, 32>& Table() {
  static std::array<std::string, 32> t = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return t;
}
}  // namespace

const std::string& LayerNames::LayerToName(int index) {
  static const std::string empty;
  return index >= 0 && index < 32 ? Table()[static_cast<size_t>(index)] : empty;
}

int LayerNames::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings, so without this test an empty name would match slot 3.
  if (name.empty()) return -1;
  for (size_t i = 0; i < 32; ++i)
    if (Table()[i] == name) return static_cast<int>(i);
  return -1;
}

void LayerNames::SetName(int index, std::string name) {
  if (index >= 0 && index < 32) Table()[static_cast<size_t>(index)] = std::move(name);
}

int LayerNames::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names) {
    int i = NameToLayer(n);
    // Unknown names add no bit. "Water" and "UI" give 16 | 32 = 48.
    if (i >= 0) mask |= 1 << i;
  }
  return mask;
}

}  // namespace Engine
