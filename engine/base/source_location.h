#pragma once
// Where a call was written, as std::source_location gives it; emscripten's libc++ has no
// <source_location>, and there the compiler's builtins fill the same four accessors.

#if __has_include(<source_location>)
#include <source_location>

namespace Engine {
using SourceLocation = std::source_location;
}  // namespace Engine

#else
#include <cstdint>

namespace Engine {

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation at;
    at.m_file = file;
    at.m_function = function;
    at.m_line = line;
    return at;
  }
  constexpr const char* file_name() const noexcept { return m_file; }
  constexpr const char* function_name() const noexcept { return m_function; }
  constexpr uint_least32_t line() const noexcept { return m_line; }
  constexpr uint_least32_t column() const noexcept { return 0; }

 private:
  const char* m_file = "";
  const char* m_function = "";
  uint_least32_t m_line = 0;
};

}  // namespace Engine

#endif
