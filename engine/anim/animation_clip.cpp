/*
 * Builds an AnimationClip from its JSON asset and translates between properties and their asset
 * names. FromJson reads curves, then events, then the length, because the default length is the
 * latest time met in the first two. The first fault found throws, so a caller gets a fully checked
 * clip or none.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/anim/anim_json.h"

namespace Engine {

namespace {

// Both lookups below search this one table; a property without a row would have an empty name and
// could not be parsed.
constexpr std::pair<AnimProperty, std::string_view> PROPERTY_NAMES[] = {
    {AnimProperty::LocalPositionX, "localPosition.x"}, {AnimProperty::LocalPositionY, "localPosition.y"},
    {AnimProperty::LocalPositionZ, "localPosition.z"}, {AnimProperty::LocalEulerX, "localEulerAngles.x"},
    {AnimProperty::LocalEulerY, "localEulerAngles.y"}, {AnimProperty::LocalEulerZ, "localEulerAngles.z"},
    {AnimProperty::LocalScaleX, "localScale.x"},       {AnimProperty::LocalScaleY, "localScale.y"},
    {AnimProperty::LocalScaleZ, "localScale.z"},       {AnimProperty::ColorR, "color.r"},
    {AnimProperty::ColorG, "color.g"},                 {AnimProperty::ColorB, "color.b"},
    {AnimProperty::ColorA, "color.a"},                 {AnimProperty::Active, "active"},
};

}  // namespace

std::string_view AnimPropertyName(AnimProperty property) {
  for (const auto& [p, name] : PROPERTY_NAMES)
    if (p == property) return name;
  return {};
}

std::optional<AnimProperty> ParseAnimProperty(std::string_view name) {
  for (const auto& [p, n] : PROPERTY_NAMES)
    if (n == name) return p;
  return std::nullopt;
}

AnimationClip AnimationClip::FromJson(const nlohmann::json& j) {
  using namespace AnimJson;
  ExpectObject(j, "");
  AnimationClip clip;
  clip.name = String(j, "name", "", "");
  clip.loop = Boolean(j, "loop", "", false);
  // Grows to the latest key or event time. It starts at 0, so a clip with neither gets length 0 by
  // default.
  float lastTime = 0.0f;

  if (const nlohmann::json* curves = Array(j, "curves", "")) {
    std::set<std::pair<std::string, AnimProperty>> seen;
    for (size_t i = 0; i < curves->size(); ++i) {
      const nlohmann::json& c = (*curves)[i];
      std::string base = Index("curves", i);
      ExpectObject(c, base);
      AnimationCurveBinding binding;
      binding.path = String(c, "path", base, "");
      std::string property = String(c, "property", base, "", true);
      auto parsed = ParseAnimProperty(property);
      if (!parsed) Bad(Join(base, "property"), "unknown property \"" + property + "\"");
      binding.property = *parsed;
      // Two curves on the same property of the same object would compete for one value, so the
      // pair must be new to the set.
      if (!seen.emplace(binding.path, binding.property).second)
        Bad(base, "a second curve for \"" + binding.path + "\" " + property);
      const nlohmann::json* curve = Find(c, "curve");
      if (!curve) Bad(Join(base, "curve"), "missing");
      try {
        binding.curve = AnimationCurve::FromJson(*curve);
      } catch (const AnimAssetError&) {
        // AnimAssetError derives from std::invalid_argument, so this handler must come first;
        // otherwise the next one would catch it too and put a second field path in front of its
        // message.
        throw;
      } catch (const std::invalid_argument& e) {
        Bad(Join(base, "curve"), e.what());
      }
      // An empty curve has no last key, and calling back() on its keys would be undefined.
      if (binding.curve.length() > 0) lastTime = std::max(lastTime, binding.curve.keys().back().time);
      clip.curves.push_back(std::move(binding));
    }
  }

  if (const nlohmann::json* events = Array(j, "events", "")) {
    for (size_t i = 0; i < events->size(); ++i) {
      const nlohmann::json& e = (*events)[i];
      std::string base = Index("events", i);
      ExpectObject(e, base);
      AnimationEvent ev;
      ev.time = Number(e, "time", base, 0.0f, true);
      if (ev.time < 0.0f) Bad(Join(base, "time"), "must not be negative");
      ev.functionName = String(e, "function", base, "", true);
      if (ev.functionName.empty()) Bad(Join(base, "function"), "must not be empty");
      ev.stringParameter = String(e, "string", base, "");
      ev.floatParameter = Number(e, "float", base, 0.0f);
      ev.intParameter = Integer(e, "int", base, 0);
      lastTime = std::max(lastTime, ev.time);
      clip.events.push_back(std::move(ev));
    }
    // The file may list events in any order, but the clip keeps them by time. The sort is stable,
    // so events at the same time stay in file order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }

  // With a last key at 0.5 and an event at 0.8 the default is 0.8. A stated length of 0.6 is
  // refused below because of the event; a stated 0.8 passes, since an event may lie exactly at the
  // end.
  clip.length = Number(j, "length", "", lastTime);
  if (clip.length < 0.0f) Bad("length", "must not be negative");
  for (size_t i = 0; i < clip.events.size(); ++i)
    if (clip.events[i].time > clip.length)
      Bad("events", "an event at " + std::to_string(clip.events[i].time) + " s lies past the clip's length");
  return clip;
}

}  // namespace Engine
