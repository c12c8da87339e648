#pragma once
// A handle to an object known only by one of its interfaces (the thing a ghost drives, the
// leader of a flock). When the object behind the interface is an engine object, the handle
// turns empty once that object is destroyed, like Ref<T>; any other implementation is held
// as a plain pointer, and its owner keeps it alive.

#include "engine/object/object.h"

namespace TQGameplay {

template <typename I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(I* target)  // NOLINT: made wherever an interface pointer is at hand
      : m_target(target), m_object(dynamic_cast<Engine::Object*>(target)), m_isEngineObject(m_object.get() != nullptr) {}

  I* get() const {
    if (m_isEngineObject && !m_object) return nullptr;
    return m_target;
  }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  I* m_target = nullptr;
  Engine::Ref<Engine::Object> m_object;
  bool m_isEngineObject = false;
};

}  // namespace TQGameplay
