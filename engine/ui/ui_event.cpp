/*
 * Runs UI event handlers that are bound by name, and reads and writes those bindings as JSON.
 * Registered methods sit in one shared table. Reading an event looks up each call there and keeps
 * a reference to the object that will receive it, so a method must be registered before an event
 * naming it is read. Invoking looks the call up again by name and argument type, then runs the
 * listeners added in code. Writing covers bound calls only, since listeners have no name to store.
 */
#include "engine/ui/ui_event.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry.h"

namespace Engine {

// A function-local static is built on first use, so registering from another file's static
// initialiser works. Resolve hands out pointers into this vector; do not keep one across an Add,
// which may reallocate it.
std::vector<UiHandlers::Entry>& UiHandlers::Entries() {
  static std::vector<Entry> entries;
  return entries;
}

void UiHandlers::Add(Entry e) {
  auto& entries = Entries();
  // Registering the same method again (a second registry set-up) replaces it.
  for (Entry& existing : entries) {
    if (existing.method != e.method || existing.argumentIndex != e.argumentIndex) continue;
    // The lambdas made by Register have a distinct type for each handler class, so "OnClose"
    // registered for two classes keeps two entries, while a repeat for the same class lands here.
    if (existing.invoke.target_type() == e.invoke.target_type() && existing.cast.target_type() == e.cast.target_type()) {
      existing = std::move(e);
      return;
    }
  }
  entries.push_back(std::move(e));
}

bool UiHandlers::HasMethod(const std::string& method) {
  const auto& entries = Entries();
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.method == method; });
}

namespace {

bool TypeMatches(Object* o, const std::string& typeName) {
  if (typeName.empty()) return true;
  // An object whose type is not registered matches no named type, only the empty name.
  const TypeInfo* info = TypeRegistry::Get().FindByObject(o);
  return info && info->IsA(typeName);
}

}  // namespace

// The first candidate whose cast succeeds wins. On false, entry and receiver are left untouched,
// so callers must test the result before using them.
bool UiHandlers::Resolve(Object* target, const std::string& componentType, const std::string& method, size_t argumentIndex,
                         const Entry*& entry, Object*& receiver) {
  if (!target) return false;
  std::vector<Object*> candidates;
  GameObject* go = dynamic_cast<GameObject*>(target);
  // A component that is not of the named type stands for its game object, so its sibling
  // components are searched instead.
  if (!go && !componentType.empty() && !TypeMatches(target, componentType))
    if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
  if (go) {
    for (const auto& c : go->components())
      if (TypeMatches(c.get(), componentType)) candidates.push_back(c.get());
    // The game object goes last, so a component with a method of the same name takes precedence
    // over it.
    if (componentType.empty()) candidates.push_back(go);
  } else {
    candidates.push_back(target);
  }
  // Candidates form the outer loop, so component order decides before registration order does.
  for (Object* o : candidates)
    for (const Entry& e : Entries()) {
      if (e.method != method || e.argumentIndex != argumentIndex) continue;
      if (Object* r = e.cast(o)) {
        entry = &e;
        receiver = r;
        return true;
      }
    }
  return false;
}

void UiEvent::RemoveListener(const Listener& l) {
  auto it = std::find(m_listeners.rbegin(), m_listeners.rend(), l);
  // A reverse iterator's base() is one past its element, hence the step. In [a, b, a], removing a
  // finds index 2: it.base() is index 3 and next(it).base() is index 2.
  if (it != m_listeners.rend()) m_listeners.erase(std::next(it).base());
}

void UiEvent::RemoveAllListeners() {
  m_listeners.clear();
  m_plain.clear();
}

void UiEvent::Invoke() const {
  // Copies: a handler may change this event (or destroy its owner).
  std::vector<UiPersistentCall> calls = m_calls;
  std::vector<Listener> listeners = m_listeners;
  std::vector<std::function<void()>> plain = m_plain;
  // A failing handler is reported and the others still run, as every input event goes on.
  auto guarded = [](const std::string& what, const auto& f) {
    try {
      f();
    } catch (const std::exception& ex) {
      Log::Error("UI event handler ", what, " failed: ", ex.what());
    }
  };
  for (const UiPersistentCall& c : calls) {
    // Tested just before each call, because an earlier handler may have destroyed this target.
    if (!c.target) continue;
    const UiHandlers::Entry* e = nullptr;
    Object* receiver = nullptr;
    // The index of the argument's alternative acts as the signature: 0 is no argument, 1 bool, 2
    // int, 3 float, 4 string. A call that no longer resolves is skipped silently.
    if (!UiHandlers::Resolve(c.target.get(), c.componentType, c.method, c.argument.index(), e, receiver)) continue;
    if (auto* component = dynamic_cast<Component*>(receiver)) {
      const std::string what = "UI event handler '" + c.method + "'";
      RunGuarded(component, what.c_str(), [&] { e->invoke(receiver, c.argument); });
    } else {
      guarded("'" + c.method + "' on '" + receiver->name() + "'", [&] { e->invoke(receiver, c.argument); });
    }
  }
  for (const Listener& l : listeners) guarded("(listener)", l);
  for (const auto& f : plain) guarded("(listener)", f);
}

