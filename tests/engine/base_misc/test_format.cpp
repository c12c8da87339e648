/*
 * Checks the text that numbers and composite format strings turn into. Tables of value, pattern
 * and expected text are run through Format::Number, first with custom patterns built from
 * placeholders and sections, then with the one-letter standard formats. Format::General gives the
 * shortest text that reads back to the same value. Format::Composite places arguments in a string
 * and hands each item's format on to the number rules, so errors in a number format also surface
 * there. Bad formats are reported by std::invalid_argument, whose message the tests check in part.
 */
#include "engine/base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/bit_cast.h"

namespace {

namespace Format = Engine::Format;
using Format::FormatArg;

// The magnitude of this value, 9223372036854775808, does not fit an int64_t, so code that simply
// negates a negative number would overflow on it.
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

// Holds the value as int64_t so that large numbers reach the integer overload without passing
// through a double, which would lose their last digits.
struct WholeCase {
  int64_t value;
  const char* pattern;
  const char* expected;
};

TEST(FormatNumber, WholeNumbersWithCustomPatterns) {
  // Digits fill placeholders from the right and any surplus goes in at the first one. A comma
  // between placeholders groups by thousands, while one after the last placeholder divides by
  // 1000: "#,##0," turns 1234567 into 1234.567, then 1,235. Sections split by ';' serve positive,
  // negative and zero. The negative section replaces the minus sign, as in (1234), and the section
  // is settled after rounding: -499 with "0," is -0.499, hence zero.
  const WholeCase cases[] = {
      {1234, "#,##0", "1,234"},
      {0, "#,##0", "0"},
      {12, "#,##0", "12"},
      {999, "#,##0", "999"},
      {1000, "#,##0", "1,000"},
      {-1234567, "#,##0", "-1,234,567"},
      {I64_MAX, "#,##0", "9,223,372,036,854,775,807"},
      {I64_MIN, "#,##0", "-9,223,372,036,854,775,808"},
      {I64_MIN, "0", "-9223372036854775808"},
      {I64_MAX - 1, "0", "9223372036854775806"},  // not representable as a double
      {1234, "$#,##0", "$1,234"},
      {-5, "$#,##0", "-$5"},
      {1234, "#,#", "1,234"},
      {12345, "0,0", "12,345"},
      {1234, "#,##0.00", "1,234.00"},
      {5, "0", "5"},
      {5, "00", "05"},
      {123, "00", "123"},
      {7, "000", "007"},
      {5, "0.00", "5.00"},
      {12, "#.##", "12"},
      {0, "#", ""},
      {0, "#.##", ""},
      {0, "0.##", "0"},
      {5, "#0#", "05"},
      {1234567890, "(###) ###-####", "(123) 456-7890"},
      {4567890, "(###) ###-####", "() 456-7890"},
      {120, "0pts", "120pts"},
      {12, "0s", "12s"},
      {5, "'#'0", "#5"},
      {5, "\"#,\"0", "#,5"},
      {5, "\\#0", "#5"},
      {5, "0\\", "5\\"},
      {5, "0'abc", "5abc"},  // an unclosed quote runs to the end
      {5, "0 E", "5 E"},
      {5, "0%", "500%"},
      {1234567, "#,##0,", "1,235"},   // one scaling comma: thousands, rounded half away
      {1234567, "0,,", "1"},
      {1500000, "0,,", "2"},
      {-1500000, "0,,", "-2"},
      {1499999, "0,,.0", "1.5"},
      {1234567, "#,##0,, M", "1 M"},
      {1234, "0;(0);zero", "1234"},
      {-1234, "0;(0);zero", "(1234)"},
      {0, "0;(0);zero", "zero"},
      {-1, "0;", "-1"},            // empty negative section: the first one, with a sign
      {-5, "0;;zero", "-5"},
      {0, "0;;zero", "zero"},
      {0, "0;(0)", "0"},
      {-1234, "#,##0;(#,##0)", "(1,234)"},
      {5, "0;(0);zero;ignored", "5"},
      {-499, "0,", "0"},  // rounds to zero: no minus sign
      {-499, "0,;(0,);nil", "nil"},
      {-499, "0,;(0,)", "0"},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
    EXPECT_EQ(c.expected, Format::Number(c.value, c.pattern));
  }
}

TEST(FormatNumber, OtherIntegerTypes) {
  EXPECT_EQ("42", Format::Number(42, "0"));
  EXPECT_EQ("-7", Format::Number(static_cast<int16_t>(-7), "0"));
  // The largest uint64_t would read as -1 if it passed through int64_t, so unsigned values need a
  // path of their own. WholeCase could not hold it.
  EXPECT_EQ("18,446,744,073,709,551,615", Format::Number(std::numeric_limits<uint64_t>::max(), "#,##0"));
  EXPECT_EQ("FFFFFFFFFFFFFFFF", Format::Number(std::numeric_limits<uint64_t>::max(), "X"));
  EXPECT_EQ("007", Format::Number(size_t{7}, "D3"));
}

// The double counterpart of WholeCase; its value goes to the floating-point overload, which rounds
// to significant digits before the pattern is applied.
struct FractionCase {
  double value;
  const char* pattern;
  const char* expected;
};

TEST(FormatNumber, FractionsWithCustomPatterns) {
  // Rounding happens twice: first to 15 significant digits, then half away from zero to the places
  // of the pattern. So 2.675, stored slightly below that, becomes 2.68, and 123456789012345678
  // loses its tail to zeros. A result that rounds to zero has no minus sign and takes the zero
  // section if there is one: 0.001 with "0.0;(0.0);zero" gives "zero".
  const FractionCase cases[] = {
      {1234.5, "#,##0", "1,235"},
      {1234.4, "#,##0", "1,234"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.5, "0", "1"},
      {0.5, "#.##", ".5"},
      {1.0, "#.##", "1"},
      {1.0, "0.##", "1"},
      {1.005, "0.00", "1.01"},  // 15 significant digits first: 1.00500000000000
      {2.675, "0.00", "2.68"},
      {0.125, "0.00", "0.13"},
      {1234.5678, "#,##0.00", "1,234.57"},
      {9.995, "0.00", "10.00"},
      {99.96, "#,##0.0", "100.0"},
      {12.3456, "0.0#", "12.35"},
      {12.3, "0.0#", "12.3"},
      {12.0, "0.0#", "12.0"},
      {0.4, "#", ""},
      {0.6, "#", "1"},
      {0.12, "0%", "12%"},
      {0.1234, "0.0%", "12.3%"},
      {-0.001, "0.00", "0.00"},
      {-0.001, "0.0;(0.0)", "0.0"},
      {0.001, "0.0;(0.0);zero", "zero"},
      {-0.0, "0.0", "0.0"},
      {1e20, "#,##0", "100,000,000,000,000,000,000"},
      {1e-20, "0.00", "0.00"},
      {123456789012345678.0, "0", "123456789012346000"},
      {12.5, ".00", "12.50"},
      {65.4, "00", "65"},
      {3.14159, "0.00 'rad'", "3.14 rad"},
  };
  for (const FractionCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
    EXPECT_EQ(c.expected, Format::Number(c.value, c.pattern));
  }
}

// A float is cut to 7 significant digits where a double gets 15. 123456792 becomes 1234568
// followed by two zeros, hence 123,456,800. Widening to double first would print the float's
// stored error instead.
TEST(FormatNumber, FloatsUseSevenDigits) {
  EXPECT_EQ("1.01", Format::Number(1.005f, "0.00"));  // 1.00499999523 as a float, 1.005000 to 7 digits
  EXPECT_EQ("0.10", Format::Number(0.1f, "0.00"));
  EXPECT_EQ("123,456,800", Format::Number(123456789.0f, "#,##0"));  // the float is 123456792
}

TEST(FormatNumber, NonFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  // Custom, empty and standard patterns alike are passed over for these values, so no grouping,
  // decimals or padding may touch the words.
  for (const char* pattern : {"0", "#,##0.00", "", "F2", "N0", "G"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ("NaN", Format::Number(std::nan(""), pattern));
    EXPECT_EQ("Infinity", Format::Number(inf, pattern));
    EXPECT_EQ("-Infinity", Format::Number(-inf, pattern));
    EXPECT_EQ("-Infinity", Format::Number(-std::numeric_limits<float>::infinity(), pattern));
  }
}

TEST(FormatNumber, StandardFormats) {
  // A letter, with an optional precision after it. D pads the digits without counting the sign (-5
  // with D3 is -005), X shows a negative as its 64-bit two's complement, and a small letter gives
  // small letters in the output. E writes at least three exponent digits, G only two. N and F use
  // two decimals when no precision is given.
  const WholeCase whole[] = {
      {1234, "N0", "1,234"},       {1234567, "N", "1,234,567.00"}, {-1234, "N1", "-1,234.0"},
      {5, "D2", "05"},             {-5, "D3", "-005"},              {123, "D2", "123"},
      {I64_MIN, "D", "-9223372036854775808"},                       {255, "X", "FF"},
      {255, "x4", "00ff"},         {-1, "X", "FFFFFFFFFFFFFFFF"},   {0, "X", "0"},
      {42, "F2", "42.00"},         {42, "F", "42.00"},              {12345, "G", "12345"},
      {12345, "G3", "1.23E+04"},   {12345, "g3", "1.23e+04"},       {12345, "E2", "1.23E+004"},
      {0, "E1", "0.0E+000"},       {1, "P0", "100 %"},              {I64_MAX, "G", "9223372036854775807"},
  };
  for (const WholeCase& c : whole) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
    EXPECT_EQ(c.expected, Format::Number(c.value, c.pattern));
  }
  // The E20 row wants the exact expansion of the stored double, so a precision this high must not
  // go through the 15-digit rounding that custom patterns use.
  const FractionCase fractions[] = {
      {1234.5678, "N2", "1,234.57"}, {3.14159, "F2", "3.14"},  {2.5, "F0", "3"},
      {3.0, "F", "3.00"},            {-0.001, "F2", "0.00"},   {0.5, "P0", "50 %"},
      {0.12345, "P1", "12.3 %"},     {1234.5678, "E2", "1.23E+003"}, {-1234.5678, "e3", "-1.235e+003"},
      {1234.5678, "G3", "1.23E+03"}, {1234.5678, "G", "1234.5678"},  {0.1, "R", "0.1"},
      {1e-10, "E20", "1.00000000000000003643E-010"},
  };
  for (const FractionCase& c : fractions) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
    EXPECT_EQ(c.expected, Format::Number(c.value, c.pattern));
  }
}

