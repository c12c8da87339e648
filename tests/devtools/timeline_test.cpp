// Timelines: the JSON asset's checks, clips moving their target, signals said once each, and
// the game's time scale holding playback.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/timeline/timeline.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::TimelineAsset;

// Checks timelines from their JSON text to their effect in a running scene. This asset is used by
// both tests: the first parses it and a set of broken ones, the second plays it and watches the
// box, the clock and the signals. Its signals are written latest first on purpose of order:
// loading has to sort them.
const char* const TIMELINE = R"({"duration": 2,
  "tracks": [{"type": "clip", "clips": [{"target": "Box", "start": 0.5, "duration": 1, "from": [0, 0, 0], "to": [4, 0, 0]}]},
             {"type": "signal", "signals": [{"time": 1.8, "name": "End"}, {"time": 0.2, "name": "Begin"}]}]})";

TEST(TimelineAsset, MalformedAssetsAreNamed) {
  const TimelineAsset a = TimelineAsset::FromJson(nlohmann::json::parse(TIMELINE));
  ASSERT_EQ(a.signals.size(), 2u);
  EXPECT_EQ(a.signals[0].name, "Begin") << "in time order";
  struct Case { const char* json; const char* names; };
  // Each asset breaks one rule, and the error text must contain the word beside it, so that
  // whoever wrote the file can find the mistake.
  const Case cases[] = {
      {R"({"tracks": []})", "duration"},
      {R"({"duration": 0, "tracks": []})", "duration"},
      {R"({"duration": 1})", "tracks"},
      {R"({"duration": 1, "tracks": [{"type": "sound"}]})", "type"},
      {R"({"duration": 1, "tracks": [{"type": "signal", "signals": [{"time": 3, "name": "late"}]}]})", "outside"},
      {R"({"duration": 1, "tracks": [{"type": "clip", "clips": [{"target": "A", "start": 0, "duration": 1, "from": [0, 0], "to": [1, 1, 1]}]}]})", "from"},
  };
  for (const Case& c : cases) {
    try {
      TimelineAsset::FromJson(nlohmann::json::parse(c.json));
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
}

class TimelineTest : public MillraceTest::EngineFixture {};

TEST_F(TimelineTest, ClipsMoveTheirTargetAndSignalsAreSaidOnceOnTheScaledClock) {
  Engine::GameObject* box = Engine::GameObject::Create("Box");
  auto* player = Engine::GameObject::Create("Director")->AddComponent<Engine::TimelinePlayer>();
  player->asset = std::make_shared<TimelineAsset>(TimelineAsset::FromJson(nlohmann::json::parse(TIMELINE)));
  std::vector<std::string> said;
  player->onSignal.Add(Engine::Delegate<void(const std::string&)>::FromCallable(this, [&](const std::string& s) { said.push_back(s); }));
  player->Play();
  Simulate(1.0);
  // The clip starts at 0.5 s and lasts 1 s, so at 1 s it is halfway from 0 to 4. The box moves 4
  // units a second, so the tolerance allows about 0.04 s of difference in the clock.
  EXPECT_NEAR(box->transform()->position().x, 2.0f, 0.15f);
  EXPECT_EQ(said, (std::vector<std::string>{"Begin"}));
  Engine::Time::SetTimeScale(0.0f);
  Simulate(1.0);
  EXPECT_NEAR(player->time(), 1.0, 0.05) << "held by the time scale";
  Engine::Time::SetTimeScale(1.0f);
  // Would bring the time to 2.5 s; it has to stop at exactly the duration of 2. The box stays
  // where the clip left it at 1.5 s.
  Simulate(1.5);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 2.0);
  EXPECT_NEAR(box->transform()->position().x, 4.0f, 1e-4f);
  EXPECT_EQ(said, (std::vector<std::string>{"Begin", "End"}));
  player->Play();  // from the start again
  EXPECT_LT(player->time(), 0.1);
  Simulate(0.3);
  // The second run passes 0.2 s but not 1.8 s, so the third signal is "Begin" again: playing anew
  // makes signals due once more.
  EXPECT_EQ(said.size(), 3u);
}

}  // namespace
