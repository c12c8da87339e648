#pragma once
// The runtime of one animated object: parameter values, the state of each layer, cross-fades,
// and per frame the property values to write and the events crossed.
//
// Time
// - A state's normalised time grows by dt * animator speed * state speed / clip length (a state
//   without a clip, or with a zero-length clip, times itself as if one second long). Its whole
//   part counts the loops; it keeps growing past 1 for a clip that does not loop, which then
//   holds its last frame.
// - Exit times: on a looping clip an exit time below 1 is met each time the loop passes it; any
//   other exit time is met from the moment the normalised time reaches it.
// - A transition's duration is in normalised time of the state it leaves (or seconds when fixed).
//   While it runs, no other transition of the layer is taken; Play cancels it, and a new
//   cross-fade starts from the state it was heading to.
// - A trigger stays set until a transition that tests it is taken, which clears it.
//
// Output
// - Values are blended per binding of the controller: within a layer by the cross-fade weights of
//   the states that animate it, then each layer over those below by its weight (layer 0 counts as
//   1; a property no lower layer animates takes the layer's own value).
// - Events fire once per crossing of their time, loop by loop, including an event at the very time
//   a state starts from; only states with weight above zero (layer weight times blend weight) fire.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace Engine {

struct AnimatorStateInfo {
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;
  float normalizedTime = 0.0f;
  /// The clip's length in seconds; 0 without a clip.
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool hasClip = false;
  int stateIndex = -1;  // -1 for the next state when no transition runs
};

/// A blended value for binding `binding` of the controller.
struct AnimWrite {
  int binding = 0;
  float value = 0.0f;
};

struct AnimFiredEvent {
  AnimationEvent event;
  int layer = 0;
  int32_t stateShortNameHash = 0;
  float weight = 0.0f;
};

class AnimatorMachine {
 public:
  static constexpr float KEEP_TIME = -std::numeric_limits<float>::infinity();

  explicit AnimatorMachine(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& Controller() const { return *m_controller; }
  const std::vector<AnimBinding>& Bindings() const { return m_controller->bindings; }

  bool IsEnabled() const { return m_enabled; }
  /// A disabled machine neither advances nor writes.
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  float Speed() const { return m_speed; }
  void SetSpeed(float speed);

  // Parameters, by name or name hash. An unknown name, or one of another type, logs a warning and
  // changes nothing; reads of it give the type's zero.
  void SetFloat(std::string_view name, float value) { SetFloat(AnimStringToHash(name), value); }
  void SetFloat(int32_t hash, float value);
  float GetFloat(std::string_view name) const { return GetFloat(AnimStringToHash(name)); }
  float GetFloat(int32_t hash) const;
  void SetInteger(std::string_view name, int32_t value) { SetInteger(AnimStringToHash(name), value); }
  void SetInteger(int32_t hash, int32_t value);
  int32_t GetInteger(std::string_view name) const { return GetInteger(AnimStringToHash(name)); }
  int32_t GetInteger(int32_t hash) const;
  void SetBool(std::string_view name, bool value) { SetBool(AnimStringToHash(name), value); }
  void SetBool(int32_t hash, bool value);
  bool GetBool(std::string_view name) const { return GetBool(AnimStringToHash(name)); }
  bool GetBool(int32_t hash) const;
  void SetTrigger(std::string_view name) { SetTrigger(AnimStringToHash(name)); }
  void SetTrigger(int32_t hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(AnimStringToHash(name)); }
  void ResetTrigger(int32_t hash);
  bool GetTrigger(std::string_view name) const { return GetTrigger(AnimStringToHash(name)); }
  bool GetTrigger(int32_t hash) const;
  bool HasParameter(int32_t hash) const { return m_controller->FindParameter(hash) >= 0; }

  // Layers. A layer index outside the controller throws std::out_of_range.
  int LayerCount() const { return static_cast<int>(m_layers.size()); }
  int GetLayerIndex(std::string_view layerName) const { return m_controller->FindLayer(layerName); }
  const std::string& GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  /// Whether the layer has a state with this short-name or full-path hash.
  bool HasState(int layer, int32_t stateHash) const;

  /// Jumps to a state (layer -1: the first layer that has it) at a normalised time; KEEP_TIME keeps
  /// the time when the state is already playing and starts from 0 otherwise. False, with a
  /// warning, when there is no such state.
  bool Play(int32_t stateHash, int layer = -1, float normalizedTime = KEEP_TIME);
  bool Play(std::string_view state, int layer = -1, float normalizedTime = KEEP_TIME) {
    return Play(AnimStringToHash(state), layer, normalizedTime);
  }
  /// Blends to a state over a duration in normalised time of the state being left, starting the
  /// new state at a normalised time.
  bool CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
  bool CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f) {
    return CrossFade(AnimStringToHash(state), normalizedDuration, layer, normalizedOffset);
  }
  /// The same with the duration and the start offset in seconds.
  bool CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer = -1, float offsetSeconds = 0.0f);
  bool CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float offsetSeconds = 0.0f) {
    return CrossFadeInFixedTime(AnimStringToHash(state), seconds, layer, offsetSeconds);
  }

  /// The state a layer is in (the one being left while a transition runs).
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  /// The state a running transition leads to; default values otherwise.
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  /// Progress of the running transition, 0..1; 0 when none runs.
  float GetTransitionProgress(int layer) const;

  /// Advances by dt seconds (scaled by the speed), then fills Writes() and Events().
  void Update(float deltaTime);
  const std::vector<AnimWrite>& Writes() const { return m_writes; }
  const std::vector<AnimFiredEvent>& Events() const { return m_events; }

  /// Back to the default states at time 0, default layer weights and default parameter values.
  void Reset();

 private:
  struct Playing {
    int state = -1;
    double time = 0.0;  // normalised
    bool fresh = true;  // not advanced since it started: its start time counts as crossed
  };
  struct LayerRuntime {
    float weight = 1.0f;
    Playing current;
    Playing next;
    bool transitioning = false;
    double elapsed = 0.0, duration = 0.0;  // seconds
  };
  struct ParameterValue {
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
  };

  const AnimState& State(int layer, int state) const;
  const LayerRuntime& Layer(int layer) const;
  LayerRuntime& Layer(int layer);
  int ResolveLayer(int32_t stateHash, int layer, const char* what) const;
  ParameterValue* Parameter(int32_t hash, AnimParameterType type, const char* what);
  const ParameterValue* Parameter(int32_t hash, AnimParameterType type) const;
  double TimingLength(const AnimState& s) const;
  AnimatorStateInfo Info(int layer, const Playing& p) const;
  void StartTransition(LayerRuntime& rt, int destination, double seconds, double offset);
  /// Moves `p` on by dt and fires its events; returns the normalised time before.
  double Advance(int layer, Playing& p, double dt, float weight);
  void FireEvents(int layer, const AnimState& s, double t0, double t1, bool fresh, float weight);
  bool ExitReached(const AnimTransition& t, const AnimState& s, double t0, double t1, bool fresh) const;
  bool ConditionsHold(const AnimTransition& t) const;
  void Sample(const AnimState& s, double time, float weight);

  std::shared_ptr<const AnimatorController> m_controller;
  std::vector<ParameterValue> m_params;
  std::vector<LayerRuntime> m_layers;
  bool m_enabled = true;
  float m_speed = 1.0f;
  std::vector<AnimWrite> m_writes;
  std::vector<AnimFiredEvent> m_events;
  // Per-binding scratch for blending.
  std::vector<float> m_layerSum, m_layerWeight, m_result;
  std::vector<char> m_has;
};

}  // namespace Engine