TEST(FormatNumber, BadStandardFormatsThrow) {
  // D and X are for whole numbers only, and the argument's type decides that, so even 1.5 is not
  // rounded to fit.
  EXPECT_THROW(Format::Number(1.5, "D2"), std::invalid_argument);
  EXPECT_THROW(Format::Number(1.5f, "X"), std::invalid_argument);
  // NaN ignores the patterns in the test above, yet D still throws: the type of the value is
  // checked before the value itself.
  EXPECT_THROW(Format::Number(std::nan(""), "D"), std::invalid_argument);
  EXPECT_THROW(Format::Number(int64_t{1}, "Q"), std::invalid_argument);
  EXPECT_THROW(Format::Number(int64_t{1}, "F1000"), std::invalid_argument);
  // Written as a try block because the message matters: it has to quote the offending format. Any
  // other exception type would escape the handler and fail the test.
  try {
    Format::Number(1.5, "Z7");
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("\"Z7\"")) << e.what();
  }
}

TEST(FormatGeneral, ShortestRoundTripText) {
  struct Case {
    double value;
    const char* expected;
  };
  // Plain notation gives way to an exponent at both ends: 1e14 and 0.0001 are written out, 1e15
  // and 0.00001 are not. The exponent has at least two digits, and a negative zero keeps its sign,
  // unlike under a custom pattern.
  const Case doubles[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {100.0, "100"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {5e-324, "5E-324"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
  };
  for (const Case& c : doubles) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, Format::General(c.value));
    EXPECT_EQ(c.expected, Format::Number(c.value, "G"));
    const std::string text = Format::General(c.value);
    // Compares bits, not values, because 0.0 == -0.0 holds and would hide a lost sign.
    EXPECT_EQ(Engine::BitCast<uint64_t>(c.value), Engine::BitCast<uint64_t>(std::strtod(text.c_str(), nullptr)));
  }
  struct FloatCase {
    float value;
    const char* expected;
  };
  // For a float the exponent comes in sooner: 1e7 is written 1E+07. 16777216 stays plain although
  // it has just as many places, since all eight are significant digits.
  const FloatCase floats[] = {
      {0.1f, "0.1"},           {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"},
      {1e7f, "1E+07"},         {1234567.0f, "1234567"},     {3.4028235e38f, "3.4028235E+38"},
      {-0.5f, "-0.5"},         {1e-5f, "1E-05"},            {0.0001f, "0.0001"},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, Format::General(c.value));
    // Parsed with strtof, so the text is rounded straight to float. The digits are only enough to
    // single out a float, not the double it would widen to.
    EXPECT_EQ(c.value, std::strtof(Format::General(c.value).c_str(), nullptr));
  }
}

