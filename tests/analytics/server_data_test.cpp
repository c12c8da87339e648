/*
 * ParseData is given JSON text and a sample record, and its results are checked without a server.
 * Accepted text must yield a record of the sample's type; refused text must throw a
 * ServerDataError that names the problem.
 */
#include <gtest/gtest.h>

#include <string>

#include "analytics/HTTPRequester.h"
#include "tests/analytics/test_records.h"

using MillraceTest::MessageRecord;
using TQCore::Utils::HTTPRequester;
using TQCore::Utils::ServerDataError;

namespace {

TEST(ServerDataTest, FieldsAreReadByNameAndMissingOnesKeepTheirDefaults) {
  // `count` is absent and keeps its 0, while the unknown array is skipped without an error.
  auto r = HTTPRequester::ParseData(R"({"message": "hi", "ratio": 0.5, "unknown": [1, 2], "flag": true})", MessageRecord{});
  auto* m = dynamic_cast<MessageRecord*>(r.get());
  ASSERT_NE(m, nullptr) << "the record is of the type asked for";
  EXPECT_EQ(m->message, "hi");
  EXPECT_EQ(m->count, 0);
  EXPECT_FLOAT_EQ(m->ratio, 0.5f);
  EXPECT_TRUE(m->flag);
}

TEST(ServerDataTest, AnswersThatAreNoRecordAreRefusedWithWhatWasWrong) {
  struct Case {
    std::string json;
    std::string error;
  };
  // A repeated key is refused as not JSON. The 100 nested arrays report their depth, not their
  // kind, so depth is checked first. 4294967296 is 2^32, too large for the 32-bit `count`.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"message\": \"a\"", "not JSON"},
      {"{\"message\": \"a\"} trailing", "not JSON"},
      {"{\"count\": 1, \"count\": 2}", "not JSON"},
      {"[1, 2]", "not a JSON object but array"},
      {"\"text\"", "not a JSON object but string"},
      {std::string(100, '[') + std::string(100, ']'), "deeper than 64"},
      {"{\"count\": \"three\"}", "field \"count\" should be a whole number, not string"},
      {"{\"count\": 1.5}", "field \"count\" should be a whole number"},
      {"{\"count\": 4294967296}", "field \"count\" is out of range"},
      {"{\"message\": 3}", "field \"message\" should be a string"},
      {"{\"flag\": 1}", "field \"flag\" should be true or false"},
  };
  for (const Case& c : cases) {
    try {
      HTTPRequester::ParseData(c.json, MessageRecord{});
      // Reached only when nothing was thrown; the text is cut to 40 characters to keep the message
      // short.
      ADD_FAILURE() << "accepted: " << c.json.substr(0, 40);
    } catch (const ServerDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.json.substr(0, 40) << " -> " << e.what();
    }
  }
}

}  // namespace
