#pragma once
// Events bound in templates (a button's click, a timer's actions): a list of calls of named
// handler methods on objects of the same file, plus listeners added in code.
//
//   "onClick": [{"target": {"ref": "popup"}, "method": "OnClosePressed"},
//               {"target": {"ref": "panel"}, "method": "SetActive", "bool": false}]
//
// A target names a component, or a game object whose components (or the object itself) are
// searched for the method; "component": "TypeName" picks one component type. Methods are
// registered by name for a type (and serve its subclasses):
//
//   Engine::UiHandlers::Register<PopUpSettings>("OnClosePressed", &PopUpSettings::OnClosePressed);
//
// An argument is one of "bool", "int", "float" or "string", matching the method's parameter.

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/base/event.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

using UiArgument = std::variant<std::monostate, bool, int32_t, float, std::string>;

class UiHandlers {
 public:
  /// Calls the method on `target` (already known to be of the right type) with the argument.
  using Invoker = std::function<void(Object* target, const UiArgument& argument)>;
  struct Entry {
    std::string method;
    size_t argumentIndex = 0;  // the UiArgument alternative the method takes
    std::function<Object*(Object*)> cast;
    Invoker invoke;
  };

  template <typename T>
  static void Register(const std::string& method, void (T::*fn)()) {
    Add({method, 0, Caster<T>(), [fn](Object* o, const UiArgument&) { (static_cast<T*>(o)->*fn)(); }});
  }
  template <typename T, typename A>
  static void Register(const std::string& method, void (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    constexpr size_t index = std::is_same_v<Arg, bool>          ? 1
                             : std::is_same_v<Arg, int32_t>     ? 2
                             : std::is_same_v<Arg, float>       ? 3
                             : std::is_same_v<Arg, std::string> ? 4
                                                                : 0;
    static_assert(index != 0, "handler arguments are bool, int32_t, float or std::string");
    Add({method, index, Caster<T>(), [fn](Object* o, const UiArgument& a) { (static_cast<T*>(o)->*fn)(std::get<index>(a)); }});
  }

  /// The entry for a method name that applies to `target`, and the object to call it on
  /// (`target` itself, or for a game object one of its components); false when none.
  static bool Resolve(Object* target, const std::string& componentType, const std::string& method, size_t argumentIndex,
                      const Entry*& entry, Object*& receiver);
  static bool HasMethod(const std::string& method);

 private:
  template <typename T>
  static std::function<Object*(Object*)> Caster() {
    return [](Object* o) -> Object* { return dynamic_cast<T*>(o) ? o : nullptr; };
  }
  static void Add(Entry e);
  static std::vector<Entry>& Entries();
};

/// One bound call.
struct UiPersistentCall {
  Ref<Object> target;
  std::string componentType;
  std::string method;
  UiArgument argument;
};

class UiEvent {
 public:
  using Listener = Delegate<void()>;

  void AddListener(const Listener& l) {
    if (l) m_listeners.push_back(l);
  }
  /// Removes the last listener equal to `l` (same target and function).
  void RemoveListener(const Listener& l);
  /// A plain callable; only RemoveAllListeners takes it away again.
  void AddListener(std::function<void()> f) { m_plain.push_back(std::move(f)); }
  void RemoveAllListeners();
  /// Bound calls first (skipping those whose target is gone), then listeners in order.
  void Invoke() const;

  const std::vector<UiPersistentCall>& persistentCalls() const { return m_calls; }
  void AddPersistentCall(UiPersistentCall c) { m_calls.push_back(std::move(c)); }
  int listenerCount() const { return static_cast<int>(m_listeners.size() + m_plain.size()); }

 private:
  friend struct Serializer<UiEvent>;
  std::vector<UiPersistentCall> m_calls;
  std::vector<Listener> m_listeners;
  std::vector<std::function<void()>> m_plain;
};

template <> struct Serializer<UiEvent> {
  static void Read(const Json& v, UiEvent& out, ReadContext& ctx);
  static Json Write(const UiEvent& e, WriteContext& ctx);
};

}  // namespace Engine