TEST(FormatComposite, Items) {
  EXPECT_EQ("$1234", Format::Composite("${0}", 1234));
  EXPECT_EQ("$1,234", Format::Composite("${0}", Format::Number(1234, "#,##0")));
  EXPECT_EQ("1,234", Format::Composite("{0:#,##0}", 1234));
  EXPECT_EQ("12s", Format::Composite("{0}s", 12));
  EXPECT_EQ("l0s2", Format::Composite("l{0}s{1}", 0, 2));
  EXPECT_EQ("Level 1", Format::Composite("Level {0}", 1));
  EXPECT_EQ("120pts", Format::Composite("{0}pts", int64_t{120}));
  EXPECT_EQ("01:05", Format::Composite("{0:00}:{1:00}", 1, 5));
  EXPECT_EQ("ba", Format::Composite("{1}{0}", "a", std::string("b")));
  EXPECT_EQ("x x", Format::Composite("{0} {0}", std::string_view("x")));
  EXPECT_EQ("True/False", Format::Composite("{0}/{1}", true, false));
  // Each argument keeps its own type. Were the float widened first, it would print as
  // 0.10000000149011612.
  EXPECT_EQ("0.1 0.1", Format::Composite("{0} {1}", 0.1, 0.1f));
  EXPECT_EQ("no items", Format::Composite("no items"));
  EXPECT_EQ("", Format::Composite(""));
  // Surplus arguments are ignored, whereas an index without an argument throws, as the last test
  // here shows.
  EXPECT_EQ("unused", Format::Composite("unused", 1, 2));
  // Doubled braces stand for one literal brace. Read from the left this is "{{", then the item
  // {0}, then "}}". In the next line the doubled braces enclose a bare 0, so no item is left and
  // the argument goes unused.
  EXPECT_EQ("{7}", Format::Composite("{{{0}}}", 7));
  EXPECT_EQ("{0}", Format::Composite("{{0}}", 7));
  EXPECT_EQ("1,234.50", Format::Composite("{0:N2}", 1234.5));
  EXPECT_EQ("07", Format::Composite("{0:D2}", 7));
  EXPECT_EQ("3.14", Format::Composite("{0:F2}", 3.14159f));
  EXPECT_EQ("abc", Format::Composite("{0:0.00}", "abc"));  // strings ignore number formats
  // A colon with nothing after it counts as no format at all.
  EXPECT_EQ("7", Format::Composite("{0:}", 7));
}

