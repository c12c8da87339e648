/*
 * Loads an animator controller from JSON and resolves its names to indices and hashes. FromJson
 * reads clips, parameters, layers with their states, and finally transitions, each stage using
 * what the earlier ones stored. A Loader carries the clip cache and the table of animated
 * properties through the load. The Find methods search the result by hash or name and return -1
 * when nothing matches.
 */
#include "engine/anim/animator_controller.h"

#include <map>
#include <utility>

#include "engine/anim/anim_json.h"

namespace Engine {

// 32-bit FNV-1a over the bytes of the name, returned as a signed number. The arithmetic is
// unsigned so that overflow wraps, and the cast to uint8_t gives bytes above 127 the same hash
// whether char is signed or not. An empty name yields the start value, -2128831035 as int32_t.
int32_t AnimStringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

int AnimatorController::FindParameter(int32_t hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Accepts the hash of the bare state name or of the name with its layer, such as "Idle" or "Base
// Layer.Idle". A layer index out of range gives -1, like an unknown state.
int AnimatorController::FindState(int layer, int32_t hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

namespace {

using namespace AnimJson;

AnimParameterType ParseType(const std::string& type, const std::string& field) {
  if (type == "float") return AnimParameterType::Float;
  if (type == "int") return AnimParameterType::Int;
  if (type == "bool") return AnimParameterType::Bool;
  if (type == "trigger") return AnimParameterType::Trigger;
  Bad(field, "unknown parameter type \"" + type + "\" (float, int, bool or trigger)");
}

// Checks the mode against the parameter's type as well as its spelling: floats take greater and
// less, ints also equals and notEqual, bools if and ifNot, triggers just if. "equals" on a float
// is therefore an error although the word itself is known.
AnimConditionMode ParseMode(const std::string& mode, AnimParameterType type, const std::string& field) {
  struct Entry {
    const char* name;
    AnimConditionMode mode;
  };
  static constexpr Entry MODES[] = {{"if", AnimConditionMode::If},           {"ifNot", AnimConditionMode::IfNot},
                                    {"greater", AnimConditionMode::Greater}, {"less", AnimConditionMode::Less},
                                    {"equals", AnimConditionMode::Equals},   {"notEqual", AnimConditionMode::NotEqual}};
  for (const Entry& e : MODES) {
    if (mode != e.name) continue;
    bool fits = false;
    switch (type) {
      case AnimParameterType::Float:
        fits = e.mode == AnimConditionMode::Greater || e.mode == AnimConditionMode::Less;
        break;
      case AnimParameterType::Int:
        fits = e.mode != AnimConditionMode::If && e.mode != AnimConditionMode::IfNot;
        break;
      case AnimParameterType::Bool:
        fits = e.mode == AnimConditionMode::If || e.mode == AnimConditionMode::IfNot;
        break;
      case AnimParameterType::Trigger:
        fits = e.mode == AnimConditionMode::If;
        break;
    }
    if (!fits) Bad(field, "mode \"" + mode + "\" does not apply to this parameter's type");
    return e.mode;
  }
  Bad(field, "unknown mode \"" + mode + "\"");
}

// Working state of one FromJson call. It holds the resolver by reference and the controller by raw
// pointer, so it must not outlive that call.
struct Loader {
  const AnimatorController::ClipResolver& resolver;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  std::map<std::pair<std::string, AnimProperty>, int> bindingIndex;
  AnimatorController* out;

  // A state without a clip gets null, which is allowed. An object is parsed in place and belongs
  // to that state alone; a string is looked up among the clips known so far and then through the
  // resolver.
  std::shared_ptr<const AnimationClip> Clip(const nlohmann::json& state, const std::string& base) {
    const nlohmann::json* c = Find(state, "clip");
    if (!c) return nullptr;
    std::string field = Join(base, "clip");
    if (c->is_object()) {
      try {
        return std::make_shared<AnimationClip>(AnimationClip::FromJson(*c));
      } catch (const AnimAssetError& e) {
        // Puts the state's path in front of the clip's own, giving "layers[0].states[1].clip:
        // curves[2].path: ...".
        Bad(field, e.what());
      }
    }
    if (!c->is_string()) Bad(field, "expected a clip name or a clip object, got " + c->dump());
    std::string name = c->get<std::string>();
    auto it = clips.find(name);
    if (it != clips.end()) return it->second;
    // Calling an empty std::function would throw std::bad_function_call, so a load without a
    // resolver treats the name as not found.
    std::shared_ptr<const AnimationClip> found = resolver ? resolver(name) : nullptr;
    if (!found) Bad(field, "no clip named \"" + name + "\"");
    // Remembered so that states naming the same clip share one object and the resolver is asked
    // once per name.
    clips.emplace(name, found);
    return found;
  }

  // Gives each distinct (path, property) pair one slot in the controller's bindings. The size
  // before the push is the new slot's index: the first pair gets 0, the next different one 1, and
  // another clip's curve on the first pair gets 0 again.
  int Binding(const AnimationCurveBinding& b) {
    auto [it, inserted] = bindingIndex.try_emplace({b.path, b.property}, static_cast<int>(out->bindings.size()));
    if (inserted) out->bindings.push_back(AnimBinding{b.path, b.property});
    return it->second;
  }
};

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                        const ClipResolver& resolver) {
  ExpectObject(j, "");
  auto controller = std::make_shared<AnimatorController>();
  Loader loader{resolver, {}, {}, controller.get()};
  controller->name = String(j, "name", "", "");

  // Read before the layers so that the cache is filled when states ask for clips; a clip defined
  // here thus wins over one the resolver has under the same name.
  if (const nlohmann::json* clips = Find(j, "clips")) {
    if (!clips->is_object()) Bad("clips", "expected an object of clips by name, got " + clips->dump());
    for (const auto& [name, clip] : clips->items()) {
      try {
        auto parsed = std::make_shared<AnimationClip>(AnimationClip::FromJson(clip));
        // The key fills in a missing name only. States still refer to the clip by its key, even if
        // the clip carries another name.
        if (parsed->name.empty()) parsed->name = name;
        loader.clips.emplace(name, std::move(parsed));
      } catch (const AnimAssetError& e) {
        Bad("clips." + name, e.what());
      }
    }
  }

  if (const nlohmann::json* params = Array(j, "parameters", "")) {
    for (size_t i = 0; i < params->size(); ++i) {
      const nlohmann::json& p = (*params)[i];
      std::string base = Index("parameters", i);
      ExpectObject(p, base);
      AnimParameter param;
      param.name = String(p, "name", base, "", true);
      param.hash = AnimStringToHash(param.name);
      // Compares hashes, since conditions look parameters up that way; two different names with
      // the same hash would be refused as well.
      if (controller->FindParameter(param.hash) >= 0) Bad(Join(base, "name"), "repeats \"" + param.name + "\"");
      param.type = ParseType(String(p, "type", base, "", true), Join(base, "type"));
      switch (param.type) {
        case AnimParameterType::Float: param.defaultFloat = Number(p, "default", base, 0.0f); break;
        case AnimParameterType::Int: param.defaultInt = Integer(p, "default", base, 0); break;
        case AnimParameterType::Bool: param.defaultBool = Boolean(p, "default", base, false); break;
        // Triggers have no starting value, so a "default" given for one is not read.
        case AnimParameterType::Trigger: break;
      }
      controller->parameters.push_back(std::move(param));
    }
  }

  const nlohmann::json* layers = Array(j, "layers", "");
  if (!layers || layers->empty()) Bad("layers", "a controller needs at least one layer");
  // Layers and states first, so transitions can name any state of their layer.
  for (size_t li = 0; li < layers->size(); ++li) {
    const nlohmann::json& l = (*layers)[li];
    std::string base = Index("layers", li);
    ExpectObject(l, base);
    AnimLayer layer;
    // Unnamed layers become "Base Layer", "Layer 1", "Layer 2" and so on. The name goes into the
    // full path hash of the layer's states, so renaming a layer changes those hashes.
    layer.name = String(l, "name", base, li == 0 ? "Base Layer" : "Layer " + std::to_string(li));
    if (controller->FindLayer(layer.name) >= 0) Bad(Join(base, "name"), "repeats \"" + layer.name + "\"");
    // The first layer counts fully unless told otherwise; later ones start at weight 0 and must
    // state a weight to begin with more.
    layer.defaultWeight = Number(l, "weight", base, li == 0 ? 1.0f : 0.0f);
    if (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f) Bad(Join(base, "weight"), "must lie in 0..1");
    std::string blending = String(l, "blending", base, "override");
    if (blending != "override") Bad(Join(base, "blending"), "only \"override\" is supported, got \"" + blending + "\"");
    const nlohmann::json* states = Array(l, "states", base);
    if (!states || states->empty()) Bad(Join(base, "states"), "a layer needs at least one state");
    for (size_t si = 0; si < states->size(); ++si) {
      const nlohmann::json& s = (*states)[si];
      std::string sbase = Join(base, Index("states", si));
      ExpectObject(s, sbase);
      AnimState state;
      state.name = String(s, "name", sbase, "", true);
      state.shortNameHash = AnimStringToHash(state.name);
      state.fullPathHash = AnimStringToHash(layer.name + "." + state.name);
      for (const AnimState& other : layer.states)
        if (other.name == state.name) Bad(Join(sbase, "name"), "repeats \"" + state.name + "\"");
      state.speed = Number(s, "speed", sbase, 1.0f);
      state.clip = loader.Clip(s, sbase);
      // Keeps curveBindings parallel to the clip's curves: entry k is the binding slot of curve k.
      // A state without a clip has no entries.
      if (state.clip)
        for (const auto& curve : state.clip->curves) state.curveBindings.push_back(loader.Binding(curve));
      layer.states.push_back(std::move(state));
    }
    // Without "defaultState" the first state is taken; front() is valid because an empty list was
    // refused above.
    std::string def = String(l, "defaultState", base, layer.states.front().name);
    int defIndex = -1;
    for (size_t si = 0; si < layer.states.size(); ++si)
      if (layer.states[si].name == def) defIndex = static_cast<int>(si);
    if (defIndex < 0) Bad(Join(base, "defaultState"), "no state named \"" + def + "\"");
    layer.defaultState = defIndex;
    controller->layers.push_back(std::move(layer));
  }

  for (size_t li = 0; li < layers->size(); ++li) {
    AnimLayer& layer = controller->layers[li];
    // Indexing a const JSON object with a missing key is undefined, but the first pass has already
    // refused a layer without "states". It also stored one state per entry in order, so `si` means
    // the same in both lists.
    const nlohmann::json& states = (*layers)[li]["states"];
    for (size_t si = 0; si < layer.states.size(); ++si) {
      std::string sbase = Index("layers", li) + "." + Index("states", si);
      const nlohmann::json* transitions = Array(states[si], "transitions", sbase);
      if (!transitions) continue;
      for (size_t ti = 0; ti < transitions->size(); ++ti) {
        const nlohmann::json& t = (*transitions)[ti];
        std::string tbase = Join(sbase, Index("transitions", ti));
        ExpectObject(t, tbase);
        AnimTransition tr;
        std::string to = String(t, "to", tbase, "", true);
        // Stays -1 unless a state of this layer matches, so a transition cannot lead into another
        // layer. A state may name itself.
        tr.destination = -1;
        for (size_t k = 0; k < layer.states.size(); ++k)
          if (layer.states[k].name == to) tr.destination = static_cast<int>(k);
        if (tr.destination < 0) Bad(Join(tbase, "to"), "no state named \"" + to + "\" in layer \"" + layer.name + "\"");
        tr.hasExitTime = Boolean(t, "hasExitTime", tbase, false);
        tr.exitTime = Number(t, "exitTime", tbase, 1.0f);
        if (tr.exitTime < 0.0f) Bad(Join(tbase, "exitTime"), "must not be negative");
        tr.duration = Number(t, "duration", tbase, 0.0f);
        if (tr.duration < 0.0f) Bad(Join(tbase, "duration"), "must not be negative");
        tr.fixedDuration = Boolean(t, "fixedDuration", tbase, false);
        tr.offset = Number(t, "offset", tbase, 0.0f);
        if (const nlohmann::json* conds = Array(t, "conditions", tbase)) {
          for (size_t ci = 0; ci < conds->size(); ++ci) {
            const nlohmann::json& c = (*conds)[ci];
            std::string cbase = Join(tbase, Index("conditions", ci));
            ExpectObject(c, cbase);
            AnimCondition cond;
            std::string pname = String(c, "parameter", cbase, "", true);
            cond.parameter = controller->FindParameter(AnimStringToHash(pname));
            if (cond.parameter < 0) Bad(Join(cbase, "parameter"), "no parameter named \"" + pname + "\"");
            AnimParameterType type = controller->parameters[static_cast<size_t>(cond.parameter)].type;
            bool trigger = type == AnimParameterType::Trigger;
            // A trigger's condition may leave the mode out and gets "if", the one mode it allows.
            // Other types must state it, so for them the empty fallback is never used.
            std::string mode = String(c, "mode", cbase, trigger ? "if" : "", !trigger);
            cond.mode = ParseMode(mode, type, Join(cbase, "mode"));
            cond.threshold = Number(c, "threshold", cbase, 0.0f);
            tr.conditions.push_back(cond);
          }
        }
        // With neither, nothing would say when the transition is to be taken.
        if (!tr.hasExitTime && tr.conditions.empty())
          Bad(tbase, "a transition needs an exit time or at least one condition");
        layer.states[si].transitions.push_back(std::move(tr));
      }
    }
  }
  return controller;
}

}  // namespace Engine
