// The portable number text (the web build's) must write and read exactly what the C++
// library's <charconv> does natively.
#include "engine/base/charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/bit_cast.h"

namespace {

// Reference text from the library. to_chars writes no terminating zero, so the string is cut at
// the returned end pointer. The 400 bytes are far more than any shortest form needs, which is why
// the error code is not looked at.
template <typename F>
std::string Std(F v) {
  char buf[400];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
template <typename F>
std::string Portable(F v) {
  char buf[400];
  return std::string(buf, Engine::PortableToChars(buf, buf + sizeof buf, v).ptr);
}
template <typename F>
std::string StdScientific(F v) {
  char buf[400];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr);
}
// A function of its own name on the portable side, where the library uses an overload taking
// chars_format. Both choose the shortest digits here, since no precision is given.
template <typename F>
std::string PortableScientific(F v) {
  char buf[400];
  return std::string(buf, Engine::PortableToCharsScientific(buf, buf + sizeof buf, v).ptr);
}

// Edge values plus a spread of bit patterns over every exponent, for floats and doubles.
std::vector<float> FloatCases() {
  std::vector<float> v = {0.0f, -0.0f, 0.1f, 1.0f, -2.5f, 100.0f, 1e7f, 1.5e10f, 123456.0f, 3.4028235e38f,
                          1e-45f, 1.17549435e-38f, 0.3f, 16777216.0f, 1e-5f, 0.001f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
  // Stops short of 0x7F800000, the bit pattern of infinity. The step of 1000003 is below the 2^23
  // patterns that share an exponent, so each exponent gets about eight values with varied digits.
  for (uint32_t bits = 1; bits < 0x7F800000u; bits += 0x000F4243u) v.push_back(Engine::BitCast<float>(bits));
  // Powers of two are a special case for shortest digits: the next float below is only half as far
  // away as the next one above. The range runs from the smallest subnormal to the largest power.
  for (int e = -149; e <= 127; ++e) v.push_back(std::ldexp(1.0f, e));
  return v;
}
std::vector<double> DoubleCases() {
  // 9007199254740993 is 2^53 + 1, which no double can hold, so the literal itself rounds to 2^53.
  std::vector<double> v = {0.0, -0.0, 0.1, 1.0, -2.5, 1e22, 1e23, 123456789012345680000.0, 5e-324,
                           1.7976931348623157e308, 0.3, 9007199254740993.0, 1e-7,
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  // The same sweep for doubles, with four or five values for each exponent and about 9000 in all.
  for (uint64_t bits = 1; bits < 0x7FF0000000000000ull; bits += 0x0003A4B5C6D7E8F1ull) {
    v.push_back(Engine::BitCast<double>(bits));
  }
  for (int e = -1074; e <= 1023; e += 7) v.push_back(std::ldexp(1.0, e));
  return v;
}

TEST(Charconv, ShortestTextMatchesTheLibrary) {
  for (float f : FloatCases()) {
    // The bit pattern goes into the message because it identifies the failing input exactly, even
    // for NaN or a negative zero.
    ASSERT_EQ(Portable(f), Std(f)) << "float bits " << std::hex << Engine::BitCast<uint32_t>(f);
    ASSERT_EQ(PortableScientific(f), StdScientific(f)) << "float bits " << std::hex << Engine::BitCast<uint32_t>(f);
  }
  for (double d : DoubleCases()) {
    ASSERT_EQ(Portable(d), Std(d)) << "double bits " << std::hex << Engine::BitCast<uint64_t>(d);
    ASSERT_EQ(PortableScientific(d), StdScientific(d)) << "double bits " << std::hex << Engine::BitCast<uint64_t>(d);
  }
}

TEST(Charconv, ScientificWithPrecisionMatchesTheLibrary) {
  // These reach the awkward roundings: 9.995 at precision 0 carries into a new exponent (1e+01),
  // 0.125 at precision 1 is an exact tie between 1.2 and 1.3, and precision 20 asks for digits
  // beyond those that round-trip.
  for (double d : {0.0, 1.0, -1234.5678, 1e300, 2.5e-310, 0.125, 9.995}) {
    for (int precision : {0, 1, 3, 6, 14, 20}) {
      char a[400];
      char b[400];
      const std::string portable(a, Engine::PortableToCharsScientific(a, a + sizeof a, d, precision).ptr);
      const std::string library(b, std::to_chars(b, b + sizeof b, d, std::chars_format::scientific, precision).ptr);
      EXPECT_EQ(portable, library) << d << " precision " << precision;
    }
  }
}

TEST(Charconv, TooSmallABufferIsRefused) {
  char buf[4];
  // The text needs eight characters and has room for four. Like the library, the function must
  // then report the end of the buffer as its pointer, not the place where it gave up.
  const auto r = Engine::PortableToChars(buf, buf + sizeof buf, 0.123456f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// Each text is read by both; they must agree on the value, the end and the error.
TEST(Charconv, ReadingMatchesTheLibrary) {
  // Some texts are refused outright (a leading plus or space), some are read only in part ("1e5x"
  // stops before the x), and some are out of range, at times for one type only: 3.4028236e38 fits
  // a double but overflows a float.
  const std::vector<std::string> texts = {
      "0", "-0", "1.5", "-2.25e3", "1e-400", "1e400", "-1e400", ".5", "5.", ".", "-", "+1", " 1", "1e", "1e+",
      "1e5x", "0x1p3", "inf", "-Infinity", "infinit", "nan", "NaN(123abc)", "nan(", "nan(1", "abc", "",
      "12.34.56", "1.7976931348623157e308", "4.9e-324", "2e-324", "00012", "1E2", "0.000", "3.4028236e38"};
  for (const std::string& t : texts) {
    const char* first = t.data();
    const char* last = first + t.size();
    // No text reads as -7, so a reader that reports success without storing a value fails the
    // comparison.
    double portable = -7.0;
    double library = -7.0;
    const auto rp = Engine::PortableFromChars(first, last, portable);
    const auto rl = std::from_chars(first, last, library);
    EXPECT_EQ(rp.ec, rl.ec) << '"' << t << '"';
    EXPECT_EQ(rp.ptr - first, rl.ptr - first) << '"' << t << '"';
    // A NaN never equals itself, so for NaN the error code and the end position are the whole
    // check. After an error the two values are not compared.
    if (rl.ec == std::errc() && !std::isnan(library)) {
      EXPECT_EQ(portable, library) << '"' << t << '"';
    }
    // Float gets its own pass because its range and rounding differ: 1.7976931348623157e308 is a
    // good double and must be out of range here.
    float portableF = -7.0f;
    float libraryF = -7.0f;
    const auto rpf = Engine::PortableFromChars(first, last, portableF);
    const auto rlf = std::from_chars(first, last, libraryF);
    EXPECT_EQ(rpf.ec, rlf.ec) << "float \"" << t << '"';
    EXPECT_EQ(rpf.ptr - first, rlf.ptr - first) << "float \"" << t << '"';
    if (rlf.ec == std::errc() && !std::isnan(libraryF)) {
      EXPECT_EQ(portableF, libraryF) << "float \"" << t << '"';
    }
  }
}

}  // namespace
