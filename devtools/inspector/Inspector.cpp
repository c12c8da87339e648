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

std::string PathOf(const Engine::GameObject& go) {
  std::string path = go.name();
  for (Engine::Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

// Every field of the type and of the types it derives from, the base's first.
std::vector<const Engine::FieldInfo*> FieldsOf(const Engine::TypeInfo& type) {
  std::vector<const Engine::TypeInfo*> chain;
  for (const Engine::TypeInfo* t = &type; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const Engine::FieldInfo*> fields;
  for (const Engine::TypeInfo* t : chain)
    for (const Engine::FieldInfo& f : t->fields) fields.push_back(&f);
  return fields;
}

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

// The new value for a field now holding `current`: a switch takes true/false/on/off, a whole
// number a whole number, any other number a finite number.
nlohmann::json ParseValue(const nlohmann::json& current, const std::string& text, const std::string& what) {
  if (current.is_boolean()) {
    if (text == "true" || text == "on") return true;
    if (text == "false" || text == "off") return false;
    throw InspectorError(what + " is a switch: give true, false, on or off, not " + Quoted(text));
  }
  double x = 0.0;
  const auto r = Engine::FromChars(text.data(), text.data() + text.size(), x);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(x))
    throw InspectorError(what + " is a number: " + Quoted(text) + " is not a finite number");
  if (current.is_number_integer() || current.is_number_unsigned()) {
    if (x != std::floor(x) || std::fabs(x) > 9.0e15) throw InspectorError(what + " holds a whole number, not " + Quoted(text));
    return static_cast<int64_t>(x);
  }
  return x;
}

}  // namespace

Engine::GameObject* Inspector::Find(const std::string& path) {
  const std::vector<std::string> parts = SplitPath(path);
  if (parts.front().empty()) throw InspectorError("an object path needs a name, got " + Quoted(path));
  Engine::GameObject* go = Engine::World::Get().Find(parts.front());
  if (!go) throw InspectorError("there is no active object named " + Quoted(parts.front()));
  for (size_t i = 1; i < parts.size(); ++i) {
    Engine::Transform* child = nullptr;
    for (int c = 0; c < go->transform()->childCount() && !child; ++c)
      if (go->transform()->GetChild(c)->gameObject()->name() == parts[i]) child = go->transform()->GetChild(c);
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
  Engine::WriteContext ctx = NamesOfReferences();
  for (const auto& c : go.components()) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Get().FindByObject(c.get());
    json entry = {{"type", type ? type->name : "(unregistered)"}};
    if (const auto* b = dynamic_cast<const Engine::Behaviour*>(c.get())) entry["enabled"] = b->enabled();
    json fields = json::object();
    if (type && type->selfConst) {
      const void* self = type->selfConst(c.get());
      for (const Engine::FieldInfo* f : FieldsOf(*type)) {
        try {
          fields[f->name] = f->write(self, ctx);
        } catch (const std::exception& e) {
          fields[f->name] = {{"error", e.what()}};
        }
      }
    }
    entry["fields"] = fields;
    components.push_back(entry);
  }
  return {{"name", go.name()}, {"path", PathOf(go)}, {"activeSelf", go.activeSelf()}, {"activeInHierarchy", go.activeInHierarchy()},
          {"children", children}, {"components", components}};
}

nlohmann::json Inspector::Set(const std::string& path, const std::string& componentField, const std::string& value) {
  const size_t dot = componentField.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == componentField.size())
    throw InspectorError("a field is named Component.field, got " + Quoted(componentField));
  const std::string componentName = componentField.substr(0, dot), fieldName = componentField.substr(dot + 1);
  Engine::GameObject* go = Find(path);

  Engine::Component* component = nullptr;
  const Engine::TypeInfo* type = nullptr;
  for (const auto& c : go->components()) {
    const Engine::TypeInfo* t = Engine::TypeRegistry::Get().FindByObject(c.get());
    if (t && t->IsA(componentName)) {
      component = c.get();
      type = t;
      break;
    }
  }
  if (!component)
    throw InspectorError(Quoted(PathOf(*go)) + " has no component " + Quoted(componentName) + " (it has " + TypeNames(*go) + ")");
  const Engine::FieldInfo* field = nullptr;
  for (const Engine::FieldInfo* f : FieldsOf(*type))
    if (f->name == fieldName) field = f;
  const std::string what = Quoted(PathOf(*go) + " " + componentName + "." + fieldName);
  if (!field) throw InspectorError(Quoted(componentName) + " of " + Quoted(PathOf(*go)) + " has no field " + Quoted(fieldName));

  Engine::WriteContext out = NamesOfReferences();
  const nlohmann::json current = field->write(type->selfConst(component), out);
  if (!current.is_boolean() && !current.is_number())
    throw InspectorError(what + " is neither a number nor a switch (it holds " + current.dump() + ")");
  const nlohmann::json next = ParseValue(current, value, what);
  Engine::ReadContext in;
  in.findLocal = [](const std::string&) -> Engine::Object* { return nullptr; };
  in.loadAsset = [](const std::string&) -> std::shared_ptr<Engine::Asset> { return nullptr; };
  void* self = type->self(component);
  try {
    field->read(self, next, in);
  } catch (const std::exception& e) {
    field->read(self, current, in);  // a refused value leaves the field as it was
    throw InspectorError(what + ": " + e.what());
  }
  for (const std::any& attribute : field->attributes)
    if (const auto* applied = std::any_cast<Engine::AppliedOnSet>(&attribute)) applied->apply(component);
  return field->write(type->selfConst(component), out);
}

}  // namespace TQTools
