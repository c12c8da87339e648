/*
 * Turns numbers into text under standard or custom patterns and fills composite format strings.
 * Finite values being formatted first become a Decimal, a digit string with a decimal scale and a
 * sign, so rounding, scaling by 100 and digit placement work on decimal text rather than on binary
 * fractions. ParseStandard decides which path a pattern takes: a letter with optional digits goes
 * to the standard formats, anything else is read as custom sections. A custom section is walked
 * twice, once to measure its placeholders and once to write the output. Composite parses the items
 * and hands each argument back to the same Number functions. Nothing is shared between calls.
 */
#include "engine/base/format.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/charconv.h"

namespace Engine::Format {

namespace {

// Besides being the digits a double is first rounded to, this is the number of whole digits the
// plain G form allows before it may switch to an exponent; FLOAT_DIGITS plays the same part for
// floats.
constexpr int DOUBLE_DIGITS = 15;
constexpr int FLOAT_DIGITS = 7;
// Only the error text uses this value. The limit itself comes from ParseStandard accepting at most
// three digits, so the two must change together.
constexpr int MAX_PRECISION = 999;
constexpr int MAX_ITEM_NUMBER = 1000000;  // bound on composite indices and alignments

// A decimal number: 0.digits x 10^scale, digits without leading or trailing zeros.
// No digits means zero.
struct Decimal {
  // 12.5 is held as digits "125" with scale 2, and 0.05 as "5" with scale -1. Code that edits the
  // digits must call Trim afterwards, because IsZero and FractionLength rely on there being no
  // trailing zeros.
  std::string digits;
  int scale = 0;
  bool negative = false;

  bool IsZero() const { return digits.empty(); }
  int Length() const { return static_cast<int>(digits.size()); }
  // Digit at a position counted from the decimal point: 0 is the units, -1 the tenths.
  char At(int position) const {
    // For 12.5, position 0 gives index 1, the '2', and position -1 gives index 2, the '5'.
    // Positions outside the stored digits read as '0', which lets callers pad on either side
    // without checking lengths.
    const int index = scale - 1 - position;
    return index >= 0 && index < Length() ? digits[static_cast<size_t>(index)] : '0';
  }
  int FractionLength() const { return IsZero() ? 0 : std::max(0, Length() - scale); }
  int IntegerLength() const { return IsZero() ? 0 : std::max(0, scale); }
};

// Dropping trailing zeros leaves the scale alone, since it is counted from the left end: "1200"
// with scale 4 becomes "12" with scale 4, still 1200. The sign is left to the caller.
void Trim(Decimal& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) n.scale = 0;
}

Decimal FromMagnitude(uint64_t magnitude, bool negative) {
  Decimal n;
  if (magnitude == 0) return n;
  n.digits = std::to_string(magnitude);
  n.scale = n.Length();
  n.negative = negative;
  Trim(n);
  return n;
}

Decimal FromInt(int64_t v) {
  // Negating in unsigned arithmetic keeps INT64_MIN exact.
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return FromMagnitude(magnitude, v < 0);
}

// Parses to_chars' scientific text "d.ddde+XX" (or "de+XX") of a positive value.
Decimal FromScientific(const char* first, const char* last, bool negative) {
  // The text must contain an 'e'. "1.25e+02" gives digits "125" and exponent 2; as the digits are
  // read as 0.125, the scale is one more than the exponent, 3.
  Decimal n;
  const char* e = std::find(first, last, 'e');
  for (const char* p = first; p != e; ++p) {
    if (*p != '.') n.digits.push_back(*p);
  }
  int exponent = 0;
  const char* p = e + 1;
  // The standard from_chars takes a leading minus but no plus, so the plus is stepped over first.
  if (p != last && *p == '+') ++p;
  FromChars(p, last, exponent);
  n.scale = exponent + 1;
  n.negative = negative;
  Trim(n);
  return n;
}

// precision > 0: that many significant digits, correctly rounded; 0: the shortest digits
// that read back as the same value.
template <typename F>
Decimal FromFloating(F v, int precision) {
  // Zero of either sign comes back without a sign; the G and R formats put it back from the
  // original value.
  if (v == 0) return Decimal{};
  // The longest request is E999, which needs 1000 significant digits: one digit, the point, 999
  // more and an exponent such as "e+308" make 1006 characters.
  char buf[1100];
  const F magnitude = std::fabs(v);
  const std::to_chars_result r =
      precision > 0 ? ToCharsScientific(buf, buf + sizeof buf, magnitude, precision - 1)
                    : ToCharsScientific(buf, buf + sizeof buf, magnitude);
  return FromScientific(buf, r.ptr, std::signbit(v));
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(Decimal& n, int keep) {
  if (n.IsZero() || keep >= n.Length()) return;
  // A negative count means the value is less than a tenth of the last place shown, so it cannot
  // round up: 0.004 to one decimal has scale -2 and keep -1. With keep 0 the first digit still
  // decides, so 0.06 becomes 0.1.
  if (keep < 0) {
    n = Decimal{};
    return;
  }
  const bool up = n.digits[static_cast<size_t>(keep)] >= '5';
  n.digits.resize(static_cast<size_t>(keep));
  // The carry removes trailing nines, then raises the digit before them. If nothing is left, the
  // value has reached the next power of ten: 0.995 to two decimals keeps "99", which becomes "1"
  // with scale 1, that is 1.00.
  if (up) {
    while (!n.digits.empty() && n.digits.back() == '9') n.digits.pop_back();
    if (n.digits.empty()) {
      n.digits = "1";
      ++n.scale;
    } else {
      ++n.digits.back();
    }
  }
  const bool negative = n.negative;
  Trim(n);
  // A value rounded away to nothing loses its sign, so the fixed and custom formats don't print
  // "-0.00".
  n.negative = !n.IsZero() && negative;
}

// The scale is the number of digits before the point, so 12.345 to two decimals keeps 2 + 2
// digits, "1234", and the following '5' rounds it to 12.35.
void RoundFraction(Decimal& n, int fractionDigits) { RoundDigits(n, n.scale + fractionDigits); }

void Shift(Decimal& n, int powerOfTen) {
  if (!n.IsZero()) n.scale += powerOfTen;
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// ---- custom patterns ----

// Calls f(char, literal) for every character of a section, with quotes and escapes resolved:
// literal characters come with literal = true.
template <typename F>
void WalkSection(std::string_view s, F&& f) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      // Only the same kind of quote closes the run, and a backslash inside it is an ordinary
      // character. SplitSections skips quotes by the same rules; if the two differed, a ';' could
      // split a section in the middle of a literal.
      size_t end = s.find(c, i + 1);
      if (end == std::string_view::npos) end = s.size();  // an unclosed quote runs to the end
      for (size_t k = i + 1; k < end; ++k) f(s[k], true);
      i = end;
    } else if (c == '\\') {
      if (i + 1 < s.size()) f(s[++i], true);
      else f(c, true);
    } else {
      f(c, false);
    }
  }
}

