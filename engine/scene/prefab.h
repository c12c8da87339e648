#pragma once
// Object templates (prefabs) and the reader that builds object trees from JSON.
//
// A template file:  {"type": "Prefab", "root": OBJECT}
// A scene file:     {"type": "Scene", "objects": [OBJECT, ...]}
// OBJECT: {"name": "...", "id": "...", "layer": 12 | "Mills", "tag": "...", "active": true,
//          "transform": {"type": "Transform", "position": [x,y,z], "rotation": [ex,ey,ez],
//                        "scale": [x,y,z], ...fields of a derived transform},
//          "components": [{"type": "Mills", "id": "...", "enabled": true, FIELD: VALUE, ...}],
//          "children": [OBJECT, ...]}
// or an instance of another template: {"prefab": "Prefabs/Wheel", "id": "...", "name": ...,
//          "active": ..., "layer": ..., "transform": {...}, "overrides": {"Mills": {FIELD: VALUE}},
//          "components": [...], "children": [...]}
// Ids are local to one file; {"ref": "id"} in a field points into the same copy.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/object/world.h"

namespace Engine {

class Prefab : public Asset {
 public:
  static std::shared_ptr<Prefab> FromJson(Json doc, std::string file);
  /// Builds one unseen copy and removes it again; throws AssetError naming the file, object and
  /// field when that fails. Loading by path runs it, so a bad template is reported when it loads.
  void Check() const;
  const Json& root() const { return m_doc["root"]; }
  const std::string& file() const { return m_file; }
  /// Takes another template's content; copies made afterwards follow it.
  void ReplaceWith(const Prefab& other);

 private:
  Json m_doc;
  std::string m_file;
};

/// Builds a fresh copy of the template; its internal references point into the copy.
/// Null (and a log line naming file, object and field) when the template is malformed.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& p, Transform* parent = nullptr) {
  return p ? Instantiate(*p, parent) : nullptr;
}
/// Same for a component of the template's root.
template <typename T>
T* InstantiateComponent(const std::shared_ptr<Prefab>& p, Transform* parent = nullptr) {
  GameObject* go = Instantiate(p, parent);
  return go ? go->GetComponent<T>() : nullptr;
}

/// Reads the objects of a scene file into a scene; throws AssetError. The objects are woken
/// (Awake, OnEnable) after the whole file was read.
std::vector<GameObject*> ReadSceneObjects(const Json& doc, const std::string& file, int sceneHandle);

}  // namespace Engine
