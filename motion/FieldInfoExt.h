#pragma once
// Reading back the records a reflected field is marked with (the editor attributes).

#include <any>

#include "engine/object/type_registry.h"

namespace TQGameplay::FieldInfoExt {

/// The first record of type T the field is marked with (a field inherited from a base type
/// keeps its marks), or null.
template <typename T>
const T* GetCustomAttribute(const Engine::FieldInfo& field) {
  for (const std::any& a : field.attributes)
    if (const T* t = std::any_cast<T>(&a)) return t;
  return nullptr;
}

}  // namespace TQGameplay::FieldInfoExt
