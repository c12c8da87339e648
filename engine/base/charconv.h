#pragma once
// Number text in the form of <charconv>. Where the C++ library converts floating-point values
// (libstdc++) these forward to std::to_chars / std::from_chars; emscripten's libc++ converts
// only whole numbers, and there the portable forms, built on the C library's printf and
// strtod, write the same text and accept the same syntax.

#include <charconv>
#include <concepts>
#include <system_error>

namespace Engine {

/// The shortest text that reads back as `v`, fixed or scientific, whichever is shorter.
std::to_chars_result PortableToChars(char* first, char* last, float v);
std::to_chars_result PortableToChars(char* first, char* last, double v);
/// The shortest scientific text that reads back as `v` ("1.5e+02").
std::to_chars_result PortableToCharsScientific(char* first, char* last, float v);
std::to_chars_result PortableToCharsScientific(char* first, char* last, double v);
/// Scientific text with `precision` digits after the point (a float's exact value is a double's).
std::to_chars_result PortableToCharsScientific(char* first, char* last, double v, int precision);
/// std::chars_format::general syntax: an optional '-', digits with an optional point and
/// exponent, or inf, infinity, nan; no '+', no spaces, no hexadecimal.
std::from_chars_result PortableFromChars(const char* first, const char* last, double& out);
std::from_chars_result PortableFromChars(const char* first, const char* last, float& out);

template <std::integral T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
  return std::from_chars(first, last, out);
}
template <std::integral T>
std::to_chars_result ToChars(char* first, char* last, T v) {
  return std::to_chars(first, last, v);
}

#if defined(__cpp_lib_to_chars)

inline std::to_chars_result ToChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
inline std::to_chars_result ToChars(char* first, char* last, double v) { return std::to_chars(first, last, v); }
inline std::to_chars_result ToCharsScientific(char* first, char* last, float v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
inline std::to_chars_result ToCharsScientific(char* first, char* last, double v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
inline std::to_chars_result ToCharsScientific(char* first, char* last, double v, int precision) {
  return std::to_chars(first, last, v, std::chars_format::scientific, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& out) {
  return std::from_chars(first, last, out);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& out) {
  return std::from_chars(first, last, out);
}

#else

inline std::to_chars_result ToChars(char* first, char* last, float v) { return PortableToChars(first, last, v); }
inline std::to_chars_result ToChars(char* first, char* last, double v) { return PortableToChars(first, last, v); }
inline std::to_chars_result ToCharsScientific(char* first, char* last, float v) {
  return PortableToCharsScientific(first, last, v);
}
inline std::to_chars_result ToCharsScientific(char* first, char* last, double v) {
  return PortableToCharsScientific(first, last, v);
}
inline std::to_chars_result ToCharsScientific(char* first, char* last, double v, int precision) {
  return PortableToCharsScientific(first, last, v, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& out) {
  return PortableFromChars(first, last, out);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& out) {
  return PortableFromChars(first, last, out);
}

#endif

}  // namespace Engine
