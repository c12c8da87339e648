/*
 * Runs the animator state machine without any scene: each test builds a controller from JSON, sets
 * parameters or calls Play or CrossFade, advances time with Update, and reads back states,
 * property writes and fired events. Writes and events describe the latest Update, so they must be
 * read before the next one. The clips are mostly constants or a straight ramp, so that an expected
 * value follows from the time or the blend weight by simple arithmetic. Small helpers build the
 * clips and look up a written value, the current state and the names of fired events.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator_machine.h"
#include "engine/base/log.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Clip JSON: a constant value on a property of the object itself.
json Constant(const char* property, float value, float length = 1.0f, bool loop = false) {
  // One key holds the same value at every time, so whatever a test reads back depends on weights
  // alone. The length is written out because a clip without one ends at its last key, here at time
  // 0.
  return json{{"length", length},
              {"loop", loop},
              {"curves", json::array({{{"property", property}, {"curve", {{"keys", json::array({{{"time", 0}, {"value", value}}})}}}}})}};
}
// x from 0 to 10 in a straight line over one second.
json Ramp(bool loop = false) {
  // Both tangents equal the slope, 10 units over one second, which keeps the line straight: x is
  // ten times the clip time, so 0.25 reads as 2.5.
  json clip = json::parse(R"({"length": 1, "curves": [{"property": "localPosition.x", "curve": {"keys": [
      {"time": 0, "value": 0, "outTangent": 10}, {"time": 1, "value": 10, "inTangent": 10}]}}]})");
  clip["loop"] = loop;
  return clip;
}

// The tests lean on two defaults here: a layer without a name is called "Base Layer", and one
// without a defaultState starts in its first state.
AnimatorMachine Make(const json& controller) { return AnimatorMachine(AnimatorController::FromJson(controller)); }

// Finds the value written to one property by following each write's index into the bindings. An
// empty result means nothing was written, which a plain 0 could not tell apart from a real write
// of zero.
std::optional<float> Written(const AnimatorMachine& m, const std::string& path, AnimProperty property) {
  for (const AnimWrite& w : m.Writes()) {
    const AnimBinding& b = m.Bindings()[static_cast<size_t>(w.binding)];
    if (b.path == path && b.property == property) return w.value;
  }
  return std::nullopt;
}
std::optional<float> X(const AnimatorMachine& m) { return Written(m, "", AnimProperty::LocalPositionX); }

int32_t H(const char* name) { return AnimStringToHash(name); }
// Compares the short name's hash, so the layer's name is not needed. During a cross-fade this
// still names the state being left.
bool In(const AnimatorMachine& m, const char* state, int layer = 0) {
  return m.GetCurrentStateInfo(layer).shortNameHash == H(state);
}

TEST(AnimatorMachineTest, DefaultStatePlaysFromZeroAndWritesItsCurves) {
  // Ramp is listed second, so starting in it shows that defaultState was followed.
  AnimatorMachine m = Make({{"layers", {{{"defaultState", "Ramp"},
                                         {"states", {{{"name", "Idle"}}, {{"name", "Ramp"}, {"clip", Ramp()}}}}}}}});
  ASSERT_TRUE(In(m, "Ramp"));
  m.Update(0.25f);
  ASSERT_TRUE(X(m).has_value());
  EXPECT_NEAR(*X(m), 2.5f, 1e-4f);
  AnimatorStateInfo info = m.GetCurrentStateInfo(0);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_TRUE(info.hasClip);
  EXPECT_FALSE(info.loop);
  EXPECT_EQ(info.fullPathHash, H("Base Layer.Ramp"));
  m.Update(2.0f);  // a clip that does not loop holds its end, its time runs on
  EXPECT_NEAR(*X(m), 10.0f, 1e-4f);
  // The normalised time is not clamped to the clip: 0.25 and 2.0 seconds on a one-second clip give
  // 2.25.
  EXPECT_FLOAT_EQ(m.GetCurrentStateInfo(0).normalizedTime, 2.25f);
}

TEST(AnimatorMachineTest, ExitTimeTransitionTakesPlaceWhenTheTimeIsReached) {
  AnimatorMachine m = Make(json::parse(R"({"layers": [{"states": [
      {"name": "A", "clip": {"length": 1}, "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 0.75}]},
      {"name": "B", "clip": {"length": 1}}]}]})"));
  // Steps of 0.1 reach 0.7 after seven updates and 0.8 after eight, so 0.75 is first passed on
  // step 8.
  for (int step = 1; step <= 10; ++step) {
    m.Update(0.1f);
    EXPECT_EQ(In(m, "B"), step >= 8) << "step " << step;
  }
  // Steps 9 and 10 give B its 0.2. The 0.05 by which step 8 ran past the exit time is not carried
  // over, or this would be 0.25.
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);  // B began at offset 0
}

TEST(AnimatorMachineTest, LoopingExitTimeBelowOneWaitsForTheNextPass) {
  AnimatorMachine m = Make(json::parse(R"({"parameters": [{"name": "Go", "type": "bool"}], "layers": [{"states": [
      {"name": "A", "clip": {"length": 1, "loop": true},
       "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Go", "mode": "if"}]}]},
      {"name": "B"}]}]})"));
  for (int i = 0; i < 7; ++i) m.Update(0.1f);
  m.SetBool("Go", true);  // at 0.7: the exit point of this loop has passed
  // The time keeps counting through the loops, so after 0.7 the next exit point is 1.5, which step
  // 15 reaches. Without waiting for that pass, B would already start on step 8.
  for (int step = 8; step <= 16; ++step) {
    m.Update(0.1f);
    EXPECT_EQ(In(m, "B"), step >= 15) << "step " << step;
  }
}

TEST(AnimatorMachineTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
  AnimatorMachine m = Make(json::parse(R"({"parameters": [{"name": "Flip", "type": "trigger"}, {"name": "Away", "type": "bool"}],
    "layers": [{"states": [
      {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Flip"}]},
                                    {"to": "C", "conditions": [{"parameter": "Away", "mode": "if"}]}]},
      {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "Flip"}]}]},
      {"name": "C", "transitions": [{"to": "A", "conditions": [{"parameter": "Away", "mode": "ifNot"}]}]}]}]})"));
  m.SetTrigger("Flip");
  m.SetTrigger("Flip");  // set twice, still one
  m.Update(0.1f);
  EXPECT_TRUE(In(m, "B"));
  EXPECT_FALSE(m.GetTrigger("Flip"));
  // B leaves on the same trigger. Had the first transition not used it up, one of these updates
  // would send the machine back to A.
  for (int i = 0; i < 5; ++i) m.Update(0.1f);
  EXPECT_TRUE(In(m, "B"));

  m.SetTrigger("Flip");
  m.Update(0.1f);
  EXPECT_TRUE(In(m, "A"));

  // Where nothing tests it, a trigger waits.
  m.SetBool("Away", true);
  m.Update(0.1f);
  ASSERT_TRUE(In(m, "C"));
  // C tests only Away, so this trigger is neither used nor dropped while C is current.
  m.SetTrigger("Flip");
  m.Update(0.1f);
  EXPECT_TRUE(m.GetTrigger("Flip"));
  // Clearing Away does two things: it lets C return to A, and it keeps A from going straight back
  // to C, leaving Flip to decide.
  m.SetBool("Away", false);
  m.Update(0.1f);  // back to A
  m.Update(0.1f);  // A takes the waiting trigger
  EXPECT_TRUE(In(m, "B"));
  EXPECT_FALSE(m.GetTrigger("Flip"));

  // Set and withdrawn before any Update sees it, so B's transition to A must not happen.
  m.SetTrigger("Flip");
  m.ResetTrigger("Flip");
  m.Update(0.1f);
  EXPECT_TRUE(In(m, "B"));
}

TEST(AnimatorMachineTest, ConditionModesCompareAsNamed) {
  struct Case {
    const char* type;
    const char* mode;
    float threshold;
    json value;
    bool takes;
  };
  // The rows with a value equal to the threshold pin down that "greater" and "less" are strict:
  // 0.5 against 0.5 takes neither.
  const Case cases[] = {
      {"float", "greater", 0.5f, 0.6f, true},  {"float", "greater", 0.5f, 0.5f, false},
      {"float", "less", 0.5f, 0.4f, true},     {"float", "less", 0.5f, 0.5f, false},
      {"int", "greater", 2, 3, true},          {"int", "greater", 2, 2, false},
      {"int", "less", 2, 1, true},             {"int", "equals", 2, 2, true},
      {"int", "equals", 2, 3, false},          {"int", "notEqual", 2, 3, true},
      {"int", "notEqual", 2, 2, false},        {"bool", "if", 0, true, true},
      {"bool", "if", 0, false, false},         {"bool", "ifNot", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + c.value.dump());
    json controller = {
        {"parameters", {{{"name", "P"}, {"type", c.type}}}},
        {"layers", {{{"states", {{{"name", "A"}, {"transitions", {{{"to", "B"}, {"conditions", {{{"parameter", "P"}, {"mode", c.mode}, {"threshold", c.threshold}}}}}}}},
                                 {{"name", "B"}}}}}}}};
    AnimatorMachine m = Make(controller);
    // The setter has to match the declared type, as a mismatched one only warns and leaves the
    // parameter unchanged.
    if (std::string(c.type) == "float") m.SetFloat("P", c.value.get<float>());
    if (std::string(c.type) == "int") m.SetInteger("P", c.value.get<int>());
    if (std::string(c.type) == "bool") m.SetBool("P", c.value.get<bool>());
    m.Update(0.1f);
    // The transition has no duration, so when it is taken B is already current after this single
    // Update.
    EXPECT_EQ(In(m, "B"), c.takes);
  }
}

// With levels 0 and 10, x divided by 10 is the progress of the blend. The exit time 0.5 and
// duration 0.25 are fractions of Zero's length, so sourceLength stretches both.
json TwoLevels(float sourceLength = 1.0f) {
  return {{"layers",
           {{{"states",
              {{{"name", "Zero"},
                {"clip", Constant("localPosition.x", 0, sourceLength)},
                {"transitions", {{{"to", "Ten"}, {"hasExitTime", true}, {"exitTime", 0.5}, {"duration", 0.25}}}}},
               {{"name", "Ten"}, {"clip", Constant("localPosition.x", 10)}}}}}}}};
}

TEST(AnimatorMachineTest, CrossFadeBlendsByItsProgress) {
  AnimatorMachine m = Make(TwoLevels());
  ASSERT_TRUE(m.CrossFade("Ten", 0.5f));  // half of Zero's one second
  m.Update(0.1f);
  EXPECT_TRUE(m.IsInTransition(0));
  // 0.1 of the 0.5 seconds is 0.2, so x is 0 * 0.8 + 10 * 0.2 = 2. After 0.3 more, the progress is
  // 0.8 and x is 8.
  EXPECT_NEAR(m.GetTransitionProgress(0), 0.2f, 1e-5f);
  EXPECT_NEAR(*X(m), 2.0f, 1e-4f);
  EXPECT_TRUE(In(m, "Zero"));  // the state being left stays current until the end
  EXPECT_EQ(m.GetNextStateInfo(0).shortNameHash, H("Ten"));
  m.Update(0.3f);
  EXPECT_NEAR(*X(m), 8.0f, 1e-4f);
  m.Update(0.1f);
  EXPECT_FALSE(m.IsInTransition(0));
  EXPECT_TRUE(In(m, "Ten"));
  EXPECT_NEAR(*X(m), 10.0f, 1e-4f);
  // With no transition running there is no next state, and its index reads -1.
  EXPECT_EQ(m.GetNextStateInfo(0).stateIndex, -1);

  // Here the duration is given in seconds: 0.1 of 0.2 is half way from 10 down to 0, so x is 5.
  ASSERT_TRUE(m.CrossFadeInFixedTime("Zero", 0.2f));
  m.Update(0.1f);
  EXPECT_NEAR(*X(m), 5.0f, 1e-4f);
}

TEST(AnimatorMachineTest, TransitionDurationIsInTimeOfTheStateBeingLeft) {
  AnimatorMachine m = Make(TwoLevels(2.0f));  // 0.25 of a two-second state: half a second
  m.Update(1.0f);                               // reaches the exit time 0.5
  ASSERT_TRUE(m.IsInTransition(0));
  // Half of the half second gives 5. If the duration were taken as 0.25 seconds, the fade would
  // already be over and x would be 10.
  m.Update(0.25f);
  EXPECT_NEAR(*X(m), 5.0f, 1e-4f);
  m.Update(0.25f);
  EXPECT_TRUE(In(m, "Ten"));
}

TEST(AnimatorMachineTest, AValueOnlyOneSideOfACrossFadeAnimatesIsNotPulledToZero) {
  json zero = Constant("localPosition.x", 0);
  zero["curves"].push_back({{"property", "localPosition.y"}, {"curve", {{"keys", {{{"time", 0}, {"value", 4}}}}}}});
  AnimatorMachine m = Make({{"layers", {{{"states", {{{"name", "Zero"}, {"clip", zero}},
                                                     {{"name", "Ten"}, {"clip", Constant("localPosition.x", 10)}}}}}}}});
  m.CrossFade("Ten", 1.0f);
  m.Update(0.5f);
  EXPECT_NEAR(*X(m), 5.0f, 1e-4f);
  // Only Zero animates y, so its 4 stands at full value. Blending it against a missing side
  // counted as zero would give 2.
  EXPECT_NEAR(*Written(m, "", AnimProperty::LocalPositionY), 4.0f, 1e-4f);
}

TEST(AnimatorMachineTest, UpperLayersOverrideByTheirWeight) {
  json base = Constant("localPosition.x", 0);
  base["curves"].push_back({{"property", "localPosition.y"}, {"curve", {{"keys", {{{"time", 0}, {"value", 1}}}}}}});
  json top = Constant("localPosition.x", 10);
  top["curves"].push_back({{"property", "localPosition.z"}, {"curve", {{"keys", {{{"time", 0}, {"value", 7}}}}}}});
  // Both layers drive x, only the base drives y and only the top drives z, so one Update shows the
  // overlap and both one-sided cases.
  AnimatorMachine m = Make({{"layers", {{{"name", "Base"}, {"weight", 0.3}, {"states", {{{"name", "B"}, {"clip", base}}}}},
                                        {{"name", "Top"}, {"weight", 0.5}, {"states", {{{"name", "T"}, {"clip", top}}}}}}}});
  EXPECT_EQ(m.GetLayerIndex("Top"), 1);
  m.Update(0.1f);
  EXPECT_NEAR(*X(m), 5.0f, 1e-4f);  // layer 0 counts fully whatever its weight
  EXPECT_NEAR(*Written(m, "", AnimProperty::LocalPositionY), 1.0f, 1e-4f);
  // No lower layer writes z, so there is nothing to mix with and the value stays 7 rather than 3.5
  // at weight 0.5.
  EXPECT_NEAR(*Written(m, "", AnimProperty::LocalPositionZ), 7.0f, 1e-4f);
  m.SetLayerWeight(1, 0.0f);
  m.Update(0.1f);
  EXPECT_NEAR(*X(m), 0.0f, 1e-4f);
  // A layer at weight zero writes nothing at all, so z has no entry, not an entry of 0.
  EXPECT_FALSE(Written(m, "", AnimProperty::LocalPositionZ).has_value());
  // Weights are clamped on setting, so 3 is stored as 1.
  m.SetLayerWeight(1, 3.0f);
  EXPECT_FLOAT_EQ(m.GetLayerWeight(1), 1.0f);
  // With two layers the valid indices are 0 and 1; asking for 2 throws.
  EXPECT_THROW(m.GetLayerWeight(2), std::out_of_range);
}

TEST(AnimatorMachineTest, PlayStartsAStateAtANormalisedTime) {
  AnimatorMachine m = Make({{"layers", {{{"states", {{{"name", "Idle"}}, {{"name", "Ramp"}, {"clip", Ramp()}}}}}}}});
  ASSERT_TRUE(m.Play("Ramp", 0, 0.5f));
  // An Update of zero seconds moves no time but still produces writes, which lets the start
  // position 0.5 be read as x = 5.
  m.Update(0.0f);
  EXPECT_NEAR(*X(m), 5.0f, 1e-4f);
  m.Update(0.1f);
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.6f, 1e-5f);
  ASSERT_TRUE(m.Play("Ramp"));  // already playing: keeps its time
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.6f, 1e-5f);
  // States can also be played by hash, here that of the full path. Leaving Ramp this way sets up
  // the next check.
  ASSERT_TRUE(m.Play(H("Base Layer.Idle")));
  ASSERT_TRUE(m.Play("Ramp"));  // not playing: from the start
  EXPECT_FLOAT_EQ(m.GetCurrentStateInfo(0).normalizedTime, 0.0f);

  m.CrossFade("Idle", 0.5f);
  // The cross-fade counts as running from the call itself, before any Update.
  ASSERT_TRUE(m.IsInTransition(0));
  m.Play("Ramp", 0, 0.25f);  // cancels the cross-fade
  EXPECT_FALSE(m.IsInTransition(0));

  std::string log;
  // The capture works through a pointer to this local string, so it has to be switched off before
  // the string goes away.
  Log::SetCapture(&log);
  EXPECT_FALSE(m.Play("Nowhere"));
  Log::SetCapture(nullptr);
  EXPECT_NE(log.find("Play"), std::string::npos);
  // A Play that finds no state returns false and logs, and the current state goes on as it was.
  EXPECT_TRUE(In(m, "Ramp"));
  EXPECT_FALSE(m.HasState(0, H("Nowhere")));
  EXPECT_TRUE(m.HasState(0, H("Ramp")));
}

std::vector<std::string> Fired(const AnimatorMachine& m) {
  std::vector<std::string> out;
  for (const auto& e : m.Events()) out.push_back(e.event.functionName);
  return out;
}

TEST(AnimatorMachineTest, EventsFireOncePerCrossingIncludingLoops) {
  struct Case {
    const char* name;
    bool loop;
    std::vector<float> times;
    std::vector<float> steps;
    std::vector<int> expectedCounts;  // per event, in time order
  };
  // Counts follow from the times crossed. A looping event at 0.25 is met at 0.25, 1.25 and 2.25
  // within 2.5 seconds, so three times even in one step. One at 0 is met at 0, 1 and 2. In the
  // last row, steps ending at 0.5, 1.0 and 1.5 land on the event twice; an event met at the end of
  // one step must not fire again at the start of the next.
  const Case cases[] = {
      {"one pass", false, {0.0f, 0.5f, 1.0f}, std::vector<float>(20, 0.1f), {1, 1, 1}},
      {"one pass in one big step", false, {0.0f, 0.5f, 1.0f}, {5.0f}, {1, 1, 1}},
      {"loops", true, {0.25f}, std::vector<float>(30, 0.1f), {3}},
      {"loops in one big step", true, {0.25f}, {2.5f}, {3}},
      {"start of each loop", true, {0.0f}, std::vector<float>(25, 0.1f), {3}},
      {"exactly on the time", true, {0.5f}, {0.5f, 0.5f, 0.5f}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json clip = {{"length", 1}, {"loop", c.loop}, {"events", json::array()}};
    for (size_t i = 0; i < c.times.size(); ++i)
      clip["events"].push_back({{"time", c.times[i]}, {"function", "E" + std::to_string(i)}});
    AnimatorMachine m = Make({{"layers", {{{"states", {{{"name", "S"}, {"clip", clip}}}}}}}});
    std::vector<int> counts(c.times.size());
    std::vector<std::string> order;
    for (float dt : c.steps) {
      m.Update(dt);
      for (const std::string& f : Fired(m)) {
        // Events are named "E" plus their index, so the second character gives the slot to count.
        // This holds for up to ten events per case.
        ++counts[static_cast<size_t>(f[1] - '0')];
        order.push_back(f);
      }
    }
    EXPECT_EQ(counts, c.expectedCounts);
    // The times in each row ascend, so sorted names mean time order. Only the first pass is
    // compared, since names repeat once a clip loops.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.begin() + static_cast<long>(std::min<size_t>(order.size(), c.times.size()))));
  }
}

TEST(AnimatorMachineTest, EventsCarryTheirDataAndRestartWithTheirState) {
  AnimatorMachine m = Make(json::parse(R"({"layers": [{"states": [{"name": "Coin", "clip": {"length": 1, "events": [
      {"time": 0, "function": "Start", "string": "coin", "float": 2.5, "int": 7}]}}]}]})"));
  m.Update(0.1f);
  // An event at time 0 fires in the first Update after its state starts, although no time lies
  // before it to cross.
  ASSERT_EQ(m.Events().size(), 1u);
  const AnimFiredEvent& e = m.Events()[0];
  EXPECT_EQ(e.event.stringParameter, "coin");
  EXPECT_FLOAT_EQ(e.event.floatParameter, 2.5f);
  EXPECT_EQ(e.event.intParameter, 7);
  EXPECT_EQ(e.stateShortNameHash, H("Coin"));
  EXPECT_EQ(e.layer, 0);
  m.Update(0.1f);
  EXPECT_TRUE(m.Events().empty());
  // The explicit time restarts a state that is already playing, so its event at 0 fires again.
  // Without a time, Play would leave the state running on.
  m.Play("Coin", 0, 0.0f);
  m.Update(0.1f);
  EXPECT_EQ(Fired(m), std::vector<std::string>{"Start"});
}

TEST(AnimatorMachineTest, CrossFadeFiresEventsOfBothStatesAndSilentLayersFireNone) {
  json a = {{"length", 1}, {"events", {{{"time", 0.3}, {"function", "A"}}}}};
  json b = {{"length", 1}, {"events", {{{"time", 0.1}, {"function", "B"}}}}};
  json silent = {{"length", 1}, {"events", {{{"time", 0.1}, {"function", "Silent"}}}}};
  AnimatorMachine m = Make({{"layers", {{{"states", {{{"name", "A"}, {"clip", a}}, {{"name", "B"}, {"clip", b}}}}},
                                        {{"name", "Quiet"}, {"weight", 0}, {"states", {{{"name", "S"}, {"clip", silent}}}}}}}});
  m.Update(0.2f);
  // The quiet layer has already passed its event at 0.1, but with weight 0 it reports nothing. A
  // stands at 0.2, short of its own event at 0.3.
  EXPECT_TRUE(m.Events().empty());
  m.CrossFade("B", 1.0f);
  // This step takes A from 0.2 to 0.4, over 0.3, and B from 0 to 0.2, over 0.1. The fade is then
  // 0.2 of the way, so A's event carries weight 0.8 and B's 0.2.
  m.Update(0.2f);
  std::vector<std::string> fired = Fired(m);
  EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));
  EXPECT_NEAR(m.Events()[0].weight, 0.8f, 1e-5f);
  EXPECT_NEAR(m.Events()[1].weight, 0.2f, 1e-5f);
}

TEST(AnimatorMachineTest, SpeedAndEnabledFlagGovernTime) {
  AnimatorMachine m = Make({{"layers", {{{"states", {{{"name", "Ramp"}, {"clip", Ramp(true)}, {"speed", 0.5}}}}}}}});
  m.SetSpeed(4.0f);
  m.Update(0.1f);
  // The machine's speed multiplies the state's: 4 * 0.5 = 2, so 0.1 seconds moves the clip by 0.2.
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  m.SetEnabled(false);
  m.Update(0.1f);
  // While disabled, Update clears the writes of the step before and holds the time at 0.2, so
  // nothing stale is left to apply.
  EXPECT_TRUE(m.Writes().empty());
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  m.SetEnabled(true);
  m.SetSpeed(0.0f);  // stands still where it is shown
  m.Play("Ramp", 0, 0.7f);
  m.Update(0.1f);
  EXPECT_NEAR(*X(m), 7.0f, 1e-4f);
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.7f, 1e-5f);
}

TEST(AnimatorMachineTest, StateWithoutClipHasNoLengthAndTimesItselfInSeconds) {
  AnimatorMachine m = Make({{"layers", {{{"states", {{{"name", "Empty"}}}}}}}});
  m.Update(0.3f);
  AnimatorStateInfo info = m.GetCurrentStateInfo(0);
  EXPECT_FALSE(info.hasClip);
  EXPECT_EQ(info.length, 0.0f);
  // With no clip length to divide by, the normalised time is simply the seconds spent in the
  // state.
  EXPECT_NEAR(info.normalizedTime, 0.3f, 1e-6f);
  EXPECT_TRUE(m.Writes().empty());
}

TEST(AnimatorMachineTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
  AnimatorMachine m = Make(json::parse(R"({"parameters": [{"name": "Speed", "type": "float", "default": 1.5}],
                                           "layers": [{"states": [{"name": "A"}]}]})"));
  std::string log;
  Log::SetCapture(&log);
  // Two different failures: "Nope" is not declared at all, while "Speed" exists but as a float.
  m.SetFloat("Nope", 3);
  m.SetBool("Speed", true);
  Log::SetCapture(nullptr);
  EXPECT_NE(log.find("SetFloat"), std::string::npos);
  EXPECT_NE(log.find("\"Speed\" is a float, not a bool"), std::string::npos);
  EXPECT_FLOAT_EQ(m.GetFloat("Speed"), 1.5f);
  // Reading with the wrong type gives false and does not convert the stored 1.5 to true.
  EXPECT_FALSE(m.GetBool("Speed"));
  m.SetFloat("Speed", 4);
  EXPECT_FLOAT_EQ(m.GetFloat(H("Speed")), 4.0f);
  // Reset puts parameters back to the defaults in the controller, so the 4 set above becomes 1.5
  // again.
  m.Reset();
  EXPECT_FLOAT_EQ(m.GetFloat("Speed"), 1.5f);
}

}  // namespace
