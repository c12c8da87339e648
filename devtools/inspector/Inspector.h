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

#include <nlohmann/json.hpp>

#include "engine/object/game_object.h"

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

  /// The object as JSON: name, path, activeSelf, activeInHierarchy, children (names), and
  /// components (type, enabled for behaviours, fields by name with their current values;
  /// references as {"ref": "object name"}).
  static nlohmann::json Describe(const Engine::GameObject& go);

  /// Sets the number or switch `componentField` ("Component.field") of the object at `path` from
  /// `value` ("3.5", "true", "off"), checked against the field's bounds, and lets the object
  /// take it; the field's new value. Throws InspectorError when the object, component or field is
  /// missing, the field holds neither a number nor a switch, or the value does not fit it.
  static nlohmann::json Set(const std::string& path, const std::string& componentField, const std::string& value);
};

}  // namespace TQTools