// Up to three sections split at ';' outside quotes; anything after a third ';' is ignored.
std::array<std::string_view, 3> SplitSections(std::string_view pattern, int& count) {
  std::array<std::string_view, 3> sections{};
  // The count ends up at least 1, since the end of the pattern closes a section too. The returned
  // views point into the pattern, which must outlive them.
  count = 0;
  size_t start = 0;
  for (size_t i = 0; i <= pattern.size(); ++i) {
    if (i == pattern.size() || pattern[i] == ';') {
      sections[static_cast<size_t>(count++)] = pattern.substr(start, i - start);
      if (count == 3) break;
      start = i + 1;
    } else if (pattern[i] == '\'' || pattern[i] == '"') {
      const size_t end = pattern.find(pattern[i], i + 1);
      // For an unclosed quote this stops one short of the end, so that the loop's own increment
      // lands on the end and the last section is still recorded.
      i = end == std::string_view::npos ? pattern.size() - 1 : end;
    } else if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      ++i;
    }
  }
  return sections;
}

// Measured by Analyse before anything is written, because Emit must know at the first placeholder
// how many others follow it and how far to round.
struct SectionLayout {
  int integerPlaces = 0;  // '0' and '#' before the decimal point
  int integerMin = 0;     // integer digits always shown (from the first '0' on)
  int fractionPlaces = 0;
  int fractionMin = 0;    // fraction digits always shown (up to the last '0')
  bool grouping = false;
  int shift = 0;          // power of ten applied by '%' and scaling commas
};

