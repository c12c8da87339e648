#pragma once
// std::bit_cast, which emscripten's libc++ lacks, through the compiler builtin that both
// libstdc++ and libc++ implement it with.

#include <type_traits>

namespace Engine {

template <typename To, typename From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace Engine
