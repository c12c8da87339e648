#pragma once
// A pool of scene objects carrying a component T: idle copies wait deactivated under a
// default parent, first in first out. Copies come from `makeCopy`, which builds one under the
// parent it is given, named like its template.

#include <deque>
#include <functional>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace TQGameplay {

template <typename T> class Pool {
 public:
  using Factory = std::function<T*(Engine::Transform* parent)>;

  Pool(bool dynamicSize, Factory makeCopy, int initialSize, Engine::Transform* defaultParent)
      : m_template(std::move(makeCopy)), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i)
      if (T* e = MakeCopy()) ReturnElement(e);
  }

  T* GetElement() { return GetElement(nullptr, true); }
  /// The oldest idle element (or a new copy when none is idle and the pool may grow), moved
  /// under `newParent` (the default parent when null) and activated; null when there is none.
  T* GetElement(Engine::Transform* newParent, bool worldPositionStays) {
    T* element = nullptr;
    while (!element && !m_elements.empty()) {
      element = m_elements.front().get();  // null when it was destroyed while idle
      m_elements.pop_front();
    }
    if (element) m_idle.erase(element->GetInstanceID());
    else if (m_dynamicSize) element = MakeCopy();
    if (!element) return nullptr;
    element->transform()->SetParent(newParent ? newParent : DefaultParent(), worldPositionStays);
    element->gameObject()->SetActive(true);
    return element;
  }

  /// Back under the default parent (keeping its world position), deactivated and queued. An
  /// element that is already idle stays queued once, so it is never handed out twice.
  void ReturnElement(T* element) {
    if (!element) return;
    if (!m_idle.insert(element->GetInstanceID()).second) {
      Engine::Log::Warning("pool: ", element->gameObject()->name(), " was returned twice; it is queued once");
      return;
    }
    element->transform()->SetParent(DefaultParent(), true);
    m_elements.push_back(element);
    element->gameObject()->SetActive(false);
  }

  /// Destroys every idle element; the ones handed out are not tracked and stay.
  void Clear() {
    for (auto& e : m_elements)
      if (e) Engine::Destroy(e->gameObject());
    m_elements.clear();
    m_idle.clear();
  }

  size_t idleCount() const { return m_elements.size(); }

 private:
  Engine::Transform* DefaultParent() const { return m_defaultParent.get(); }
  T* MakeCopy() { return m_template ? m_template(DefaultParent()) : nullptr; }

  std::deque<Engine::Ref<T>> m_elements;
  Factory m_template;
  bool m_dynamicSize;
  Engine::Ref<Engine::Transform> m_defaultParent;
  std::unordered_set<int32_t> m_idle;
};

}  // namespace TQGameplay