SectionLayout Analyse(std::string_view section) {
  SectionLayout l;
  bool decimal = false;
  int firstIntegerZero = -1;
  int commaRun = 0;  // commas since the last integer placeholder
  // Commas still pending when the integer part ends scale the value, three powers of ten each.
  // "0,," has a shift of -6, so 5000000 shows as 5.
  auto closeCommas = [&] { l.shift -= 3 * commaRun; };
  WalkSection(section, [&](char c, bool literal) {
    if (literal) return;
    if (c == '0' || c == '#') {
      if (!decimal) {
        // A placeholder after the commas shows that they stood between digits, so they mean
        // grouping and the run starts again. "#,##0," therefore both groups and divides by 1000.
        if (commaRun > 0) l.grouping = true;
        commaRun = 0;
        if (c == '0' && firstIntegerZero < 0) firstIntegerZero = l.integerPlaces;
        ++l.integerPlaces;
      } else {
        ++l.fractionPlaces;
        if (c == '0') l.fractionMin = l.fractionPlaces;
      }
    } else if (c == '.' && !decimal) {
      closeCommas();
      commaRun = 0;
      decimal = true;
    } else if (c == ',' && !decimal && l.integerPlaces > 0) {
      ++commaRun;
    } else if (c == '%') {
      l.shift += 2;
    }
  });
  if (!decimal) closeCommas();
  // In "#,##0" the first '0' is placeholder 3 of 4, so one digit is always shown; in "0###" it is
  // placeholder 0, so all four are.
  l.integerMin = firstIntegerZero < 0 ? 0 : l.integerPlaces - firstIntegerZero;
  return l;
}

std::string Emit(std::string_view section, const SectionLayout& l, const Decimal& n, bool minus) {
  std::string out;
  // The minus goes ahead of the whole section, literals included: -5 under "$0" reads "-$5".
  if (minus) out.push_back('-');
  const int integerDigits = std::max(n.IntegerLength(), l.integerMin);
  const int fractionDigits = std::max(n.FractionLength(), l.fractionMin);
  auto emitInteger = [&](int position) {
    out.push_back(n.At(position));
    // The comma follows the digit at position 3, 6 and so on, counted from the units, so it falls
    // in the right place whatever literals surround the digits.
    if (l.grouping && position > 0 && position % 3 == 0) out.push_back(',');
  };
  // Digits that have no placeholder of their own are written just before the first one. 12345678
  // under "000-0000" has one digit too many and reads "1234-5678".
  auto emitLeading = [&] {
    for (int k = integerDigits - 1; k >= l.integerPlaces; --k) emitInteger(k);
  };
  int integerSeen = 0;
  int fractionSeen = 0;
  bool decimal = false;
  WalkSection(section, [&](char c, bool literal) {
    if (literal) {
      out.push_back(c);
      return;
    }
    if (c == '0' || c == '#') {
      if (!decimal) {
        if (integerSeen == 0) emitLeading();
        const int position = l.integerPlaces - 1 - integerSeen++;
        // Placeholders to the left of the number's first digit write nothing, unless integerMin
        // has raised integerDigits: 5 gives "5" under "#,##0" but "005" under "000".
        if (position < integerDigits) emitInteger(position);
      } else if (++fractionSeen <= fractionDigits) {
        out.push_back(n.At(-fractionSeen));
      }
    } else if (c == '.') {
      if (decimal) return;
      decimal = true;
      // A pattern such as ".00" has no integer placeholder to trigger the leading digits, so the
      // point does it: 12.5 reads "12.50".
      if (l.integerPlaces == 0) emitLeading();
      // When no fraction digits remain the point is dropped as well, so 3 under "0.##" is "3".
      if (fractionDigits > 0) out.push_back('.');
    } else if (c == ',') {
      // grouping and scaling only
    } else {
      out.push_back(c);
    }
  });
  return out;
}

std::string FormatCustom(const Decimal& value, std::string_view pattern) {
  int count = 0;
  const std::array<std::string_view, 3> sections = SplitSections(pattern, count);
  auto pick = [&](int wanted) { return wanted < count && !sections[static_cast<size_t>(wanted)].empty() ? wanted : 0; };
  int section = value.IsZero() ? pick(2) : value.negative ? pick(1) : 0;
  for (;;) {
    const std::string_view text = sections[static_cast<size_t>(section)];
    const SectionLayout layout = Analyse(text);
    Decimal n = value;
    Shift(n, layout.shift);
    RoundFraction(n, layout.fractionPlaces);
    // Rounding can turn a nonzero value into zero, which belongs to the zero section: -0.004 under
    // "0.00;(0.00);none" starts in the second section and ends as "none". The new section has its
    // own scaling and precision, so work restarts from the unrounded value. After one switch the
    // section equals pick(2), so the loop ends.
    if (n.IsZero() && !value.IsZero() && pick(2) != section) {
      section = pick(2);
      continue;
    }
    // Only the first section carries an automatic minus sign; the others spell out their own.
    return Emit(text, layout, n, section == 0 && n.negative);
  }
}