// Replaces the bound calls and leaves listeners alone; null gives no calls. Calls are appended one
// by one, so after a throw the entries before the bad one remain in out.
void Serializer<UiEvent>::Read(const Json& v, UiEvent& out, ReadContext& ctx) {
  out.m_calls.clear();
  if (v.is_null()) return;
  detail::Expect(v.is_array(), "a list of calls [{\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}]", v);
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& c = v[i];
    std::string where = "[" + std::to_string(i) + "]: ";
    if (!c.is_object() || !c.contains("method") || !c["method"].is_string())
      throw FieldError(where + "expected {\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}, got " + c.dump());
    UiPersistentCall call;
    call.method = c["method"].get<std::string>();
    if (c.contains("component")) {
      if (!c["component"].is_string()) throw FieldError(where + "\"component\" must be a type name");
      call.componentType = c["component"].get<std::string>();
    }
    int arguments = 0;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      const Json& a = it.value();
      if (k == "target" || k == "method" || k == "component") continue;
      ++arguments;
      // Types are checked strictly, except that "float" also takes whole numbers: "float": 3 is
      // accepted, "int": 1.5 throws.
      if (k == "bool" && a.is_boolean()) call.argument = a.get<bool>();
      else if (k == "int" && a.is_number_integer()) call.argument = a.get<int32_t>();
      else if (k == "float" && a.is_number()) call.argument = a.get<float>();
      else if (k == "string" && a.is_string()) call.argument = a.get<std::string>();
      else throw FieldError(where + "unknown or mistyped key '" + k + "' (arguments are \"bool\", \"int\", \"float\" or \"string\")");
    }
    if (arguments > 1) throw FieldError(where + "a call takes at most one argument");
    Ref<Object> target;
    Serializer<Ref<Object>>::Read(c.value("target", Json()), target, ctx);
    if (!target) throw FieldError(where + "a call needs a \"target\"");
    const UiHandlers::Entry* e = nullptr;
    Object* receiver = nullptr;
    // Resolving while reading turns a misspelt method or wrong argument type into an error that
    // carries the call's index.
    if (!UiHandlers::Resolve(target.get(), call.componentType, call.method, call.argument.index(), e, receiver))
      throw FieldError(where + "no handler '" + call.method + "' taking " +
                       (call.argument.index() == 0 ? std::string("no argument") : "that argument") + " on '" + target->name() + "'");
    // Keeps the object that was found, not the one named. A call aimed at a game object now points
    // at its component, and the component type is recorded so later lookups and Write select that
    // type.
    call.target = Ref<Object>(receiver);
    if (const TypeInfo* info = TypeRegistry::Get().FindByObject(receiver); info && dynamic_cast<Component*>(receiver))
      call.componentType = info->name;
    out.m_calls.push_back(std::move(call));
  }
}

Json Serializer<UiEvent>::Write(const UiEvent& e, WriteContext& ctx) {
  Json arr = Json::array();
  for (const UiPersistentCall& c : e.m_calls) {
    Object* t = c.target.get();
    if (!t) continue;
    std::string id = ctx.idOf ? ctx.idOf(t) : std::string();
    // A component without its own id is written under its game object's id; the "component" key
    // then lets Read find it again.
    if (id.empty())
      if (auto* comp = dynamic_cast<Component*>(t); comp && ctx.idOf) id = ctx.idOf(comp->gameObject());
    if (id.empty()) continue;
    Json j{{"target", {{"ref", id}}}, {"method", c.method}};
    if (!c.componentType.empty()) j["component"] = c.componentType;
    // Cases follow the order of alternatives in UiArgument, as the indices in Register do; change
    // them together.
    switch (c.argument.index()) {
      case 1: j["bool"] = std::get<1>(c.argument); break;
      case 2: j["int"] = std::get<2>(c.argument); break;
      case 3: j["float"] = std::get<3>(c.argument); break;
      case 4: j["string"] = std::get<4>(c.argument); break;
      default: break;
    }
    arr.push_back(std::move(j));
  }
  return arr;
}

}  // namespace Engine
