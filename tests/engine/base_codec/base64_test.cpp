/*
 * Holds the Base64 codec to exactly one text for each byte string: known pairs are checked both
 * ways, strings of many lengths make the round trip, and near misses are refused with a reason.
 * The output string often starts as "stale" to show that Decode replaces it on success and empties
 * it on failure.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/base64.h"

namespace {

using Engine::Base64::Decode;
using Engine::Base64::Encode;

TEST(Base64, KnownVectorsBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Encode(bytes), text);
    std::string out = "stale";
    ASSERT_TRUE(Decode(text, out)) << text;
    EXPECT_EQ(out, bytes);
  }
}

TEST(Base64, EveryByteAndLengthRoundTrips) {
  std::mt19937 rng(7);
  for (size_t length = 0; length < 300; ++length) {
    std::string bytes(length, '\0');
    // Strings shorter than 256 count up from 0; longer ones take bytes from the generator, whose
    // fixed seed makes a failure repeatable.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(length < 256 ? i : rng());
    std::string out;
    ASSERT_TRUE(Decode(Encode(bytes), out)) << length;
    ASSERT_EQ(out, bytes) << length;
  }
}

TEST(Base64, RejectsAnythingButTheCanonicalForm) {
  struct Case {
    std::string text;
    const char* why;
  };
  // Length is judged before content, so "Zm9v\n" is reported for its five characters, not its
  // newline. In "Zm9=" the '9' is 61, binary 111101, and its last two bits belong to no byte.
  const Case cases[] = {
      {"Zg=", "not a multiple of 4"},
      {"Zm9vY", "not a multiple of 4"},
      {"Zm9v\n", "not a multiple of 4"},
      {"Zm 9", "byte 0x20 at offset 2"},
      {"Zm9-", "'-' at offset 3"},
      {"Zm9_", "'_' at offset 3"},
      {"Zm\t9", "byte 0x09 at offset 2"},
      {std::string("Zm\0v", 4), "byte 0x00 at offset 2"},
      {"Zm9\xc3", "byte 0xc3 at offset 3"},
      {"Z===", "'=' at offset 1"},
      {"====", "'=' at offset 0"},
      {"Zg==Zm9v", "'=' at offset 2"},
      {"Zm=v", "'=' at offset 2"},
      {"Zh==", "non-zero bits"},  // "f" is "Zg=="; the unused bits of 'h' are set
      {"Zm9=", "non-zero bits"},
  };
  for (const auto& c : cases) {
    std::string out = "stale", error;
    EXPECT_FALSE(Decode(c.text, out, &error)) << c.text;
    EXPECT_TRUE(out.empty()) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
