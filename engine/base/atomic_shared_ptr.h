#pragma once
// std::atomic<std::shared_ptr<T>>. emscripten's libc++ lacks the specialisation; there the
// shared_ptr atomic free functions give the same load, store and compare-exchange.

#include <atomic>
#include <memory>

namespace Engine {

#if defined(__cpp_lib_atomic_shared_ptr)

template <typename T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;

#else

template <typename T>
class AtomicSharedPtr {
 public:
  constexpr AtomicSharedPtr(std::nullptr_t) noexcept {}
  AtomicSharedPtr(const AtomicSharedPtr&) = delete;
  AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

  std::shared_ptr<T> load() const noexcept { return std::atomic_load(&m_ptr); }
  void store(std::shared_ptr<T> p) noexcept { std::atomic_store(&m_ptr, std::move(p)); }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) noexcept {
    return std::atomic_compare_exchange_weak(&m_ptr, &expected, std::move(desired));
  }

 private:
  std::shared_ptr<T> m_ptr;
};

#endif

}  // namespace Engine
