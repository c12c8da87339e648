#include "engine/base/charconv.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace Engine {

namespace {

// A finite value as d.ddd × 10^exponent with the fewest digits that read back as the value.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }
double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }

// d.ddd × 10^exponent read from printf's "%e" text.
Decimal FromScientificText(const char* p) {
  Decimal d;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

// The value `d` with its last digit moved by `step` (+1 or -1), keeping the digit count.
Decimal Neighbour(const Decimal& d, int step) {
  const auto n = static_cast<int>(d.digits.size());
  uint64_t low = 1;
  for (int i = 1; i < n; ++i) low *= 10;
  uint64_t m = std::stoull(d.digits) + static_cast<uint64_t>(static_cast<int64_t>(step));
  Decimal out = d;
  if (m == low * 10) {
    m = low;
    ++out.exponent;
  } else if (m < low) {
    m = low * 10 - 1;
    --out.exponent;
  }
  out.digits = std::to_string(m);
  return out;
}

template <typename F>
bool ReadsBackAs(const Decimal& d, F v) {
  const std::string text = std::string(d.negative ? "-" : "") + d.digits + "e" +
                           std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
  return ReadBack(text.c_str(), v) == v;
}

// The fewest digits that read back as `v`; of several such, the nearest to `v`. printf gives the
// nearest decimal of each length; where the value is a power of two, its neighbours below lie
// closer together than above, so the next decimal up may read back when the nearest does not.
template <typename F>
Decimal Shortest(F v) {
  char buf[64];
  Decimal d;
  for (int digits = 1; digits <= std::numeric_limits<F>::max_digits10; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    d = FromScientificText(buf);
    if (ReadsBackAs(d, v)) return d;
    for (int step : {1, -1}) {
      const Decimal other = Neighbour(d, step);
      if (ReadsBackAs(other, v)) return other;
    }
  }
  return d;
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// "inf", "-inf", "nan", "-nan", as the C++ library writes them; empty for a finite value.
std::string NonFinite(double v) {
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  return {};
}

std::string Scientific(const Decimal& d) {
  std::string s = d.negative ? "-" : "";
  s += d.digits[0];
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return s + exp;
}

// Whole numbers wider than their shortest digits are written exactly, as the C++ library does.
std::string Fixed(const Decimal& d, double v) {
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent >= n) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  std::string s = d.negative ? "-" : "";
  if (d.exponent == n - 1) return s + d.digits;
  if (d.exponent >= 0) return s + d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
  return s + "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
}

template <typename F>
std::to_chars_result ShortestPlain(char* first, char* last, F v) {
  if (const std::string special = NonFinite(v); !special.empty()) return Put(first, last, special);
  const Decimal d = Shortest(v);
  const std::string fixed = Fixed(d, static_cast<double>(v));
  const std::string scientific = Scientific(d);
  return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last || Lower(*p) != *word) return false;
  }
  return true;
}

// The end of the longest prefix of [p, last) that is "inf", "infinity", "nan" or
// "nan(chars)"; p when there is none.
const char* EndOfNonFinite(const char* p, const char* last) {
  if (StartsWithWord(p, last, "infinity")) return p + 8;
  if (StartsWithWord(p, last, "inf")) return p + 3;
  if (!StartsWithWord(p, last, "nan")) return p;
  const char* end = p + 3;
  if (end < last && *end == '(') {
    const char* q = end + 1;
    while (q < last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
    if (q < last && *q == ')') return q + 1;
  }
  return end;
}

// The end of the longest decimal prefix (digits, point, exponent); p when there is none.
// `nonZero` tells whether any digit of the significand is not zero.
const char* EndOfDecimal(const char* p, const char* last, bool& nonZero) {
  const char* q = p;
  size_t digits = 0;
  for (; q < last && IsDigit(*q); ++q, ++digits) nonZero |= *q != '0';
  if (q < last && *q == '.') {
    for (++q; q < last && IsDigit(*q); ++q, ++digits) nonZero |= *q != '0';
  }
  if (digits == 0) return p;
  if (q < last && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    if (e < last && IsDigit(*e)) {
      while (e < last && IsDigit(*e)) ++e;
      q = e;
    }
  }
  return q;
}

template <typename F>
std::from_chars_result ParseGeneral(const char* first, const char* last, F& out) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  bool nonZero = false;
  bool finite = true;
  const char* end = EndOfDecimal(p, last, nonZero);
  if (end == p) {
    end = EndOfNonFinite(p, last);
    finite = false;
  }
  if (end == p) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  const F value = ReadBack(text.c_str(), F{});
  if (finite && (std::isinf(value) || (value == 0 && nonZero))) return {end, std::errc::result_out_of_range};
  out = value;
  return {end, std::errc()};
}

template <typename F>
std::to_chars_result ShortestScientific(char* first, char* last, F v) {
  if (const std::string special = NonFinite(v); !special.empty()) return Put(first, last, special);
  return Put(first, last, Scientific(Shortest(v)));
}

}  // namespace

std::to_chars_result PortableToChars(char* first, char* last, float v) { return ShortestPlain(first, last, v); }
std::to_chars_result PortableToChars(char* first, char* last, double v) { return ShortestPlain(first, last, v); }

std::to_chars_result PortableToCharsScientific(char* first, char* last, float v) {
  return ShortestScientific(first, last, v);
}
std::to_chars_result PortableToCharsScientific(char* first, char* last, double v) {
  return ShortestScientific(first, last, v);
}

std::to_chars_result PortableToCharsScientific(char* first, char* last, double v, int precision) {
  if (const std::string special = NonFinite(v); !special.empty()) return Put(first, last, special);
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*e", precision, v);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return {last, std::errc::value_too_large};
  return Put(first, last, std::string(buf, static_cast<size_t>(n)));
}

std::from_chars_result PortableFromChars(const char* first, const char* last, double& out) {
  return ParseGeneral(first, last, out);
}
std::from_chars_result PortableFromChars(const char* first, const char* last, float& out) {
  return ParseGeneral(first, last, out);
}

}  // namespace Engine
