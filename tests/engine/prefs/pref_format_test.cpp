/*
 * Checks the text form of the preference store: Write turns entries into JSON and Read turns it
 * back. Round trips cover the extreme values, and parsing with the JSON library checks the written
 * text independently of Read. The other tests separate two kinds of failure: a text that is no
 * store at all gives `readable` false and no entries, while a bad entry is skipped and reported in
 * `problems` beside the good ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/bit_cast.h"
#include "engine/prefs/pref_format.h"

namespace {

using namespace Engine::PrefFormat;

// The argument is pasted in as raw text, so callers can pass repeated keys or excessive nesting
// that a JSON object could not hold.
std::string Wrap(const std::string& entriesJson) {
  return R"({"format": "millrace-prefs", "version": 1, "entries": )" + entriesJson + "}";
}

// Equal sizes plus every key of `a` found in `b` mean equal key sets. SameValue is used because ==
// would call a NaN different from itself and 0 equal to -0.
void ExpectSameEntries(const Entries& a, const Entries& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [key, value] : a) {
    const auto it = b.find(key);
    ASSERT_NE(it, b.end()) << key;
    EXPECT_TRUE(SameValue(value, it->second)) << key;
  }
}

TEST(PrefFormat, EveryKindRoundTripsExactly) {
  constexpr auto lim = std::numeric_limits<float>();
  // Values that a careless conversion would change: signed zeros, denormals, infinities and NaNs
  // with different bits. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is
  // already rounded to 16777216.
  const float floats[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 16777217.0f, 1e-30f, lim.denorm_min(), -lim.denorm_min(),
                          lim.min(), lim.max(), -lim.max(), lim.infinity(), -lim.infinity(), lim.quiet_NaN(),
                          Engine::BitCast<float>(0x7FC00001u), Engine::BitCast<float>(0xFFC00000u),
                          Engine::BitCast<float>(0x7F800001u)};
  Entries entries;
  for (size_t i = 0; i < std::size(floats); ++i) entries["float" + std::to_string(i)] = floats[i];
  entries["int_min"] = std::numeric_limits<int32_t>::min();
  entries["int_max"] = std::numeric_limits<int32_t>::max();
  entries["int_zero"] = int32_t{0};
  entries["empty"] = std::string();
  entries["unicode \xe2\x9c\x93"] = std::string("r\xc3\xa9sum\xc3\xa9 \xf0\x9f\x8c\x8a \"quoted\"\n\\");
  // The length is given because construction from a plain C string would stop at the zero byte.
  entries["nul"] = std::string("a\0b", 3);
  entries["not utf-8"] = std::string("\xff\xfe\xc0\x80\xed\xa0\x80", 7);
  entries["long"] = std::string(100000, 'x');
  entries[""] = int32_t{5};

  const std::string text = Write(entries);
  Entries back;
  const ReadResult r = Read(text, back);
  ASSERT_TRUE(r.readable) << r.error;
  EXPECT_TRUE(r.problems.empty());
  ExpectSameEntries(entries, back);
  EXPECT_EQ(Write(back), text) << "writing what was read gives the same text";
}

TEST(PrefFormat, IsReadableByHand) {
  Entries entries{{"volume", 0.1f}, {"permissions_asked", int32_t{1}}, {"name", std::string("Mill")},
                  {"raw", std::string("\xff")}, {"gone", -std::numeric_limits<float>::infinity()}};
  // Parsed by the library and not by Read, so that matching mistakes in Write and Read cannot hide
  // each other.
  const auto json = nlohmann::json::parse(Write(entries));
  EXPECT_EQ(json["format"], "millrace-prefs");
  EXPECT_EQ(json["version"], 1);
  // The short decimal is expected, not the float's exact value 0.100000001490116..., so a person
  // can read and edit it.
  EXPECT_EQ(json["entries"]["volume"].dump(), R"({"type":"float","value":0.1})");
  EXPECT_EQ(json["entries"]["permissions_asked"].dump(), R"({"type":"int","value":1})");
  EXPECT_EQ(json["entries"]["name"].dump(), R"({"type":"string","value":"Mill"})");
  // The single byte 0xFF is not UTF-8 and cannot be JSON text, so "base64" takes the place of
  // "value".
  EXPECT_EQ(json["entries"]["raw"].dump(), R"({"base64":"/w==","type":"string"})");
  // JSON has no number for infinity, so it is written as text.
  EXPECT_EQ(json["entries"]["gone"].dump(), R"({"type":"float","value":"-inf"})");
}

TEST(PrefFormat, AcceptsHandWrittenNumbers) {
  Entries e;
  // A whole number is fine for a float. 3.4028235e38 lies slightly above the largest float but
  // rounds to it, so it must not count as out of range.
  const ReadResult r = Read(Wrap(R"J({"f": {"type": "float", "value": 2}, "g": {"type": "float", "value": 3.4028235e38},
      "n": {"type": "float", "value": "nan(0x7fc00005)"}, "i": {"type": "int", "value": -2147483648}})J"), e);
  ASSERT_TRUE(r.readable) << r.error;
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
  EXPECT_EQ(std::get<float>(e.at("f")), 2.0f);
  EXPECT_EQ(std::get<float>(e.at("g")), std::numeric_limits<float>::max());
  EXPECT_EQ(Engine::BitCast<uint32_t>(std::get<float>(e.at("n"))), 0x7FC00005u);
  EXPECT_EQ(std::get<int32_t>(e.at("i")), std::numeric_limits<int32_t>::min());
}

TEST(PrefFormat, RejectsTextsThatAreNotAStore) {
  struct Case {
    std::string text;
    const char* why;
  };
  // Parts of the expected messages, matched as substrings. A repeated key rejects the whole text,
  // since neither value can be preferred, and 100 nested arrays exceed the depth limit.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"format\": \"millrace-prefs\", \"version\": 1, \"entries\": {", "not valid JSON"},
      {Wrap("{}") + " {}", "not valid JSON"},
      {"\x1f\x8b\x08\x00", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"version": 1, "entries": {}})", "not a preference store"},
      {R"({"format": "other", "version": 1, "entries": {}})", "not a preference store"},
      {R"({"format": "millrace-prefs", "entries": {}})", "no format \"version\""},
      {R"({"format": "millrace-prefs", "version": "1", "entries": {}})", "no format \"version\""},
      {R"({"format": "millrace-prefs", "version": 2, "entries": {}})", "format version 2"},
      {R"({"format": "millrace-prefs", "version": 1})", "no \"entries\""},
      {R"({"format": "millrace-prefs", "version": 1, "entries": []})", "no \"entries\""},
      {Wrap(R"({"a": {"type": "int", "value": 1}, "a": {"type": "int", "value": 2}})"), "key \"a\" twice"},
      {Wrap(std::string(100, '[') + std::string(100, ']')), "deeper than"},
  };
  for (const auto& c : cases) {
    // Starts with an entry to prove that Read empties its output even when it fails.
    Entries e{{"stale", int32_t{1}}};
    const ReadResult r = Read(c.text, e);
    EXPECT_FALSE(r.readable) << c.text;
    EXPECT_TRUE(e.empty()) << c.text;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.text << " -> " << r.error;
  }
}

TEST(PrefFormat, SkipsBadEntriesAndKeepsTheRest) {
  struct Case {
    std::string entry;
    const char* why;
  };
  // The integers lie one beyond each end of the int32 range. 0x3f800000 is the bit pattern of 1.0,
  // so it is refused inside nan(...). A string may have "value" or "base64", not both.
  const Case cases[] = {
      {R"({"type": "bool", "value": true})", "unknown type \"bool\""},
      {R"({"value": 1})", "no \"type\""},
      {R"({"type": "int"})", "no \"value\""},
      {R"({"type": "int", "value": 2147483648})", "out of range"},
      {R"({"type": "int", "value": -2147483649})", "out of range"},
      {R"({"type": "int", "value": 1.5})", "not a whole number"},
      {R"({"type": "int", "value": "1"})", "not a whole number"},
      {R"({"type": "float", "value": 1e39})", "out of range"},
      {R"({"type": "float", "value": "NaN"})", "not a number"},
      {R"J({"type": "float", "value": "nan(0x3f800000)"})J", "not a number"},
      {R"({"type": "float", "value": null})", "not a number"},
      {R"({"type": "string", "value": 5})", "not text"},
      {R"({"type": "string", "base64": "@@@@"})", "outside the alphabet"},
      {R"({"type": "string", "value": "a", "base64": "YQ=="})", "unknown member \"base64\""},
      {R"({"type": "int", "value": 1, "note": "x"})", "unknown member \"note\""},
      {R"([1])", "not an object"},
  };
  for (const auto& c : cases) {
    Entries e;
    const ReadResult r = Read(Wrap(R"({"good": {"type": "int", "value": 7}, "bad": )" + c.entry + "}"), e);
    ASSERT_TRUE(r.readable) << c.entry << " -> " << r.error;
    // Must stop the test on failure, because problems[0] is read next.
    ASSERT_EQ(r.problems.size(), 1u) << c.entry;
    EXPECT_NE(r.problems[0].find("entry \"bad\""), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[0].find(c.why), std::string::npos) << c.entry << " -> " << r.problems[0];
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(e.at("good")), 7);
  }
  Entries e;
  // An unknown member beside "entries" is reported, but the store still counts as readable.
  const ReadResult r = Read(R"({"format": "millrace-prefs", "version": 1, "entries": {}, "extra": 1})", e);
  ASSERT_TRUE(r.readable);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("unknown member \"extra\""), std::string::npos);
}

TEST(PrefFormat, Utf8CheckMatchesTheJsonLibrary) {
  // Includes the edges of the valid ranges: U+D7FF just below the surrogates, and U+10FFFF, the
  // highest code point.
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {"plain", true}, {"\xc3\xa9", true}, {"\xe2\x82\xac", true}, {"\xf0\x9f\x8c\x8a", true},
      {"\xef\xbf\xbf", true}, {"\xf4\x8f\xbf\xbf", true}, {"\xed\x9f\xbf", true},
      {"\xc0\xaf", false},     // overlong
      {"\xe0\x80\xaf", false},  // overlong
      {"\xf0\x80\x80\xaf", false},
      {"\xed\xa0\x80", false},  // surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false}, {"\x80", false}, {"\xc3", false}, {"\xe2\x82", false}, {"\xc3\x28", false},
      {"\xff", false},
  };
  for (const auto& [text, valid] : cases) {
    // The replace handler is needed because dump throws by default on the invalid texts, and this
    // message is for exactly those.
    EXPECT_EQ(IsValidUtf8(text), valid) << nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    // The library must accept what the check accepts, or a written store would not read back.
    const bool libraryAccepts = !nlohmann::json::parse("\"" + text + "\"", nullptr, false).is_discarded();
    // Equality also checks the other direction: what the check refuses, the library refuses too.
    EXPECT_EQ(libraryAccepts, valid);
  }
}

}  // namespace
