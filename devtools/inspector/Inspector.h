#pragma once
// The inspector: one game object of the loaded scenes, by path, with its components and their
// reflected fields (through the type registry) as JSON; and a number or switch field changed in
// place on a live object.
//
// A path is an object's name ("Wheel-L0"), the first active object of that name, optionally
// followed by names of children below it ("GameScreen/Top/Money"). A field is named as
// "Component.field", the component by its registered type name or the name of a type it
// derives from ("Rigidbody.maxAngularVelocity").

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQTools {

/// A path, component or field that cannot be found or set; the message names which.
class InspectorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Inspector {
 public:
  /// The object at `path`; throws InspectorError naming the first missing part.
  static Engine::GameObject* Find(const std::string& path);
  /// The names from the root down to the object, "Parent/Child".
  static std::string PathOf(const Engine::GameObject& go);

  /// The object as JSON: name, path, activeSelf, activeInHierarchy, children (names), and
  /// components (type, enabled for behaviours, fields by name with their current values;
  /// references as {"ref": "object name"}).
  static nlohmann::json Describe(const Engine::GameObject& go);

  /// Sets the number or switch `componentField` ("Component.field") of the object at `path` from
  /// `value` ("3.5", "true", "off"), checked against the field's bounds, and lets the object
  /// take it; the field's new value. Throws InspectorError when the object, component or field is
  /// missing, the field holds neither a number nor a switch, or the value does not fit it.
  static nlohmann::json Set(const std::string& path, const std::string& componentField, const std::string& value);

  /// The component's reflected fields, those of the types it derives from first; none when its
  /// type is not registered.
  static std::vector<const Engine::FieldInfo*> FieldsOf(const Engine::Component& component);
  /// A field's current value as Describe shows it.
  static nlohmann::json Value(const Engine::Component& component, const Engine::FieldInfo& field);
  /// Whether a value of that kind can be changed in place: a number or a switch.
  static bool Editable(const nlohmann::json& value) { return value.is_boolean() || value.is_number(); }
  /// The checked setter behind Set: `next` must be of the field's kind (a switch, a whole number
  /// for a whole-number field, a finite number) and within its bounds; the object takes it at
  /// once. The field's new value; on a refusal the field keeps its value and the InspectorError
  /// names `what` and why.
  static nlohmann::json Apply(Engine::Component& component, const Engine::FieldInfo& field, const nlohmann::json& next,
                              const std::string& what);
};

}  // namespace TQTools
