/*
 * Checks a keyframed curve against values worked out by hand: evaluation before, on, between and
 * after its keys, adding and removing keys, the ready-made curve builders, and the JSON form in
 * both directions. A key lists time, value, incoming slope and outgoing slope in that order. The
 * tests build their own curves and share no state. Comparison is mostly exact where a stored value
 * must come back untouched, and uses a tolerance where the cubic has to be computed.
 */
#include "engine/base/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;

TEST(AnimationCurve, EmptyAndSingleKey) {
  const AnimationCurve empty;
  EXPECT_EQ(0, empty.length());
  for (float t : {-1.0f, 0.0f, 5.0f}) EXPECT_EQ(0.0f, empty.Evaluate(t));

  // The slopes 3 and -3 are there to be ignored: with one key there is no segment, so its value 7
  // holds at both ends of time.
  const AnimationCurve one({Keyframe{2.0f, 7.0f, 3.0f, -3.0f}});
  for (float t : {-100.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(7.0f, one.Evaluate(t));
}

TEST(AnimationCurve, HoldsEndValuesOutsideItsKeys) {
  // Steep slopes make extrapolation visible: following slope 9 back from the first key would give
  // 5 - 9 = -4 at time 0, not the held 5.
  const AnimationCurve c({Keyframe{1.0f, 5.0f, 9.0f, 9.0f}, Keyframe{2.0f, -3.0f, 9.0f, 9.0f}});
  EXPECT_EQ(5.0f, c.Evaluate(0.0f));
  EXPECT_EQ(5.0f, c.Evaluate(1.0f));
  EXPECT_EQ(-3.0f, c.Evaluate(2.0f));
  EXPECT_EQ(-3.0f, c.Evaluate(50.0f));
  // NaN compares false with every key time, so the lookup needs a defined outcome; here it is the
  // first key's value, not NaN.
  EXPECT_EQ(5.0f, c.Evaluate(std::numeric_limits<float>::quiet_NaN()));
}

TEST(AnimationCurve, HermiteBetweenKeys) {
  // Flat tangents: smoothstep 3s^2 - 2s^3.
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625, and 0.75 mirrors it: 1 - 0.15625 = 0.84375.
  EXPECT_FLOAT_EQ(0.15625f, smooth.Evaluate(0.25f));
  EXPECT_FLOAT_EQ(0.5f, smooth.Evaluate(0.5f));
  EXPECT_FLOAT_EQ(0.84375f, smooth.Evaluate(0.75f));

  // Slope tangents reproduce the straight line.
  const AnimationCurve line = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
  for (float t : {1.0f, 1.3f, 2.0f, 2.9f, 3.0f}) EXPECT_NEAR(10.0f + 5.0f * (t - 1.0f), line.Evaluate(t), 1e-5f);
}

TEST(AnimationCurve, TangentsAreSlopesPerUnitOfTime) {
  // A segment two units long: the out-tangent 2 must be scaled by the length, giving
  // h10(0.5) * 2 * 2 = 0.5 halfway, and a start slope of 2.
  const AnimationCurve c({Keyframe{0.0f, 0.0f, 0.0f, 2.0f}, Keyframe{2.0f, 0.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(0.5f, c.Evaluate(1.0f));
  const float h = 1e-3f;
  // The difference quotient lands slightly under 2 (about 1.998) because the curve already bends
  // within the step, hence the wide tolerance.
  EXPECT_NEAR(2.0f, (c.Evaluate(h) - c.Evaluate(0.0f)) / h, 1e-2f);
}

TEST(AnimationCurve, PicksTheSegmentOfManyKeys) {
  AnimationCurve c;
  EXPECT_EQ(0, c.AddKey(0.0f, 0.0f));
  EXPECT_EQ(1, c.AddKey(2.0f, 20.0f));
  // AddKey returns the index where the key landed; the key at time 2 moves up to index 2, so the
  // next one gets 3.
  EXPECT_EQ(1, c.AddKey(1.0f, 10.0f));  // inserted between
  EXPECT_EQ(3, c.AddKey(3.0f, 0.0f));
  EXPECT_EQ(4, c.length());
  EXPECT_FLOAT_EQ(10.0f, c.Evaluate(1.0f));
  EXPECT_FLOAT_EQ(15.0f, c.Evaluate(1.5f));  // flat tangents, same-sized step: midpoint
  EXPECT_FLOAT_EQ(10.0f, c.Evaluate(2.5f));
  EXPECT_FLOAT_EQ(20.0f, c.Evaluate(2.0f));
}

TEST(AnimationCurve, KeyEditing) {
  AnimationCurve c;
  EXPECT_EQ(0, c.AddKey(1.0f, 1.0f));
  EXPECT_EQ(-1, c.AddKey(1.0f, 5.0f));  // same time: refused, nothing changed
  EXPECT_EQ(-1, c.AddKey(std::numeric_limits<float>::quiet_NaN(), 5.0f));
  EXPECT_EQ(-1, c.AddKey(std::numeric_limits<float>::infinity(), 5.0f));
  ASSERT_EQ(1, c.length());
  EXPECT_EQ(1.0f, c[0].value);
  // Indices past the end or below zero are ignored, leaving the single key in place.
  c.RemoveKey(3);
  c.RemoveKey(-1);
  EXPECT_EQ(1, c.length());
  c.RemoveKey(0);
  EXPECT_EQ(0, c.length());

  // Five keys go in unsorted and three remain: the NaN time and the second key at time 3 are
  // dropped, the rest sorted by time.
  const AnimationCurve fromList({Keyframe{3.0f, 3.0f}, Keyframe{1.0f, 1.0f}, Keyframe{3.0f, 9.0f},
                                 Keyframe{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Keyframe{2.0f, 2.0f}});
  ASSERT_EQ(3, fromList.length());
  EXPECT_EQ(1.0f, fromList[0].time);
  EXPECT_EQ(2.0f, fromList[1].time);
  EXPECT_EQ(3.0f, fromList[2].value);  // the first of the repeated times is kept
}

TEST(AnimationCurve, HelpersWithEqualTimes) {
  // A slope over equal times would divide by zero, so both builders must fall back to one key
  // holding the second value, 4.
  for (const AnimationCurve& c : {AnimationCurve::Linear(1.0f, 0.0f, 1.0f, 4.0f), AnimationCurve::EaseInOut(1.0f, 0.0f, 1.0f, 4.0f)}) {
    ASSERT_EQ(1, c.length());
    EXPECT_EQ(4.0f, c.Evaluate(0.0f));
    EXPECT_FALSE(std::isnan(c.Evaluate(1.0f)));
  }
  const AnimationCurve constant = AnimationCurve::Constant(0.0f, 2.0f, 3.5f);
  EXPECT_EQ(2, constant.length());
  for (float t : {-1.0f, 0.7f, 1.9f, 4.0f}) EXPECT_FLOAT_EQ(3.5f, constant.Evaluate(t));
}

TEST(AnimationCurve, JsonRoundTrip) {
  // 0.1 and 0.3 have no exact binary form, so equality after the round trip needs enough digits in
  // the text.
  const AnimationCurve c({Keyframe{0.0f, 0.1f, 0.0f, 1.5f}, Keyframe{0.75f, 1.0f, -2.25f, 0.0f}, Keyframe{2.0f, 0.3f}});
  const nlohmann::json j = c.ToJson();
  EXPECT_EQ(c, AnimationCurve::FromJson(j));
  // Going through text tests the printed digits as well; the in-memory object alone would not.
  EXPECT_EQ(c, AnimationCurve::FromJson(nlohmann::json::parse(j.dump())));
  // Shortest text for single-precision numbers.
  EXPECT_NE(std::string::npos, j.dump().find("\"value\":0.1}")) << j.dump();
  EXPECT_EQ(3u, j.at("keys").size());
  EXPECT_EQ(-2.25, j.at("keys")[1].at("inTangent").get<double>());

  const float big = std::numeric_limits<float>::max();
  const AnimationCurve extremes({Keyframe{-big, big, -big, std::numeric_limits<float>::denorm_min()}});
  EXPECT_EQ(extremes, AnimationCurve::FromJson(nlohmann::json::parse(extremes.ToJson().dump())));
}

TEST(AnimationCurve, JsonTangentsMayBeLeftOutAndKeysAreSorted) {
  const AnimationCurve c = AnimationCurve::FromJson(nlohmann::json::parse(
      R"({"keys":[{"time":1,"value":2},{"time":0,"value":5,"outTangent":1}]})"));
  ASSERT_EQ(2, c.length());
  EXPECT_EQ((Keyframe{0.0f, 5.0f, 0.0f, 1.0f}), c[0]);
  EXPECT_EQ((Keyframe{1.0f, 2.0f, 0.0f, 0.0f}), c[1]);
  EXPECT_EQ(0, AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys":[]})")).length());
}

TEST(AnimationCurve, JsonErrorsNameTheField) {
  struct Case {
    const char* json;
    const char* message;
  };
  // FromJson rejects a repeated time, while the constructor silently drops it. Indices in messages
  // count keys as written, before sorting. 1e39 is a valid double but lies above the largest
  // float, about 3.4e38.
  const Case cases[] = {
      {R"([1,2])", "curve: expected an object"},
      {R"({})", "keys: missing"},
      {R"({"keys":{"time":0}})", "keys: expected an array"},
      {R"({"keys":[{"time":0,"value":0}, 3]})", "keys[1]: expected an object"},
      {R"({"keys":[{"value":0}]})", "keys[0].time: missing"},
      {R"({"keys":[{"time":0}]})", "keys[0].value: missing"},
      {R"({"keys":[{"time":0,"value":"one"}]})", "keys[0].value: expected a number, got \"one\""},
      {R"({"keys":[{"time":0,"value":1,"inTangent":true}]})", "keys[0].inTangent: expected a number"},
      {R"({"keys":[{"time":0,"value":1,"outTangent":null}]})", "keys[0].outTangent: expected a number"},
      {R"({"keys":[{"time":1e39,"value":1}]})", "keys[0].time: out of single-precision range"},
      {R"({"keys":[{"time":1,"value":1},{"time":2,"value":1},{"time":1,"value":3}]})",
       "keys[2].time: repeats the time of keys[0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      AnimationCurve::FromJson(nlohmann::json::parse(c.json));
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
    }
  }
}

}  // namespace
