/*
 * Checks the packed form of a preference bucket: a JSON table, compressed with gzip, written as
 * Base64 and placed in a small outer JSON object. The first tests call Encode and Decode on plain
 * strings, covering the exact layout, the uncompressed variant, malformed input and the size cap.
 * The later ones go through ReadBucket and WriteBucket on a PrefStore, where damaged text must be
 * kept under a second key and the bucket must start empty. Stored and Packed build the inputs by
 * hand, so broken forms can be made that Encode would not produce.
 */
#include <gtest/gtest.h>

#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/prefs/packed_json.h"
#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/test_support.h"

namespace {

using nlohmann::json;
namespace PackedJson = Engine::PackedJson;

// Puts data between the quotes without escaping it. A case can therefore pass a JSON escape:
// "H4sI\\nAAAA" reaches the decoder as 9 characters with a real line break in the middle.
std::string Stored(const std::string& data) {
  return R"({"version":"0.0.1.0","compressed":true,"data":")" + data + "\"}";
}
// The text need not be JSON, which lets the cases below place bad content behind intact Base64 and
// gzip layers.
std::string Packed(std::string_view tableText) { return Stored(Engine::Base64::Encode(Engine::Gzip::Compress(tableText))); }

json SampleTable() {
  return json{{"simple_bank_money", "12345678901234"},
              {"upgrade_manager_upgradeflow", 3},
              {"upgrade_decaywheel", 0.25},
              {"unlocked_items", json::array({"a", "b\xc3\xa9"})},
              {"nested", {{"x", nullptr}, {"y", true}}}};
}

