#pragma once
// Base of every engine object, and Ref<T>: the weak handle everyone outside the owner holds.
//
// An object owns a small shared "alive" block. Destroying the object clears the block, so
// every Ref to it tests false from then on, even though the Ref itself lives on.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

struct AliveBlock {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int32_t GetInstanceID() const { return m_instanceId; }
  virtual const std::string& name() const { return m_name; }
  virtual void SetName(std::string n) { m_name = std::move(n); }

  /// False once the object has been destroyed (or is being torn down).
  bool IsAlive() const { return m_alive->object != nullptr; }
  const std::shared_ptr<AliveBlock>& AliveToken() const { return m_alive; }

 protected:
  /// Called by the owner when the object is destroyed: every Ref turns false.
  void MarkDead() { m_alive->object = nullptr; }

 private:
  std::shared_ptr<AliveBlock> m_alive;
  std::string m_name;
  int32_t m_instanceId;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) {             // NOLINT: a Ref is made wherever a pointer is at hand
    if (p && p->IsAlive()) {
      m_block = p->AliveToken();
      m_ptr = p;
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : m_block(o.Block()), m_ptr(o.RawUnchecked()) {}  // NOLINT

  explicit operator bool() const { return m_block && m_block->object; }
  T* get() const { return *this ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  void reset() { m_block.reset(); m_ptr = nullptr; }
  const std::shared_ptr<AliveBlock>& Block() const { return m_block; }
  T* RawUnchecked() const { return m_ptr; }

  /// Dead refs compare equal to null and to each other's target only while it lives.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<AliveBlock> m_block;
  T* m_ptr = nullptr;
};

/// Checked downcast of a Ref; empty when the object is not a U.
template <typename U, typename T>
Ref<U> RefCast(const Ref<T>& r) {
  return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace Engine