// ---- standard formats ----

// The whole part's digits, "0" for none.
std::string IntegerDigits(const Decimal& n) {
  std::string out;
  for (int k = std::max(n.IntegerLength(), 1) - 1; k >= 0; --k) out.push_back(n.At(k));
  return out;
}

std::string Grouped(std::string_view digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come, this one included, are a multiple of three:
    // "1234567" gets one at index 1 and one at index 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Rounded to `fraction` decimals, sign and optional grouping.
std::string Fixed(Decimal n, int fraction, bool grouping) {
  RoundFraction(n, fraction);
  const std::string integer = IntegerDigits(n);
  std::string out = n.negative ? "-" : "";
  out += grouping ? Grouped(integer) : integer;
  if (fraction > 0) {
    out.push_back('.');
    for (int j = 1; j <= fraction; ++j) out.push_back(n.At(-j));
  }
  return out;
}

std::string Exponent(char letter, int exponent, int minDigits) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

// d.ddd with exactly `fraction` decimals (E) or with the digits there are (G).
std::string Scientific(const Decimal& n, int fraction, char letter, int exponentDigits) {
  std::string out = n.negative ? "-" : "";
  const std::string digits = n.IsZero() ? "0" : n.digits;
  out.push_back(digits[0]);
  const int shown = fraction >= 0 ? fraction : static_cast<int>(digits.size()) - 1;
  if (shown > 0) {
    out.push_back('.');
    for (int j = 1; j <= shown; ++j) out.push_back(j < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(j)] : '0');
  }
  // The stored digits start after the point, so moving one in front lowers the exponent by one:
  // 1234.5 has scale 4 and gets exponent 3.
  return out + Exponent(letter, n.IsZero() ? 0 : n.scale - 1, exponentDigits);
}

// General form: plain digits, unless there are more whole digits than `maxDigits` or the
// exponent is -5 or lower.
std::string GeneralText(const Decimal& n, int maxDigits, char letter) {
  // 0.0001 has scale -3 and stays plain; 0.00001 has scale -4 and becomes "1E-05".
  if (!n.IsZero() && (n.scale > maxDigits || n.scale < -3)) return Scientific(n, -1, letter, 2);
  std::string out = n.negative ? "-" : "";
  if (n.IsZero()) return out + "0";
  if (n.scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n.scale), '0');
    return out + n.digits;
  }
  for (int k = n.scale - 1; k >= 0; --k) out.push_back(n.At(k));
  if (n.FractionLength() > 0) {
    out.push_back('.');
    out += std::string_view(n.digits).substr(static_cast<size_t>(n.scale));
  }
  return out;
}

struct Standard {
  char letter = 0;  // upper case
  bool lower = false;
  int precision = -1;  // -1: none given
};

// False means the pattern is custom, as with "#,##0" or "E0x". A letter followed only by digits
// counts as standard even if no such format exists, and the callers reject it later.
bool ParseStandard(std::string_view pattern, Standard& out) {
  if (pattern.empty()) {
    out = Standard{'G', false, -1};
    return true;
  }
  const char c = pattern[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  const std::string_view digits = pattern.substr(1);
  if (!std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; })) return false;
  if (digits.size() > 3)
    throw std::invalid_argument("number format \"" + std::string(pattern) + "\": precision above " +
                                std::to_string(MAX_PRECISION));
  out.lower = c >= 'a';
  out.letter = out.lower ? static_cast<char>(c - 'a' + 'A') : c;
  out.precision = -1;
  if (!digits.empty()) FromChars(digits.data(), digits.data() + digits.size(), out.precision);
  return true;
}

[[noreturn]] void Unsupported(std::string_view pattern, const char* why) {
  throw std::invalid_argument("number format \"" + std::string(pattern) + "\": " + why);
}

