#pragma once
// Number and composite formatting with invariant-culture symbols ('.' decimal point,
// ',' group separator, '-' minus, "NaN", "Infinity").
//
// Numeric patterns are either standard (a letter and an optional precision of up to three
// digits: D, F, N, P, E, G, R, X) or custom:
//   0  digit or zero        #  digit if any        .  decimal point (the first one)
//   ,  between digit placeholders: group by thousands; right before the decimal point (or
//      the end of the digits): divide by 1000 per comma
//   %  multiply by 100 and show '%'     'text' "text"  literal     \c  the character c
//   ;  sections: positive;negative;zero (an empty section falls back to the first)
// Any other character is copied. Exponent placeholders (E0) are not supported: E is copied.
// Rounding is half away from zero at the shown precision. Doubles are first taken to 15
// significant digits and floats to 7, so 1.005 shows as 1.01 with "0.00". A value that
// rounds to zero shows no minus sign. Whole numbers are exact for every 64-bit value.

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Engine::Format {

/// Throws std::invalid_argument for a standard format that is unknown, or that applies
/// only to whole numbers (D, X) when given a fraction type. An empty pattern means "G".
std::string Number(int64_t value, std::string_view pattern);
std::string Number(uint64_t value, std::string_view pattern);
std::string Number(double value, std::string_view pattern);
std::string Number(float value, std::string_view pattern);

template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string Number(T value, std::string_view pattern) {
  if constexpr (std::is_signed_v<T>) return Number(static_cast<int64_t>(value), pattern);
  else return Number(static_cast<uint64_t>(value), pattern);
}

/// The shortest text that reads back as the same value. Exponent form ("1E+15", "1E-05")
/// below 10^-4, and when the value has more whole digits than both 15 (floats: 7) and its
/// shortest digit count. -0 reads "-0".
std::string General(double value);
std::string General(float value);

/// One argument of a composite format. Numbers take the item's format string; strings and
/// booleans ("True", "False") ignore it.
class FormatArg {
 public:
  using Value = std::variant<int64_t, uint64_t, double, float, bool, std::string>;

  template <std::integral T>
    requires(!std::same_as<T, bool>)
  FormatArg(T v) {  // NOLINT: implicit by design, so that arguments read naturally
    if constexpr (std::is_signed_v<T>) m_value = static_cast<int64_t>(v);
    else m_value = static_cast<uint64_t>(v);
  }
  FormatArg(bool v) : m_value(v) {}                                // NOLINT
  FormatArg(double v) : m_value(v) {}                              // NOLINT
  FormatArg(float v) : m_value(v) {}                               // NOLINT
  FormatArg(const char* v) : m_value(std::string(v ? v : "")) {}   // NOLINT
  FormatArg(std::string v) : m_value(std::move(v)) {}              // NOLINT
  FormatArg(std::string_view v) : m_value(std::string(v)) {}       // NOLINT

  const Value& value() const { return m_value; }
  /// The argument as text under an item format ("" for the default text).
  std::string ToString(std::string_view format) const;

 private:
  Value m_value;
};

/// "{index[,alignment][:format]}" items replaced by their arguments; "{{" and "}}" are braces.
/// A positive alignment pads on the left to that many characters, a negative one on the
/// right. Throws std::invalid_argument naming the problem and its position for a malformed
/// format (unclosed or stray brace, bad index or alignment, index past the arguments) and
/// for a bad number format.
std::string Composite(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
  requires(std::constructible_from<FormatArg, const Args&> && ...)
std::string Composite(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return Composite(format, std::span<const FormatArg>(list));
}

}  // namespace Engine::Format
