/*
 * Checks how animation assets are read from JSON: name hashes, clips, and controllers built from
 * clips, parameters and layers. The good cases load an asset and look at what the loader derived,
 * such as sorted events, state indices and shared bindings. The bad cases go through two helpers
 * that turn a thrown AnimAssetError into its message, which is then searched for the path of the
 * faulty field. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator_controller.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Reference values of 32-bit FNV-1a, computed apart from this code: saved hashes must never move.
TEST(AnimHashTest, StringToHashIsFnv1aAndStable) {
  // The hash is a signed int32_t, so results of 2^31 or more show up as negative numbers: "a"
  // hashes to 3826002220, and taking away 2^32 gives -468965076.
  const std::pair<const char*, int32_t> cases[] = {
      {"", -2128831035},
      {"a", -468965076},
      {"mill_spawn", -1946526613},
      {"Base Layer.mill_spawn", 2102729455},
      {"New State", 1284764532},
      {"Baloon_fill", -317191976},
  };
  for (const auto& [name, hash] : cases) EXPECT_EQ(AnimStringToHash(name), hash) << name;
  EXPECT_NE(AnimStringToHash("mill_merge"), AnimStringToHash("mill_spawn"));
}

TEST(AnimClipTest, ReadsCurvesEventsAndLength) {
  AnimationClip clip = AnimationClip::FromJson(json::parse(R"({
    "name": "spin", "loop": true,
    "curves": [
      {"path": "", "property": "localScale.x", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.8, "value": 2}]}},
      {"path": "Coin/Icon", "property": "active", "curve": {"keys": [{"time": 0, "value": 1}]}}
    ],
    "events": [{"time": 0.5, "function": "Late"}, {"time": 0.1, "function": "Early", "string": "s", "float": 1.5, "int": 3}]
  })"));
  EXPECT_EQ(clip.name, "spin");
  EXPECT_TRUE(clip.loop);
  EXPECT_FLOAT_EQ(clip.length, 0.8f);  // the last key, when no length is given
  ASSERT_EQ(clip.curves.size(), 2u);
  // Curves stay in the order of the file, while the events below are sorted by time.
  EXPECT_EQ(clip.curves[1].path, "Coin/Icon");
  EXPECT_EQ(clip.curves[1].property, AnimProperty::Active);
  EXPECT_FLOAT_EQ(clip.curves[0].curve.Evaluate(0.8f), 2.0f);
  ASSERT_EQ(clip.events.size(), 2u);
  EXPECT_EQ(clip.events[0].functionName, "Early");  // in time order
  EXPECT_EQ(clip.events[0].stringParameter, "s");
  EXPECT_FLOAT_EQ(clip.events[0].floatParameter, 1.5f);
  EXPECT_EQ(clip.events[0].intParameter, 3);
}

TEST(AnimClipTest, EveryPropertyNameRoundTrips) {
  // The loop counts on the enumerators running without gaps from 0 and on Active being the last. A
  // property added after Active would go untested until this bound is moved.
  for (int i = 0; i <= static_cast<int>(AnimProperty::Active); ++i) {
    auto p = static_cast<AnimProperty>(i);
    EXPECT_EQ(ParseAnimProperty(AnimPropertyName(p)), p);
  }
  EXPECT_FALSE(ParseAnimProperty("localPosition.w").has_value());
}

// Gives back the message of the error, or "no error" when the clip loads, a text that matches none
// of the expected fragments and so fails the case. Only AnimAssetError is caught: malformed JSON
// throws another type, which escapes and fails the test.
std::string ClipError(const char* text) {
  try {
    AnimationClip::FromJson(json::parse(text));
  } catch (const AnimAssetError& e) {
    return e.what();
  }
  return "no error";
}

TEST(AnimClipTest, BadClipsNameTheField) {
  // Each pair is a clip and a fragment its error must contain, usually the path to the field and
  // then the reason. An error inside a nested curve keeps its own text behind the outer path, as
  // in "curves[0].curve: AnimationCurve: keys[0].value".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"curves": [{"property": "size", "curve": {"keys": []}}]})", "curves[0].property: unknown property"},
      {R"({"curves": [{"property": "active"}]})", "curves[0].curve: missing"},
      {R"({"curves": [{"property": "active", "curve": {"keys": [{"time": 0}]}}]})", "curves[0].curve: AnimationCurve: keys[0].value"},
      {R"({"curves": [{"property": "active", "curve": {"keys": []}}, {"property": "active", "curve": {"keys": []}}]})",
       "curves[1]: a second curve"},
      {R"({"length": 1, "events": [{"time": 2, "function": "F"}]})", "past the clip's length"},
      {R"({"events": [{"time": 0}]})", "events[0].function: missing"},
      {R"({"loop": "yes"})", "loop: expected true or false"},
      {R"([1, 2])", "asset: expected an object"},
  };
  for (const auto& [text, expected] : cases) EXPECT_NE(ClipError(text).find(expected), std::string::npos) << ClipError(text);
}

TEST(AnimControllerTest, ResolvesClipsInlineByNameAndThroughTheResolver) {
  // This clip animates the same path and property as "spawn" but holds 3 instead of 1, so the
  // shared binding checked below cannot come from the clips being equal.
  auto shared = std::make_shared<AnimationClip>(AnimationClip::FromJson(json::parse(
      R"({"curves": [{"property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 3}]}}]})")));
  int asked = 0;
  auto controller = AnimatorController::FromJson(json::parse(R"({
    "name": "Mill",
    "clips": {"spawn": {"curves": [{"property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 1}]}}]}},
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Level", "type": "int", "default": 2}],
    "layers": [{"name": "Base Layer", "defaultState": "Spawn", "states": [
      {"name": "Empty"},
      {"name": "Spawn", "clip": "spawn", "transitions": [{"to": "Shared", "conditions": [{"parameter": "Go"}]}]},
      {"name": "Shared", "clip": "fromOutside"},
      {"name": "Inline", "clip": {"curves": [{"path": "Hub", "property": "color.a", "curve": {"keys": [{"time": 0, "value": 0}]}}]}}
    ]}]
  })"),
                                                 [&](const std::string& name) -> std::shared_ptr<const AnimationClip> {
                                                   // The resolver should hear only of "fromOutside":
                                                   // "spawn" is found in the controller's own clips and
                                                   // the inline clip has no name to look up. That makes
                                                   // one call.
                                                   ++asked;
                                                   return name == "fromOutside" ? shared : nullptr;
                                                 });
  EXPECT_EQ(asked, 1);
  const AnimLayer& layer = controller->layers[0];
  // The name "Spawn" has become an index into the states, counted from zero: Empty 0, Spawn 1,
  // Shared 2, Inline 3.
  EXPECT_EQ(layer.defaultState, 1);
  EXPECT_EQ(layer.states[0].clip, nullptr);
  EXPECT_EQ(layer.states[2].clip, shared);
  // The full path is the layer's name, a dot and the state's name, hashed as one string.
  EXPECT_EQ(layer.states[1].fullPathHash, AnimStringToHash("Base Layer.Spawn"));
  // One binding per distinct (path, property): the spawn and shared clips share theirs.
  ASSERT_EQ(controller->bindings.size(), 2u);
  // A state keeps, for its clip's curves, indices into the controller's bindings. Spawn and Shared
  // both drive localPosition.y on the same path and get 0; color.a on "Hub" gets 1.
  EXPECT_EQ(layer.states[1].curveBindings, std::vector<int>{0});
  EXPECT_EQ(layer.states[2].curveBindings, std::vector<int>{0});
  EXPECT_EQ(controller->bindings[1].path, "Hub");
  // A state can be found by the hash of its short name or of its full path.
  EXPECT_EQ(controller->FindState(0, AnimStringToHash("Inline")), 3);
  EXPECT_EQ(controller->FindState(0, AnimStringToHash("Base Layer.Inline")), 3);
  EXPECT_EQ(controller->parameters[1].defaultInt, 2);
}

// Splices the raw JSON of the states and parameters into a controller with a single unnamed layer.
// It reports like ClipError: the message of an AnimAssetError, or "no error".
std::string ControllerError(const std::string& states, const std::string& parameters = "[]") {
  try {
    AnimatorController::FromJson(
        json::parse(R"({"parameters": )" + parameters + R"(, "layers": [{"states": )" + states + "}]}"));
  } catch (const AnimAssetError& e) {
    return e.what();
  }
  return "no error";
}

TEST(AnimControllerTest, BadControllersNameTheField) {
  // The float F has no default mode and rejects "equals", while the trigger T needs no mode, so
  // the two cover both sides of the mode rules.
  const std::string params = R"([{"name": "F", "type": "float"}, {"name": "T", "type": "trigger"}])";
  struct Case {
    std::string states, expected;
  };
  // Where the target is not what is being tested, a transition leads back to its own state "A",
  // which exists. The error then has to come from the missing exit time, the parameter or the
  // mode.
  const Case cases[] = {
      {"[]", "layers[0].states: a layer needs at least one state"},
      {R"([{"name": "A"}, {"name": "A"}])", "layers[0].states[1].name: repeats \"A\""},
      {R"([{"name": "A", "transitions": [{"to": "B", "hasExitTime": true}]}])", "transitions[0].to: no state named \"B\""},
      {R"([{"name": "A", "transitions": [{"to": "A"}]}])", "a transition needs an exit time or at least one condition"},
      {R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X", "mode": "if"}]}]}])",
       "conditions[0].parameter: no parameter named \"X\""},
      {R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "equals"}]}]}])",
       "conditions[0].mode: mode \"equals\" does not apply"},
      {R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F"}]}]}])", "conditions[0].mode: missing"},
      {R"([{"name": "A", "clip": "nowhere"}])", "layers[0].states[0].clip: no clip named \"nowhere\""},
      {R"([{"name": "A", "clip": {"curves": [{"property": "x"}]}}])", "states[0].clip: curves[0].property"},
      {R"([{"name": "A", "speed": "fast"}])", "states[0].speed: expected a number"},
  };
  for (const Case& c : cases) {
    std::string error = ControllerError(c.states, params);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The bad type sits in the parameter list, so this case cannot use the shared params of the
  // table. Its state is valid, which leaves "colour" as the thing to complain about.
  EXPECT_NE(ControllerError(R"([{"name": "A"}])", R"([{"name": "P", "type": "colour"}])").find("parameters[0].type"),
            std::string::npos);
  // A trigger condition may leave its mode out.
  EXPECT_EQ(ControllerError(R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "T"}]}]}])", params),
            "no error");
}

}  // namespace
