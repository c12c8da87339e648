#pragma once
// Delegates and multicast events.
//
// A Delegate is a callable with an identity: the target object and the function. Two
// delegates made from the same member function of the same object, or the same free
// function, or the same lambda type with the same target, compare equal, so a handler can
// be removed by building it again. An Event keeps an immutable list of delegates; Add and
// Remove swap in a new list by compare-and-swap, so they are safe against each other from
// any thread, and Send invokes one snapshot in subscription order.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/atomic_shared_ptr.h"

namespace Engine {

template <typename Sig> class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  /// A free function or static member.
  Delegate(R (*fn)(Args...))  // NOLINT: implicit like the engine's delegates
      : m_target(nullptr), m_identity(reinterpret_cast<const void*>(fn)), m_call(fn) {}

  /// A member function bound to its object: Delegate::Bind<&Foo::OnThing>(this).
  template <auto Method, typename T>
  static Delegate Bind(T* target) {
    Delegate d;
    d.m_target = target;
    d.m_identity = &MethodTag<Method>::tag;
    d.m_call = [target](Args... a) -> R { return (target->*Method)(std::forward<Args>(a)...); };
    return d;
  }

  /// A lambda or other callable; its identity is (target, callable type). Pass the object
  /// the handler belongs to as `target` so Remove can find it again.
  template <typename F>
  static Delegate FromCallable(const void* target, F&& f) {
    Delegate d;
    d.m_target = target;
    d.m_identity = &typeid(std::decay_t<F>);
    d.m_call = std::forward<F>(f);
    return d;
  }

  R operator()(Args... a) const { return m_call(std::forward<Args>(a)...); }
  explicit operator bool() const { return static_cast<bool>(m_call); }
  const void* Target() const { return m_target; }
  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.m_target == b.m_target && a.m_identity == b.m_identity;
  }

 private:
  template <auto M> struct MethodTag { static constexpr char tag = 0; };
  const void* m_target = nullptr;
  const void* m_identity = nullptr;
  std::function<R(Args...)> m_call;
};

template <typename... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;
  using List = std::vector<Handler>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Add(const Handler& h) {
    if (!h) return;
    auto cur = m_list.load();
    for (;;) {
      auto next = std::make_shared<List>(cur ? *cur : List{});
      next->push_back(h);
      std::shared_ptr<const List> n = std::move(next);
      if (m_list.compare_exchange_weak(cur, n)) return;
    }
  }
  /// Removes the last matching subscription, as multicast delegates do; no-op when absent.
  void Remove(const Handler& h) {
    auto cur = m_list.load();
    for (;;) {
      if (!cur) return;
      auto it = std::find(cur->rbegin(), cur->rend(), h);
      if (it == cur->rend()) return;
      std::shared_ptr<const List> n;
      if (cur->size() > 1) {
        auto next = std::make_shared<List>(*cur);
        next->erase(next->begin() + (std::distance(it, cur->rend()) - 1));
        n = std::move(next);
      }
      if (m_list.compare_exchange_weak(cur, n)) return;
    }
  }
  Event& operator+=(const Handler& h) { Add(h); return *this; }
  Event& operator-=(const Handler& h) { Remove(h); return *this; }

  /// Invokes one snapshot of the subscribers, in order; does nothing when there are none.
  void Send(Args... a) const {
    auto snap = m_list.load();
    if (!snap) return;
    for (const auto& h : *snap) h(a...);
  }
  void operator()(Args... a) const { Send(a...); }
  bool HasSubscribers() const { return m_list.load() != nullptr; }
  size_t Count() const { auto s = m_list.load(); return s ? s->size() : 0; }
  void Clear() { m_list.store(nullptr); }

 private:
  // Empty list is represented by null, so "no subscribers" is one cheap test.
  AtomicSharedPtr<const List> m_list{nullptr};
};

}  // namespace Engine
