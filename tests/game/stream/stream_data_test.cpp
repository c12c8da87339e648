/*
 * Checks how stream settings get from JSON into StreamHolderData, first from parsed values through
 * FromJson, then from disk through Load. Both paths share one contract: absent fields keep their
 * defaults, and a wrong type raises an exception whose text tells the reader which field or file
 * to look at.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/stream/stream_data.h"
#include "tests/engine/gpu/gpu_fixture.h"

namespace {

TEST(StreamDataTest, ReadsEveryLevelInOrder) {
  auto h = StreamHolderData::FromJson(nlohmann::json::parse(
      R"({"stream": [{"fizeness": 50, "BubbleSpeed": 2}, {"fizeness": 80.5, "BubbleSpeed": 2.5}]})"));
  ASSERT_EQ(h.stream.size(), 2u);
  EXPECT_EQ(h.stream[0].fizeness, 50.0f);
  EXPECT_EQ(h.stream[0].BubbleSpeed, 2.0f);
  EXPECT_EQ(h.stream[1].fizeness, 80.5f);
  EXPECT_EQ(h.stream[1].BubbleSpeed, 2.5f);
}

TEST(StreamDataTest, MissingFieldsKeepTheirDefaults) {
  auto h = StreamHolderData::FromJson(nlohmann::json::parse(R"({"stream": [{"fizeness": 5}]})"));
  EXPECT_EQ(h.stream[0].BubbleSpeed, 0.0f);
  EXPECT_TRUE(StreamHolderData::FromJson(nlohmann::json::object()).stream.empty());
}

TEST(StreamDataTest, ErrorsNameTheField) {
  struct Case {
    const char* json;
    const char* names;
  };
  // The expected path grows with the depth of the fault: a non-object root gives only the type
  // name, a non-array gives "stream", and a bad second element gives "stream[1].BubbleSpeed",
  // counted from zero.
  for (Case c : {Case{R"({"stream": [{"fizeness": 1}, {"BubbleSpeed": "fast"}]})", "stream[1].BubbleSpeed"},
                 Case{R"({"stream": {"fizeness": 1}})", "stream"}, Case{R"({"stream": [3]})", "stream[0]"},
                 Case{R"([1, 2])", "StreamHolderData"}}) {
    try {
      StreamHolderData::FromJson(nlohmann::json::parse(c.json));
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
}

TEST(StreamDataTest, LoadNamesTheFile) {
  auto dir = MillraceTest::ScratchDir("stream-data");
  std::ofstream(dir / "good.json") << R"({"stream": [{"fizeness": 7, "BubbleSpeed": 1}]})";
  std::ofstream(dir / "broken.json") << R"({"stream": [)";
  std::ofstream(dir / "wrong.json") << R"({"stream": [{"fizeness": true}]})";
  EXPECT_EQ(StreamHolderData::Load(dir / "good.json").stream.at(0).fizeness, 7.0f);
  // Truncated JSON, a wrong type and an absent file must all arrive as std::runtime_error. Neither
  // nlohmann's parse_error nor std::invalid_argument derives from it, so Load has to convert both.
  for (const char* name : {"broken.json", "wrong.json", "absent.json"}) {
    try {
      StreamHolderData::Load(dir / name);
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

}  // namespace