// F, N, P and E, which read the same for whole and fraction types.
bool FormatCommon(const Standard& s, const Decimal& n, std::string& out) {
  switch (s.letter) {
    case 'F': out = Fixed(n, s.precision < 0 ? 2 : s.precision, false); return true;
    case 'N': out = Fixed(n, s.precision < 0 ? 2 : s.precision, true); return true;
    case 'P': {
      Decimal p = n;
      // Scaling comes before rounding, so the precision applies to the percentage: 0.1234 gives
      // "12.34 %".
      Shift(p, 2);
      out = Fixed(p, s.precision < 0 ? 2 : s.precision, true) + " %";
      return true;
    }
    case 'E': {
      const int fraction = s.precision < 0 ? 6 : s.precision;
      Decimal e = n;
      RoundDigits(e, fraction + 1);
      out = Scientific(e, fraction, s.lower ? 'e' : 'E', 3);
      return true;
    }
    default: return false;
  }
}

// The bits are used by X only, which shows the two's complement form: -1 reads as sixteen F
// digits. The other formats work from the decimal digits.
std::string FormatWhole(const Decimal& n, uint64_t bits, std::string_view pattern) {
  Standard s;
  if (!ParseStandard(pattern, s)) return FormatCustom(n, pattern);
  std::string out;
  if (FormatCommon(s, n, out)) return out;
  switch (s.letter) {
    case 'D': {
      std::string digits = IntegerDigits(n);
      // The precision counts digits without the sign, so -5 under "D3" is "-005".
      if (static_cast<int>(digits.size()) < s.precision) digits.insert(0, static_cast<size_t>(s.precision) - digits.size(), '0');
      return (n.negative ? "-" : "") + digits;
    }
    case 'G':
    case 'R': {
      if (s.letter == 'G' && s.precision > 0) {
        Decimal g = n;
        // Rounding to fewer digits than the number has forces the exponent form: 12345 under "G2"
        // keeps "12" with scale 5, which is above 2, and reads "1.2E+04".
        RoundDigits(g, s.precision);
        return GeneralText(g, s.precision, s.lower ? 'e' : 'E');
      }
      return IntegerDigits(n).insert(0, n.negative ? "-" : "");
    }
    case 'X': {
      static constexpr char UPPER[] = "0123456789ABCDEF";
      static constexpr char LOWER[] = "0123456789abcdef";
      const char* table = s.lower ? LOWER : UPPER;
      std::string hex;
      do {
        hex.insert(hex.begin(), table[bits & 0xF]);
        bits >>= 4;
      } while (bits != 0);
      if (static_cast<int>(hex.size()) < s.precision) hex.insert(0, static_cast<size_t>(s.precision) - hex.size(), '0');
      return hex;
    }
    default: Unsupported(pattern, "unknown standard format");
  }
}

template <typename F>
std::string FormatFloating(F v, std::string_view pattern, int digits) {
  Standard s;
  const bool standard = ParseStandard(pattern, s);
  // The pattern is checked before the value, so a bad standard format throws for NaN and infinity
  // as well.
  if (standard && std::string_view("FNPEGR").find(s.letter) == std::string_view::npos)
    Unsupported(pattern, s.letter == 'D' || s.letter == 'X' ? "applies to whole numbers only" : "unknown standard format");
  if (!std::isfinite(v)) return NonFinite(static_cast<double>(v));
  if (!standard) return FormatCustom(FromFloating(v, digits), pattern);
  std::string out;
  if (s.letter == 'G' || s.letter == 'R') {
    // -0 keeps its sign here, so that the text reads back as -0.
    const bool negative = std::signbit(v);
    if (s.letter == 'G' && s.precision > 0) {
      // A precision above the usual digits is taken from the binary value itself, so 0.1 as a
      // double under "G17" reads "0.10000000000000001".
      Decimal g = FromFloating(v, std::max(s.precision, digits));
      RoundDigits(g, s.precision);
      g.negative = negative;
      return GeneralText(g, s.precision, s.lower ? 'e' : 'E');
    }
    Decimal shortest = FromFloating(v, 0);
    shortest.negative = negative;
    // A number whose shortest form needs 16 digits, such as 1234567890123456.0, stays plain, while
    // 1E+15 has one digit and scale 16, above 15, and takes the exponent form.
    return GeneralText(shortest, std::max(shortest.Length(), digits), s.lower && s.letter == 'G' ? 'e' : 'E');
  }
  // E asking for more digits than the usual precision takes them exactly.
  const int wanted = s.letter == 'E' ? std::max(digits, (s.precision < 0 ? 6 : s.precision) + 1) : digits;
  // The result can be ignored: G and R have returned by now and other letters were rejected, which
  // leaves F, N, P and E.
  FormatCommon(s, FromFloating(v, wanted), out);
  return out;
}

