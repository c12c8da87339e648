#pragma once
// The coroutine support types under engine names. libstdc++ has <coroutine>; emscripten's
// libc++ still ships only the Coroutines TS header, whose types clang 14 accepts as well.

#if __has_include(<coroutine>)
#include <coroutine>

namespace Engine {
template <typename Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
}  // namespace Engine

#else
#include <experimental/coroutine>

// clang 14 warns at every coroutine that it found the TS traits; they are the only ones here.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"

namespace Engine {
template <typename Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
}  // namespace Engine

#endif
