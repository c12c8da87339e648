/*
 * Reads and changes reflected fields of live objects through the type registry, with JSON as the
 * common form. Set finds the object, component and field, turns the text into JSON and hands it to
 * Apply, which checks it, writes it and returns the value read back. Whether a field is a switch,
 * a whole number or another number is judged from the JSON its current value is written as, so
 * that value is read before any new one is parsed or checked.
 */
#include "devtools/inspector/Inspector.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/base/charconv.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQTools {

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Gives at least one part, which Find relies on when it takes the front. Empty parts are kept:
// "A//B" gives "A", "" and "B", and an empty path gives one empty part.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = path.find('/'); ; slash = path.find('/', start)) {
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// References are written by the object's name instead of an id, for people to read; a null
// reference gives an empty string.
Engine::WriteContext NamesOfReferences() {
  Engine::WriteContext ctx;
  ctx.idOf = [](const Engine::Object* o) { return o ? o->name() : std::string(); };
  return ctx;
}

std::string TypeNames(const Engine::GameObject& go) {
  std::string names;
  for (const auto& c : go.components())
    if (const Engine::TypeInfo* t = Engine::TypeRegistry::Get().FindByObject(c.get())) names += (names.empty() ? "" : ", ") + t->name;
  return names.empty() ? "none" : names;
}

// The largest whole number a field is given: every whole number up to it is exact as a double.
constexpr double MAX_WHOLE = 9.0e15;

bool IsWhole(const nlohmann::json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

void RequireEditable(const nlohmann::json& current, const std::string& what) {
  if (!Inspector::Editable(current))
    throw InspectorError(what + " is neither a number nor a switch (it holds " + current.dump() + ")");
}

// The value a text gives a field now holding `current`: a switch takes true/false/on/off, a
// number a finite number (whole-number fields are checked by Apply).
nlohmann::json ParseValue(const nlohmann::json& current, const std::string& text, const std::string& what) {
  if (current.is_boolean()) {
    if (text == "true" || text == "on") return true;
    if (text == "false" || text == "off") return false;
    throw InspectorError(what + " is a switch: give true, false, on or off, not " + Quoted(text));
  }
  double x = 0.0;
  const auto r = Engine::FromChars(text.data(), text.data() + text.size(), x);
  // The whole text has to be used up: for "3.5x" the parser stops at the "x", short of the end,
  // and the text is refused.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(x))
    throw InspectorError(what + " is a number: " + Quoted(text) + " is not a finite number");
  return x;
}

// `next` in the form the field's reader takes: a whole number as one.
nlohmann::json Checked(const nlohmann::json& current, const nlohmann::json& next, const std::string& what) {
  if (current.is_boolean()) {
    if (!next.is_boolean()) throw InspectorError(what + " is a switch, not " + next.dump());
    return next;
  }
  if (!next.is_number()) throw InspectorError(what + " is a number, not " + next.dump());
  const double x = next.get<double>();
  if (!std::isfinite(x)) throw InspectorError(what + " takes a finite number");
  if (!IsWhole(current)) return x;
  // 3.0 passes and becomes 3, while 3.5 is refused. The limit is tested before the cast below,
  // which therefore stays within the range of int64_t.
  if (x != std::floor(x) || std::fabs(x) > MAX_WHOLE) throw InspectorError(what + " holds a whole number, not " + Quoted(next.dump()));
  return static_cast<int64_t>(x);
}

}  // namespace