// ---- composite ----

size_t CodePoints(std::string_view s) {
  // Counts the bytes that are not UTF-8 continuation bytes, so "é" takes one column of the
  // alignment although it is two bytes long.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

[[noreturn]] void Malformed(std::string_view format, size_t position, const std::string& problem) {
  throw std::invalid_argument("composite format \"" + std::string(format) + "\": " + problem + " at position " +
                              std::to_string(position));
}

}  // namespace

std::string Number(int64_t value, std::string_view pattern) {
  return FormatWhole(FromInt(value), static_cast<uint64_t>(value), pattern);
}

std::string Number(uint64_t value, std::string_view pattern) {
  return FormatWhole(FromMagnitude(value, false), value, pattern);
}

std::string Number(double value, std::string_view pattern) { return FormatFloating(value, pattern, DOUBLE_DIGITS); }

std::string Number(float value, std::string_view pattern) { return FormatFloating(value, pattern, FLOAT_DIGITS); }

std::string General(double value) { return Number(value, ""); }

std::string General(float value) { return Number(value, ""); }

std::string FormatArg::ToString(std::string_view format) const {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // Text and booleans return before the format is looked at, so a pattern that would throw
        // for a number has no effect on them.
        if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else return Number(v, format);
      },
      m_value);
}

std::string Composite(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  const size_t n = format.size();
  auto readNumber = [&](size_t& i, size_t itemStart, const char* what) {
    const size_t start = i;
    int value = 0;
    while (i < n && format[i] >= '0' && format[i] <= '9') {
      value = value * 10 + (format[i] - '0');
      // Checked after each digit, so the value stays below a million before it is multiplied again
      // and cannot overflow an int. The same bound limits how much padding one item can ask for.
      if (value >= MAX_ITEM_NUMBER) Malformed(format, itemStart, std::string(what) + " too large");
      ++i;
    }
    if (i == start) Malformed(format, i, std::string("expected ") + what);
    return value;
  };
  auto skipSpaces = [&](size_t& i) {
    while (i < n && format[i] == ' ') ++i;
  };
  size_t i = 0;
  while (i < n) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      Malformed(format, i, "unmatched '}' (write \"}}\" for a brace)");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const size_t itemStart = i;
    ++i;
    const int index = readNumber(i, itemStart, "argument index");
    skipSpaces(i);
    int alignment = 0;
    if (i < n && format[i] == ',') {
      ++i;
      skipSpaces(i);
      // The minus must touch its digits: spaces are skipped before it, but "- 5" fails in
      // readNumber.
      const bool left = i < n && format[i] == '-';
      if (left) ++i;
      alignment = readNumber(i, itemStart, "alignment");
      if (left) alignment = -alignment;
      skipSpaces(i);
    }
    std::string_view itemFormat;
    if (i < n && format[i] == ':') {
      const size_t start = ++i;
      // The item ends at the first '}', even inside quotes, so a number pattern used here cannot
      // contain a brace.
      while (i < n && format[i] != '}') {
        if (format[i] == '{') Malformed(format, i, "'{' inside the format of an item");
        ++i;
      }
      itemFormat = format.substr(start, i - start);
    }
    // The end of the text has to be ruled out before format[i] is read on the next line.
    if (i >= n) Malformed(format, itemStart, "unclosed '{'");
    if (format[i] != '}') Malformed(format, i, std::string("unexpected '") + format[i] + "' in an item");
    ++i;
    // The index is compared only after the whole item has parsed, so a syntax error in the item is
    // reported first.
    if (static_cast<size_t>(index) >= args.size())
      Malformed(format, itemStart, "argument index " + std::to_string(index) + " with " + std::to_string(args.size()) +
                                       " argument(s)");
    const std::string text = args[static_cast<size_t>(index)].ToString(itemFormat);
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t length = CodePoints(text);
    // Text longer than the width is kept whole; the comparison also keeps the unsigned subtraction
    // from wrapping.
    const size_t pad = width > length ? width - length : 0;
    if (alignment > 0) out.append(pad, ' ');
    out += text;
    if (alignment < 0) out.append(pad, ' ');
  }
  return out;
}

}  // namespace Engine::Format