TEST(FormatComposite, Alignment) {
  // The number after the comma is a minimum width: positive pads on the left, negative on the
  // right. Padding comes after the number format, so {0,6:F2} first makes 3.14 and then adds two
  // spaces.
  EXPECT_EQ("   42", Format::Composite("{0,5}", 42));
  EXPECT_EQ("42   |", Format::Composite("{0,-5}|", 42));
  EXPECT_EQ("  3.14", Format::Composite("{0,6:F2}", 3.14159));
  EXPECT_EQ("123456", Format::Composite("{0,3}", 123456));  // never cut
  // Spaces are allowed around the comma and the width, but not before the index: "{ 0}" is among
  // the malformed cases below.
  EXPECT_EQ("  ab|", Format::Composite("{0 , 4 }|", "ab"));
  EXPECT_EQ("  é", Format::Composite("{0,3}", "\xC3\xA9"));  // counted in characters, not bytes
}

TEST(FormatComposite, SpanOfArguments) {
  // A list built at run time can stand in for separate arguments, and it may mix types because
  // each FormatArg remembers what it was made from.
  const std::vector<FormatArg> args = {FormatArg(1), FormatArg("two"), FormatArg(3.5)};
  EXPECT_EQ("1 two 3.5", Format::Composite("{0} {1} {2}", args));
  EXPECT_EQ("3.50", args[2].ToString("0.00"));
}

TEST(FormatComposite, MalformedFormatsThrowNamingTheProblem) {
  struct Case {
    const char* format;
    const char* message;
  };
  // Positions count from 0. A syntax error points at the character where parsing failed, such as
  // the '}' at 4 in "{0,-}". An unclosed item, a bad index or an oversized width points at the
  // item's opening brace. The last row is raised by the number formatter and must come through
  // with its own wording.
  const Case cases[] = {
      {"{0", "unclosed '{' at position 0"},
      {"a{0:#,##0", "unclosed '{' at position 1"},
      {"{", "expected argument index at position 1"},
      {"{}", "expected argument index at position 1"},
      {"{a}", "expected argument index at position 1"},
      {"{ 0}", "expected argument index at position 1"},
      {"{1}", "argument index 1 with 1 argument(s) at position 0"},
      {"x}", "unmatched '}' (write \"}}\" for a brace) at position 1"},
      {"{0}}", "unmatched '}'"},
      {"{0,}", "expected alignment at position 3"},
      {"{0,-}", "expected alignment at position 4"},
      {"{0x}", "unexpected 'x' in an item at position 2"},
      {"{0:{}", "'{' inside the format of an item at position 3"},
      {"{1000000}", "argument index too large at position 0"},
      {"{0,1000000}", "alignment too large at position 0"},
      {"{0:Q}", "number format \"Q\": unknown standard format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    try {
      // Exactly one argument is passed, so {1} is the first index out of range and {0:Q} fails on
      // its format alone.
      Format::Composite(c.format, 5);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
    }
  }
  EXPECT_THROW(Format::Composite("{0}"), std::invalid_argument);
}

}  // namespace