std::string Inspector::PathOf(const Engine::GameObject& go) {
  std::string path = go.name();
  for (Engine::Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

std::vector<const Engine::FieldInfo*> Inspector::FieldsOf(const Engine::Component& component) {
  std::vector<const Engine::TypeInfo*> chain;
  // Walks from the component's own type up to its bases, inserting each at the front, so base
  // fields come first. An unregistered type leaves the chain empty.
  for (const Engine::TypeInfo* t = Engine::TypeRegistry::Get().FindByObject(&component); t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const Engine::FieldInfo*> fields;
  for (const Engine::TypeInfo* t : chain)
    for (const Engine::FieldInfo& f : t->fields) fields.push_back(&f);
  return fields;
}

nlohmann::json Inspector::Value(const Engine::Component& component, const Engine::FieldInfo& field) {
  const Engine::TypeInfo* type = Engine::TypeRegistry::Get().FindByObject(&component);
  // Null counts as neither a number nor a switch, so RequireEditable refuses such a field later.
  if (!type || !type->selfConst) return nullptr;
  Engine::WriteContext ctx = NamesOfReferences();
  return field.write(type->selfConst(&component), ctx);
}

nlohmann::json Inspector::Apply(Engine::Component& component, const Engine::FieldInfo& field, const nlohmann::json& next,
                                const std::string& what) {
  const Engine::TypeInfo* type = Engine::TypeRegistry::Get().FindByObject(&component);
  if (!type || !type->self) throw InspectorError(what + ": the component's type is not registered");
  const nlohmann::json current = Value(component, field);
  RequireEditable(current, what);
  const nlohmann::json value = Checked(current, next, what);
  Engine::ReadContext in;
  // Only switches and numbers get past the checks above, so the reader has no reference to resolve
  // and both lookups can answer null.
  in.findLocal = [](const std::string&) -> Engine::Object* { return nullptr; };
  in.loadAsset = [](const std::string&) -> std::shared_ptr<Engine::Asset> { return nullptr; };
  void* self = type->self(&component);
  try {
    field.read(self, value, in);
  } catch (const std::exception& e) {
    field.read(self, current, in);  // a refused value leaves the field as it was
    throw InspectorError(what + ": " + e.what());
  }
  // These hooks run after the write, so they see the new value, and before the final read, so the
  // result includes any adjustment they make to the field.
  for (const std::any& attribute : field.attributes)
    if (const auto* applied = std::any_cast<Engine::AppliedOnSet>(&attribute)) applied->apply(&component);
  return Value(component, field);
}

Engine::GameObject* Inspector::Find(const std::string& path) {
  const std::vector<std::string> parts = SplitPath(path);
  if (parts.front().empty()) throw InspectorError("an object path needs a name, got " + Quoted(path));
  Engine::GameObject* go = Engine::World::Get().Find(parts.front());
  if (!go) throw InspectorError("there is no active object named " + Quoted(parts.front()));
  for (size_t i = 1; i < parts.size(); ++i) {
    Engine::Transform* child = nullptr;
    // Stops at the first child of that name; later siblings with the same name cannot be reached
    // by path. Unlike the first part of the path, children are matched whether active or not.
    for (int c = 0; c < go->transform()->childCount() && !child; ++c)
      if (go->transform()->GetChild(c)->gameObject()->name() == parts[i]) child = go->transform()->GetChild(c);
    // Names the path reached so far, so for "A/B/C" with no C the message points at "A/B",
    // preceded by A's own parents if it has some.
    if (!child) throw InspectorError(Quoted(PathOf(*go)) + " has no child named " + Quoted(parts[i]));
    go = child->gameObject();
  }
  return go;
}

nlohmann::json Inspector::Describe(const Engine::GameObject& go) {
  using nlohmann::json;
  json children = json::array();
  for (int c = 0; c < go.transform()->childCount(); ++c) children.push_back(go.transform()->GetChild(c)->gameObject()->name());
  json components = json::array();
  for (const auto& c : go.components()) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Get().FindByObject(c.get());
    json entry = {{"type", type ? type->name : "(unregistered)"}};
    if (const auto* b = dynamic_cast<const Engine::Behaviour*>(c.get())) entry["enabled"] = b->enabled();
    json fields = json::object();
    for (const Engine::FieldInfo* f : FieldsOf(*c)) {
      // A field whose writer throws is shown as an error entry, and the remaining fields are still
      // listed.
      try {
        fields[f->name] = Value(*c, *f);
      } catch (const std::exception& e) {
        fields[f->name] = {{"error", e.what()}};
      }
    }
    entry["fields"] = fields;
    components.push_back(entry);
  }
  return {{"name", go.name()}, {"path", PathOf(go)}, {"activeSelf", go.activeSelf()}, {"activeInHierarchy", go.activeInHierarchy()},
          {"children", children}, {"components", components}};
}

nlohmann::json Inspector::Set(const std::string& path, const std::string& componentField, const std::string& value) {
  // Split at the first dot, so "A.b.c" means component "A" and field "b.c". Names without a dot,
  // or with nothing on one side of it, are refused below.
  const size_t dot = componentField.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == componentField.size())
    throw InspectorError("a field is named Component.field, got " + Quoted(componentField));
  const std::string componentName = componentField.substr(0, dot), fieldName = componentField.substr(dot + 1);
  Engine::GameObject* go = Find(path);

  Engine::Component* component = nullptr;
  for (const auto& c : go->components()) {
    const Engine::TypeInfo* t = Engine::TypeRegistry::Get().FindByObject(c.get());
    // IsA also accepts the name of a base type; when several components match, the first in the
    // object's order is taken.
    if (t && t->IsA(componentName)) {
      component = c.get();
      break;
    }
  }
  if (!component)
    throw InspectorError(Quoted(PathOf(*go)) + " has no component " + Quoted(componentName) + " (it has " + TypeNames(*go) + ")");
  const Engine::FieldInfo* field = nullptr;
  // The loop runs on after a match, so the last one wins. As base fields come first, a derived
  // type's field hides a base field of the same name.
  for (const Engine::FieldInfo* f : FieldsOf(*component))
    if (f->name == fieldName) field = f;
  if (!field) throw InspectorError(Quoted(componentName) + " of " + Quoted(PathOf(*go)) + " has no field " + Quoted(fieldName));
  const std::string what = Quoted(PathOf(*go) + " " + componentName + "." + fieldName);
  const nlohmann::json current = Value(*component, *field);
  // Apply makes this check too, but ParseValue treats whatever is not a switch as a number, so
  // without it here a text field would be reported as a number.
  RequireEditable(current, what);
  return Apply(*component, *field, ParseValue(current, value, what), what);
}

}  // namespace TQTools