TEST(PackedJson, StoredFormIsTheThreeMemberObject) {
  const json table = SampleTable();
  const std::string stored = PackedJson::Encode(table);
  // rfind with position 0 can match only at the start, so this is a prefix check. It also fixes
  // the order of the members, which comparing parsed JSON would not show.
  EXPECT_EQ(stored.rfind(R"({"version":"0.0.1.0","compressed":true,"data":")", 0), 0u) << stored;
  const json parsed = json::parse(stored);
  EXPECT_EQ(parsed.size(), 3u);
  // The layers are undone by hand here, so that a mistake shared by Encode and Decode cannot hide
  // behind a clean round trip.
  std::string gz, text;
  ASSERT_TRUE(Engine::Base64::Decode(parsed["data"].get<std::string>(), gz));
  ASSERT_TRUE(Engine::Gzip::Decompress(gz, text, 1 << 20));
  EXPECT_EQ(text, table.dump()) << "the data is the table's JSON text";

  json back;
  std::string error;
  ASSERT_TRUE(PackedJson::Decode(stored, back, &error)) << error;
  EXPECT_EQ(back, table);
}

TEST(PackedJson, EncodesAnEmptyTableAndRefusesNonObjects) {
  json back;
  // A default json is null, not an object, yet it is accepted and stands for the empty table.
  // Other kinds that are not objects throw.
  ASSERT_TRUE(PackedJson::Decode(PackedJson::Encode(json()), back));
  EXPECT_EQ(back, json::object());
  EXPECT_THROW(PackedJson::Encode(json::array()), std::invalid_argument);
  EXPECT_THROW(PackedJson::Encode(json(3)), std::invalid_argument);
}

TEST(PackedJson, UncompressedObjectIsItselfTheTable) {
  // Unless "compressed" is true, the whole outer object is the table, and its "version" and
  // "compressed" members stay in it as ordinary entries.
  const std::pair<std::string, json> cases[] = {
      {R"({"version":"0.0.1.0","compressed":false,"best_score":7})",
       json{{"version", "0.0.1.0"}, {"compressed", false}, {"best_score", 7}}},
      {R"({"best_score":7})", json{{"best_score", 7}}},
      {R"({})", json::object()},
  };
  for (const auto& [text, expected] : cases) {
    json table;
    std::string error;
    ASSERT_TRUE(PackedJson::Decode(text, table, &error)) << text << ": " << error;
    EXPECT_EQ(table, expected);
  }
}

TEST(PackedJson, RejectsMalformedStoredForms) {
  const std::string goodGzip = Engine::Gzip::Compress(R"({"a":1})");
  std::string zlibStream = goodGzip;
  zlibStream[0] = 0x78;  // not a gzip header
  struct Case {
    const char* name;
    std::string stored;
    const char* why;
  };
  // The cases work inwards from the outer JSON to the table. Cutting 4 bytes off the gzip data
  // removes half of its 8-byte trailer, so the content is complete but the stream is not. The
  // nesting case opens 300 arrays against a limit of 256, and 1e999 is beyond the range of a
  // double.
  const Case cases[] = {
      {"not JSON", "{\"version\":", "not JSON"},
      {"an array", "[1]", "not a JSON object but array"},
      {"a string", "\"text\"", "not a JSON object"},
      {"compressed as text", R"({"compressed":"true","data":""})", "\"compressed\" is not true or false"},
      {"no data", R"({"compressed":true})", "\"data\" is missing"},
      {"data a number", R"({"compressed":true,"data":5})", "\"data\" is missing or not text"},
      {"bad Base64", Stored("H4sI!!!!"), "outside the alphabet"},
      {"Base64 with a line break", Stored("H4sI\\nAAAA"), "not a multiple of 4"},
      {"not gzip", Stored(Engine::Base64::Encode(zlibStream)), "corrupt"},
      {"truncated gzip", Stored(Engine::Base64::Encode(goodGzip.substr(0, goodGzip.size() - 4))), "truncated"},
      {"bytes after the trailer", Stored(Engine::Base64::Encode(goodGzip + "xx")), "2 bytes after the end"},
      {"gzip of non-JSON", Packed("not json"), "\"data\" is not JSON"},
      {"gzip of an array", Packed("[1,2]"), "\"data\" holds array"},
      {"gzip of bad UTF-8", Packed("{\"a\":\"\xff\"}"), "\"data\" is not JSON"},
      {"a key twice", Packed(R"({"a":1,"a":2})"), "key \"a\" twice"},
      {"too deep", Packed("{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}"), "deeper than 256"},
      {"number too large", Packed(R"({"a":1e999})"), "number overflow"},
      {"duplicate outer key", R"({"compressed":false,"compressed":true})", "twice"},
  };
  for (const auto& c : cases) {
    // A leftover entry goes in so that the check for an empty object proves that a failed Decode
    // clears its output.
    json table = json{{"stale", 1}};
    std::string error;
    EXPECT_FALSE(PackedJson::Decode(c.stored, table, &error)) << c.name;
    EXPECT_EQ(table, json::object()) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
  }
}

TEST(PackedJson, CapsTheDecompressedSize) {
  // Small when packed, larger than the cap once unpacked.
  std::string text = "{\"a\":\"";
  // Six bytes stand before the filler and two after it, so the text is 8 bytes over the cap. The
  // repeated letter compresses so well that the stored form stays under 200 KiB, which means the
  // size of the input alone cannot reveal the problem.
  text.append(PackedJson::MAX_TABLE_BYTES, 'x');
  text += "\"}";
  const std::string stored = Packed(text);
  EXPECT_LT(stored.size(), 200u * 1024);
  json table;
  std::string error;
  EXPECT_FALSE(PackedJson::Decode(stored, table, &error));
  EXPECT_NE(error.find("expands to more than 67108864 bytes"), std::string::npos) << error;
}

TEST(PackedJson, BadBucketStartsEmptyAndTheOthersLoad) {
  PrefsTest::ScratchDir dir;
  PrefsTest::LogCapture log;
  Engine::PrefStore store(dir / "prefs.json");
  // Save refuses to write a store that was never loaded, so Load is needed even though no file
  // exists yet.
  store.Load();
  PackedJson::WriteBucket(store, "BUCKET_GAMEPLAYSUBMODULE", SampleTable());
  PackedJson::WriteBucket(store, "BUCKET_GAMEPLAY", json{{"sample_ley", 1}});
  // The outer object is valid JSON and only the Base64 inside is bad, so the store itself loads
  // without complaint and the damage shows up when the bucket is read.
  const std::string broken = Stored("H4sI@@@@");
  store.SetString("BUCKET_CORE", broken);
  ASSERT_TRUE(store.Save());

  Engine::PrefStore reloaded(dir / "prefs.json");
  ASSERT_EQ(reloaded.Load(), Engine::PrefStore::LoadResult::LOADED);
  json table;
  EXPECT_EQ(PackedJson::ReadBucket(reloaded, "BUCKET_GAMEPLAYSUBMODULE", table), PackedJson::BucketState::READ);
  EXPECT_EQ(table, SampleTable());
  // The same table variable still holds the previous bucket here, so a damaged read must empty it
  // rather than leave those values behind.
  EXPECT_EQ(PackedJson::ReadBucket(reloaded, "BUCKET_CORE", table), PackedJson::BucketState::DAMAGED);
  EXPECT_EQ(table, json::object());
  EXPECT_TRUE(log.Contains("bucket \"BUCKET_CORE\" could not be read")) << log.Text();
  EXPECT_TRUE(log.Contains("outside the alphabet")) << log.Text();
  EXPECT_EQ(PackedJson::ReadBucket(reloaded, "BUCKET_GAMEPLAY", table), PackedJson::BucketState::READ);
  EXPECT_EQ(table, (json{{"sample_ley", 1}}));
  EXPECT_EQ(PackedJson::ReadBucket(reloaded, "BUCKET_NEVER_WRITTEN", table), PackedJson::BucketState::FRESH);
  EXPECT_EQ(table, json::object());

  // Writing the empty bucket back does not lose what was there.
  PackedJson::WriteBucket(reloaded, "BUCKET_CORE", json::object());
  EXPECT_EQ(reloaded.GetString("BUCKET_CORE.corrupt"), broken);
}

TEST(PackedJson, EachDamageOfABucketKeepsItsOwnCopy) {
  PrefsTest::ScratchDir dir;
  PrefsTest::LogCapture log;
  Engine::PrefStore store(dir / "prefs.json");
  store.Load();
  json table;
  // Two different broken texts are needed, because copies are told apart by their content.
  const std::string first = Stored("H4sI@@@@"), second = Stored("####");
  store.SetString("BUCKET_CORE", first);
  EXPECT_EQ(PackedJson::ReadBucket(store, "BUCKET_CORE", table), PackedJson::BucketState::DAMAGED);
  // The first read keeps the text under ".corrupt". This second read finds the same text and must
  // not add ".corrupt-2", which the second damage takes below.
  EXPECT_EQ(PackedJson::ReadBucket(store, "BUCKET_CORE", table), PackedJson::BucketState::DAMAGED) << "the same damage again";
  // Replacing the bucket with a good table must leave the earlier copy alone.
  PackedJson::WriteBucket(store, "BUCKET_CORE", json{{"a", 1}});
  store.SetString("BUCKET_CORE", second);
  EXPECT_EQ(PackedJson::ReadBucket(store, "BUCKET_CORE", table), PackedJson::BucketState::DAMAGED);
  EXPECT_EQ(store.GetString("BUCKET_CORE.corrupt"), first);
  EXPECT_EQ(store.GetString("BUCKET_CORE.corrupt-2"), second);
  EXPECT_FALSE(store.HasKey("BUCKET_CORE.corrupt-3")) << "a damage seen twice is kept once";
  EXPECT_TRUE(log.Contains("kept under \"BUCKET_CORE.corrupt-2\"")) << log.Text();
}

TEST(PackedJson, AnUnknownVersionIsReadLoggedAndReported) {
  PrefsTest::ScratchDir dir;
  PrefsTest::LogCapture log;
  Engine::PrefStore store(dir / "prefs.json");
  store.Load();
  json table;
  struct Case {
    std::string stored;
    PackedJson::BucketState expected;
  };
  const std::string packed = PackedJson::Encode(json{{"a", 1}});
  std::string newer = packed;
  // Old and new version are both 7 characters, and the first match is the version because the
  // stored form begins with it. Only that field changes, so the packed data still decodes.
  newer.replace(newer.find("0.0.1.0"), 7, "9.9.0.0");
  for (const Case& c : {Case{packed, PackedJson::BucketState::READ}, Case{newer, PackedJson::BucketState::UNKNOWN_VERSION},
                        Case{R"({"version":7,"a":1})", PackedJson::BucketState::UNKNOWN_VERSION},
                        Case{R"({"a":1})", PackedJson::BucketState::READ}}) {
    store.SetString("BUCKET_X", c.stored);
    EXPECT_EQ(PackedJson::ReadBucket(store, "BUCKET_X", table), c.expected) << c.stored;
  }
  EXPECT_TRUE(log.Contains("version \"9.9.0.0\", which this game does not know")) << log.Text();
  EXPECT_TRUE(log.Contains("version 7,")) << log.Text();
}

}  // namespace
