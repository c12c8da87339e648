/*
 * Holds the single registry and looks types up by name or by an object's dynamic type, giving null
 * for an unregistered type or a null object.
 */
#include "engine/object/type_registry.h"

namespace Engine {

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = m_types.find(name);
  return it == m_types.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByObject(const Object* o) const {
  if (!o) return nullptr;
  auto it = m_byType.find(std::type_index(typeid(*o)));
  return it == m_byType.end() ? nullptr : it->second;
}

}  // namespace Engine
