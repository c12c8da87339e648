/*
 * Steps every layer of an animator controller through its states and turns the result into
 * property values to write and events to report. Parameter setters and the state-changing calls
 * only alter stored values and layer state; the outputs appear at the next update. An update first
 * moves each layer's time, collecting crossed events and taking at most one transition per layer,
 * and then samples all layers and blends them in index order. The controller is shared and
 * read-only, so everything that changes lives in the machine: parameter values run parallel to the
 * controller's parameters, layer states to its layers and blending scratch to its bindings.
 */
#include "engine/anim/animator_machine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/base/log.h"

namespace Engine {

namespace {

// A tiny looping clip under a huge step would otherwise fire its events without end.
constexpr double MAX_EVENT_LOOPS_PER_UPDATE = 1000.0;

const char* TypeName(AnimParameterType t) {
  switch (t) {
    case AnimParameterType::Float: return "float";
    case AnimParameterType::Int: return "int";
    case AnimParameterType::Bool: return "bool";
    case AnimParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

AnimatorMachine::AnimatorMachine(std::shared_ptr<const AnimatorController> controller)
    : m_controller(std::move(controller)) {
  if (!m_controller) throw std::invalid_argument("AnimatorMachine: no controller");
  // The scratch arrays are sized once here, and each is indexed by binding. Update refills or
  // masks them but never resizes them.
  size_t n = m_controller->bindings.size();
  m_layerSum.resize(n);
  m_layerWeight.resize(n);
  m_result.resize(n);
  m_has.resize(n);
  Reset();
}

// Rebuilding the layer records also drops any running transition. The animator speed and the
// enabled flag are left as they are.
void AnimatorMachine::Reset() {
  m_params.assign(m_controller->parameters.size(), {});
  for (size_t i = 0; i < m_params.size(); ++i) {
    const AnimParameter& p = m_controller->parameters[i];
    m_params[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  m_layers.assign(m_controller->layers.size(), {});
  for (size_t i = 0; i < m_layers.size(); ++i) {
    m_layers[i].weight = m_controller->layers[i].defaultWeight;
    // Marking the state fresh lets an event at time 0 fire on the first update.
    m_layers[i].current = Playing{m_controller->layers[i].defaultState, 0.0, true};
  }
  m_writes.clear();
  m_events.clear();
}

void AnimatorMachine::SetSpeed(float speed) {
  // Zero and negative speeds are accepted: zero freezes time and a negative one runs states
  // backwards. NaN or infinity would spread into every state's time, so the old speed stays.
  if (!std::isfinite(speed)) {
    Log::Warning("Animator: speed ", speed, " is not finite; ignored");
    return;
  }
  m_speed = speed;
}

// ---- parameters

AnimatorMachine::ParameterValue* AnimatorMachine::Parameter(int32_t hash, AnimParameterType type, const char* what) {
  // The index found in the controller also addresses m_params, because Reset gives both lists the
  // same length and order.
  int index = m_controller->FindParameter(hash);
  if (index < 0) {
    Log::Warning("Animator ", m_controller->name, ": ", what, ": no parameter with hash ", hash);
    return nullptr;
  }
  const AnimParameter& p = m_controller->parameters[static_cast<size_t>(index)];
  if (p.type != type) {
    Log::Warning("Animator ", m_controller->name, ": ", what, ": parameter \"", p.name, "\" is a ",
                 TypeName(p.type), ", not a ", TypeName(type));
    return nullptr;
  }
  return &m_params[static_cast<size_t>(index)];
}

const AnimatorMachine::ParameterValue* AnimatorMachine::Parameter(int32_t hash, AnimParameterType type) const {
  int index = m_controller->FindParameter(hash);
  // Reads fail without a log line, unlike the setters, and the getters turn the null into zero or
  // false.
  if (index < 0 || m_controller->parameters[static_cast<size_t>(index)].type != type) return nullptr;
  return &m_params[static_cast<size_t>(index)];
}

void AnimatorMachine::SetFloat(int32_t hash, float value) {
  if (auto* p = Parameter(hash, AnimParameterType::Float, "SetFloat")) p->f = value;
}
float AnimatorMachine::GetFloat(int32_t hash) const {
  auto* p = Parameter(hash, AnimParameterType::Float);
  return p ? p->f : 0.0f;
}
void AnimatorMachine::SetInteger(int32_t hash, int32_t value) {
  if (auto* p = Parameter(hash, AnimParameterType::Int, "SetInteger")) p->i = value;
}
int32_t AnimatorMachine::GetInteger(int32_t hash) const {
  auto* p = Parameter(hash, AnimParameterType::Int);
  return p ? p->i : 0;
}
void AnimatorMachine::SetBool(int32_t hash, bool value) {
  if (auto* p = Parameter(hash, AnimParameterType::Bool, "SetBool")) p->b = value;
}
bool AnimatorMachine::GetBool(int32_t hash) const {
  auto* p = Parameter(hash, AnimParameterType::Bool);
  return p && p->b;
}
void AnimatorMachine::SetTrigger(int32_t hash) {
  if (auto* p = Parameter(hash, AnimParameterType::Trigger, "SetTrigger")) p->b = true;
}
void AnimatorMachine::ResetTrigger(int32_t hash) {
  if (auto* p = Parameter(hash, AnimParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool AnimatorMachine::GetTrigger(int32_t hash) const {
  auto* p = Parameter(hash, AnimParameterType::Trigger);
  return p && p->b;
}

// ---- layers and states

const AnimatorMachine::LayerRuntime& AnimatorMachine::Layer(int layer) const {
  if (layer < 0 || layer >= LayerCount())
    throw std::out_of_range("Animator: layer " + std::to_string(layer) + " is outside 0.." +
                            std::to_string(LayerCount() - 1));
  return m_layers[static_cast<size_t>(layer)];
}
AnimatorMachine::LayerRuntime& AnimatorMachine::Layer(int layer) {
  // Reuses the const overload's range check. Casting const away is valid because this object is
  // itself not const.
  return const_cast<LayerRuntime&>(std::as_const(*this).Layer(layer));
}

const AnimState& AnimatorMachine::State(int layer, int state) const {
  return m_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

const std::string& AnimatorMachine::GetLayerName(int layer) const {
  // Called only for its range check, which throws before the unchecked index below is used.
  Layer(layer);
  return m_controller->layers[static_cast<size_t>(layer)].name;
}
float AnimatorMachine::GetLayerWeight(int layer) const { return Layer(layer).weight; }
void AnimatorMachine::SetLayerWeight(int layer, float weight) {
  // A non-finite weight mutes the layer, and 1.5 becomes 1. Layer 0 stores its weight too, but
  // Update blends it as 1 regardless.
  Layer(layer).weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

bool AnimatorMachine::HasState(int layer, int32_t stateHash) const {
  Layer(layer);
  return m_controller->FindState(layer, stateHash) >= 0;
}

// With a negative layer the lowest-numbered layer holding the state wins. A layer past the end
// throws through Layer, while an unknown state only warns and gives -1, which callers turn into
// false.
int AnimatorMachine::ResolveLayer(int32_t stateHash, int layer, const char* what) const {
  if (layer >= 0) {
    Layer(layer);
    if (m_controller->FindState(layer, stateHash) >= 0) return layer;
  } else {
    for (int l = 0; l < LayerCount(); ++l)
      if (m_controller->FindState(l, stateHash) >= 0) return l;
  }
  Log::Warning("Animator ", m_controller->name, ": ", what, ": no state with hash ", stateHash,
               layer >= 0 ? " on layer " + std::to_string(layer) : std::string(" on any layer"));
  return -1;
}

// The result is always above zero, so callers can divide by it even for a state with no clip or a
// zero-length one.
double AnimatorMachine::TimingLength(const AnimState& s) const {
  return s.clip && s.clip->length > 0.0f ? static_cast<double>(s.clip->length) : 1.0;
}

bool AnimatorMachine::Play(int32_t stateHash, int layer, float normalizedTime) {
  int l = ResolveLayer(stateHash, layer, "Play");
  if (l < 0) return false;
  LayerRuntime& rt = m_layers[static_cast<size_t>(l)];
  int state = m_controller->FindState(l, stateHash);
  // KEEP_TIME is negative infinity, so it compares equal to itself, which a NaN would not. During
  // a transition the time is never kept: the target restarts, at 0 for KEEP_TIME since that is not
  // finite.
  bool keep = normalizedTime == KEEP_TIME && !rt.transitioning && rt.current.state == state;
  rt.transitioning = false;
  if (!keep) rt.current = Playing{state, std::isfinite(normalizedTime) ? normalizedTime : 0.0, true};
  return true;
}

void AnimatorMachine::StartTransition(LayerRuntime& rt, int destination, double seconds, double offset) {
  Playing dest{destination, offset, true};
  // Written as a negation so that NaN, like zero or a negative duration, switches at once. A
  // running transition therefore always has a duration above zero, which the progress division
  // relies on.
  if (!(seconds > 0.0)) {
    rt.current = dest;
    rt.transitioning = false;
    return;
  }
  // When a fade is interrupted, the state it was heading to becomes the one being left, keeping
  // its time, and the older state drops out of the blend.
  if (rt.transitioning) rt.current = rt.next;
  rt.next = dest;
  rt.transitioning = true;
  rt.elapsed = 0.0;
  rt.duration = seconds;
}

bool AnimatorMachine::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedOffset) {
  int l = ResolveLayer(stateHash, layer, "CrossFade");
  if (l < 0) return false;
  LayerRuntime& rt = m_layers[static_cast<size_t>(l)];
  const AnimState& from = State(l, rt.transitioning ? rt.next.state : rt.current.state);
  double speed = std::fabs(static_cast<double>(from.speed) * m_speed);
  double seconds = static_cast<double>(normalizedDuration) * TimingLength(from) / (speed > 0.0 ? speed : 1.0);
  StartTransition(rt, m_controller->FindState(l, stateHash), seconds,
                  std::isfinite(normalizedOffset) ? normalizedOffset : 0.0);
  return true;
}

bool AnimatorMachine::CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer, float offsetSeconds) {
  int l = ResolveLayer(stateHash, layer, "CrossFadeInFixedTime");
  if (l < 0) return false;
  LayerRuntime& rt = m_layers[static_cast<size_t>(l)];
  int dest = m_controller->FindState(l, stateHash);
  // Converts seconds to normalised time of the target: 0.5 s into a 2 s clip gives 0.25.
  double offset = std::isfinite(offsetSeconds) ? offsetSeconds / TimingLength(State(l, dest)) : 0.0;
  StartTransition(rt, dest, seconds, offset);
  return true;
}

AnimatorStateInfo AnimatorMachine::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  const AnimState& s = State(layer, p.state);
  info.shortNameHash = s.shortNameHash;
  info.fullPathHash = s.fullPathHash;
  // The time is not wrapped, so 2.25 means a quarter of the way through the third loop.
  info.normalizedTime = static_cast<float>(p.time);
  info.hasClip = s.clip != nullptr;
  info.length = s.clip ? s.clip->length : 0.0f;
  info.loop = s.clip && s.clip->loop;
  info.speed = s.speed;
  info.stateIndex = p.state;
  return info;
}

AnimatorStateInfo AnimatorMachine::GetCurrentStateInfo(int layer) const { return Info(layer, Layer(layer).current); }
AnimatorStateInfo AnimatorMachine::GetNextStateInfo(int layer) const {
  const LayerRuntime& rt = Layer(layer);
  return rt.transitioning ? Info(layer, rt.next) : AnimatorStateInfo{};
}
bool AnimatorMachine::IsInTransition(int layer) const { return Layer(layer).transitioning; }
float AnimatorMachine::GetTransitionProgress(int layer) const {
  const LayerRuntime& rt = Layer(layer);
  return rt.transitioning ? static_cast<float>(std::min(1.0, rt.elapsed / rt.duration)) : 0.0f;
}

// ---- stepping

double AnimatorMachine::Advance(int layer, Playing& p, double dt, float weight) {
  const AnimState& s = State(layer, p.state);
  double t0 = p.time;
  // For example, 0.1 s at state speed 1 on a 2 s clip adds 0.05. Time moves even at zero weight,
  // so a muted layer keeps its place.
  p.time = t0 + dt * static_cast<double>(s.speed) / TimingLength(s);
  if (weight > 0.0f) FireEvents(layer, s, t0, p.time, p.fresh, weight);
  p.fresh = false;
  return t0;
}

// Works on unwrapped seconds for looping clips: the event at e.time in loop k lies at k * length +
// e.time. Going from 0.9 to 1.1 on a 2 s clip covers 1.8 to 2.2 s, so an event at 0.1 s is met in
// loop 1, at 2.1 s.
void AnimatorMachine::FireEvents(int layer, const AnimState& s, double t0, double t1, bool fresh, float weight) {
  if (!s.clip || s.clip->events.empty()) return;
  const auto& events = s.clip->events;
  double len = s.clip->length;
  auto fire = [&](const AnimationEvent& e) { m_events.push_back({e, layer, s.shortNameHash, weight}); };
  // Standing still counts as forward, so a fresh state fires an event at its exact start even when
  // the step is zero.
  bool forward = t1 >= t0;
  // Inside (t0, t1] going forward, [t1, t0) going back; the start is included when fresh.
  auto inside = [&](double x, double a, double b) {
    if (forward) return (fresh ? x >= a : x > a) && x <= b;
    return (fresh ? x <= a : x < a) && x >= b;
  };
  if (s.clip->loop && len > 0.0) {
    double u0 = t0 * len, u1 = t1 * len;
    double k0 = std::floor(u0 / len), k1 = std::floor(u1 / len);
    if (forward) {
      k0 = std::max(k0, k1 - MAX_EVENT_LOOPS_PER_UPDATE);
      for (double k = k0; k <= k1; ++k)
        for (const auto& e : events)
          if (inside(k * len + e.time, u0, u1)) fire(e);
    } else {
      k1 = std::max(k1, k0 - MAX_EVENT_LOOPS_PER_UPDATE);
      // Loops and events are both walked in reverse, so if the clip lists its events by time, they
      // are reported in the order playback meets them.
      for (double k = k0; k >= k1; --k)
        for (auto it = events.rbegin(); it != events.rend(); ++it)
          if (inside(k * len + it->time, u0, u1)) fire(*it);
    }
    return;
  }
  // Once a clip that does not loop is past an end, both times clamp to the same point and nothing
  // fires again. 1.2 to 1.4, for instance, gives an empty range at the last frame.
  double a = std::clamp(t0, 0.0, 1.0) * len, b = std::clamp(t1, 0.0, 1.0) * len;
  if (!fresh && a == b) return;
  if (forward) {
    for (const auto& e : events)
      if (inside(e.time, a, b)) fire(e);
  } else {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (inside(it->time, a, b)) fire(*it);
  }
}

bool AnimatorMachine::ExitReached(const AnimTransition& t, const AnimState& s, double t0, double t1,
                                  bool fresh) const {
  // Without an exit time the conditions alone decide.
  if (!t.hasExitTime) return true;
  double e = t.exitTime;
  if (s.clip && s.clip->loop && e < 1.0 && t1 >= t0) {
    // The first crossing of e + k at or after t0.
    double k = fresh ? std::ceil(t0 - e) : std::floor(t0 - e) + 1.0;
    // With an exit time of 0.75, a step from 1.7 to 1.8 gives k = 1 and is met at 1.75. The next
    // step, from 1.8, gives k = 2 and waits for 2.75. The floor of 0 on k keeps a negative start
    // time from exiting before the first loop.
    return std::max(k, 0.0) + e <= t1;
  }
  // This stays true on later updates, so the conditions may come to hold after the exit time has
  // passed.
  return t1 >= e;
}

// All conditions must hold, and an empty list does. Triggers are only read here; Update clears
// them once the transition is really taken, so a failed later condition does not use one up.
bool AnimatorMachine::ConditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    const AnimParameter& p = m_controller->parameters[static_cast<size_t>(c.parameter)];
    const ParameterValue& v = m_params[static_cast<size_t>(c.parameter)];
    double x = p.type == AnimParameterType::Float ? static_cast<double>(v.f) : static_cast<double>(v.i);
    bool holds = false;
    switch (c.mode) {
      case AnimConditionMode::If: holds = v.b; break;
      case AnimConditionMode::IfNot: holds = !v.b; break;
      case AnimConditionMode::Greater: holds = x > c.threshold; break;
      case AnimConditionMode::Less: holds = x < c.threshold; break;
      // Compares the integer value with the threshold rounded to nearest, so 2.6 matches 3.
      case AnimConditionMode::Equals: holds = v.i == static_cast<int32_t>(std::lround(c.threshold)); break;
      case AnimConditionMode::NotEqual: holds = v.i != static_cast<int32_t>(std::lround(c.threshold)); break;
    }
    if (!holds) return false;
  }
  return true;
}

void AnimatorMachine::Sample(const AnimState& s, double time, float weight) {
  if (!s.clip || weight <= 0.0f) return;
  double len = s.clip->length;
  // Looping keeps the fraction, so 2.25 samples at 0.25 and -0.25 at 0.75. Other clips hold their
  // first or last frame.
  double local = s.clip->loop ? time - std::floor(time) : std::clamp(time, 0.0, 1.0);
  auto t = static_cast<float>(local * len);
  for (size_t i = 0; i < s.clip->curves.size(); ++i) {
    auto b = static_cast<size_t>(s.curveBindings[i]);
    // Value and weight are summed separately so that Update can divide by the weight that actually
    // reached each binding.
    m_layerSum[b] += weight * s.clip->curves[i].curve.Evaluate(t);
    m_layerWeight[b] += weight;
  }
}

void AnimatorMachine::Update(float deltaTime) {
  // Cleared before the enabled check, so a disabled machine reports empty output instead of the
  // previous frame's.
  m_writes.clear();
  m_events.clear();
  if (!m_enabled) return;
  double dt = std::isfinite(deltaTime) ? static_cast<double>(deltaTime) * m_speed : 0.0;

  for (int l = 0; l < LayerCount(); ++l) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(l)];
    float layerWeight = l == 0 ? 1.0f : rt.weight;
    if (rt.transitioning) {
      rt.elapsed += std::fabs(dt);
      auto w = static_cast<float>(std::min(1.0, rt.elapsed / rt.duration));
      // Both states keep playing during the fade, and their events carry their share of the layer
      // weight.
      Advance(l, rt.current, dt, layerWeight * (1.0f - w));
      Advance(l, rt.next, dt, layerWeight * w);
      if (w >= 1.0f) {
        rt.current = rt.next;
        rt.transitioning = false;
      }
      // The layer's transitions are not tested in the update that ends a fade; the new state's are
      // first tried in the next one.
      continue;
    }
    // Saved because Advance clears the flag, and ExitReached needs it to count an exit time equal
    // to the start time.
    bool fresh = rt.current.fresh;
    double t0 = Advance(l, rt.current, dt, layerWeight);
    const AnimState& s = State(l, rt.current.state);
    for (const AnimTransition& t : s.transitions) {
      if (!ExitReached(t, s, t0, rt.current.time, fresh) || !ConditionsHold(t)) continue;
      // Parameters are shared by all layers, so a trigger cleared here is already gone when higher
      // layers are tested in this same update.
      for (const AnimCondition& c : t.conditions)
        if (m_controller->parameters[static_cast<size_t>(c.parameter)].type == AnimParameterType::Trigger)
          m_params[static_cast<size_t>(c.parameter)].b = false;
      double speed = std::fabs(static_cast<double>(s.speed) * m_speed);
      double seconds = t.fixedDuration ? t.duration : t.duration * TimingLength(s) / (speed > 0.0 ? speed : 1.0);
      StartTransition(rt, t.destination, seconds, t.offset);
      // The first transition that passes wins, so their order in the controller is their priority.
      break;
    }
  }

  // Blend: within each layer by cross-fade weight, then layers over each other.
  std::fill(m_has.begin(), m_has.end(), 0);
  for (int l = 0; l < LayerCount(); ++l) {
    const LayerRuntime& rt = m_layers[static_cast<size_t>(l)];
    float layerWeight = l == 0 ? 1.0f : rt.weight;
    // Skipping leaves the values of lower layers untouched.
    if (layerWeight <= 0.0f) continue;
    std::fill(m_layerSum.begin(), m_layerSum.end(), 0.0f);
    std::fill(m_layerWeight.begin(), m_layerWeight.end(), 0.0f);
    float w = rt.transitioning ? GetTransitionProgress(l) : 0.0f;
    Sample(State(l, rt.current.state), rt.current.time, 1.0f - w);
    if (rt.transitioning) Sample(State(l, rt.next.state), rt.next.time, w);
    for (size_t b = 0; b < m_result.size(); ++b) {
      if (m_layerWeight[b] <= 0.0f) continue;
      // If only one of two fading states animates a binding, with weight 0.25, dividing by 0.25
      // restores its full value instead of fading towards zero.
      float v = m_layerSum[b] / m_layerWeight[b];
      // With 10 from below, 20 here and a layer weight of 0.25, the result is 12.5. The first
      // layer to reach a binding sets it outright, whatever its weight.
      m_result[b] = m_has[b] ? m_result[b] + (v - m_result[b]) * layerWeight : v;
      m_has[b] = 1;
    }
  }
  // Only bindings animated in this update are written; m_result may still hold old values for the
  // others.
  for (size_t b = 0; b < m_result.size(); ++b)
    if (m_has[b]) m_writes.push_back({static_cast<int>(b), m_result[b]});
}

}  // namespace Engine
