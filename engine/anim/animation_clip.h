#pragma once
// Animation clips: keyframe curves on properties of an object and its descendants, and events.
//
// Clip asset (JSON):
//   {
//     "name": "mill_spawn",            optional, "" by default
//     "length": 0.5,                   optional seconds; by default the last key or event time
//     "loop": false,                   optional
//     "curves": [                      optional
//       { "path": "Body/Blade",        object path relative to the animated object; "" is itself
//         "property": "localScale.x",  one of the names below
//         "curve": { "keys": [ { "time": 0, "value": 0, "inTangent": 0, "outTangent": 0 } ] } }
//     ],
//     "events": [                      optional; fired when playback crosses their time
//       { "time": 0.25, "function": "OnHit", "string": "", "float": 0, "int": 0 }
//     ]
//   }
// Property names: "localPosition.x|y|z", "localEulerAngles.x|y|z" (degrees), "localScale.x|y|z",
// "color.r|g|b|a", "active" (a value of 0.5 or more means active). A (path, property) pair may
// appear once per clip.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/curve.h"

namespace Engine {

enum class AnimProperty : uint8_t {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalEulerX, LocalEulerY, LocalEulerZ,
  LocalScaleX, LocalScaleY, LocalScaleZ,
  ColorR, ColorG, ColorB, ColorA,
  Active,
};

/// The asset name of a property ("localPosition.x"), and back; empty when unknown.
std::string_view AnimPropertyName(AnimProperty property);
std::optional<AnimProperty> ParseAnimProperty(std::string_view name);

/// Thrown by the asset readers; the message starts with the field at fault ("curves[2].path: ...").
class AnimAssetError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int32_t intParameter = 0;
};

struct AnimationCurveBinding {
  std::string path;
  AnimProperty property = AnimProperty::LocalPositionX;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<AnimationCurveBinding> curves;
  std::vector<AnimationEvent> events;  // in time order

  static AnimationClip FromJson(const nlohmann::json& j);
};

}  // namespace Engine
