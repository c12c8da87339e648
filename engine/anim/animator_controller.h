#pragma once
// Animator controller asset: parameters, layers of states with clips, and transitions.
//
// Controller asset (JSON):
//   {
//     "name": "Mill",                               optional
//     "clips": { "mill_spawn": { <clip> } },        optional clips by name (see animation_clip.h)
//     "parameters": [                               optional
//       { "name": "Speed", "type": "float", "default": 0 }     type: float | int | bool | trigger
//     ],
//     "layers": [                                   at least one
//       { "name": "Base Layer",                     names must differ
//         "weight": 1,                              optional, 0..1; layer 0 always counts as 1
//         "blending": "override",                   optional; override is the only mode
//         "defaultState": "Idle",                   optional; the first state by default
//         "states": [                               at least one
//           { "name": "Idle",
//             "clip": "mill_spawn",                 a name (from "clips", else the resolver), an
//                                                   inline clip object, or absent for no clip
//             "speed": 1,                           optional
//             "transitions": [                      optional; checked in order
//               { "to": "Walk",
//                 "hasExitTime": false,             optional
//                 "exitTime": 1,                    optional; normalised time of this state
//                 "duration": 0,                    optional; normalised time of this state...
//                 "fixedDuration": false,           ...or seconds when this is true
//                 "offset": 0,                      optional; normalised start time of "to"
//                 "conditions": [                   all must hold; a transition needs conditions,
//                   { "parameter": "Speed",         an exit time, or both
//                     "mode": "greater",            float: greater | less; int: greater | less |
//                     "threshold": 0.5 } ] } ] } ] } ]   equals | notEqual; bool: if | ifNot;
//   }                                                    trigger: if
//
// Names are hashed with AnimStringToHash; a state is known by the hash of its name (short name)
// and of "<layer name>.<state name>" (full path).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip.h"

namespace Engine {

/// 32-bit FNV-1a of the name's bytes (offset basis 2166136261, prime 16777619), read as a signed
/// int. Stable across runs, builds and platforms.
int32_t AnimStringToHash(std::string_view name);

enum class AnimParameterType { Float, Int, Bool, Trigger };

struct AnimParameter {
  std::string name;
  int32_t hash = 0;
  AnimParameterType type = AnimParameterType::Float;
  float defaultFloat = 0.0f;
  int32_t defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
  int parameter = 0;  // index into the controller's parameters
  AnimConditionMode mode = AnimConditionMode::If;
  float threshold = 0.0f;
};

struct AnimTransition {
  int destination = 0;  // state index within the layer
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.0f;
  bool fixedDuration = false;
  float offset = 0.0f;
  std::vector<AnimCondition> conditions;
};

struct AnimState {
  std::string name;
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;
  std::shared_ptr<const AnimationClip> clip;  // none for an empty state
  float speed = 1.0f;
  std::vector<AnimTransition> transitions;
  std::vector<int> curveBindings;  // binding index of each of the clip's curves
};

struct AnimLayer {
  std::string name;
  float defaultWeight = 1.0f;
  int defaultState = 0;
  std::vector<AnimState> states;
};

/// One animated (object path, property) pair of the controller.
struct AnimBinding {
  std::string path;
  AnimProperty property = AnimProperty::LocalPositionX;
};

class AnimatorController {
 public:
  /// Finds a clip that a state names and the controller does not hold; none is an error.
  using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(const std::string& name)>;

  /// Throws AnimAssetError naming the field ("layers[0].states[2].transitions[0].to: ...").
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& j,
                                                            const ClipResolver& resolver = {});

  std::string name;
  std::vector<AnimParameter> parameters;
  std::vector<AnimLayer> layers;
  std::vector<AnimBinding> bindings;

  /// Index of the parameter with this name hash, or -1.
  int FindParameter(int32_t hash) const;
  int FindLayer(std::string_view layerName) const;
  /// Index of the state whose short-name or full-path hash this is, or -1.
  int FindState(int layer, int32_t hash) const;
};

}  // namespace Engine
