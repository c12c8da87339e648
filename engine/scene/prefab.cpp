/*
 * Turns JSON object descriptions into live object trees in two phases. TreeReader first creates
 * the objects and components and queues their field values, then reads the queue once every id in
 * the file is known, so a reference may point forwards. BuildSuspended wraps this with activation
 * held back and cleans up after a failure. Instantiate and ReadSceneObjects wake the result
 * through ActivateTree, while Prefab::Check throws its copy away.
 */
#include "engine/scene/prefab.h"

#include <map>

#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/object/world_internal.h"
#include "engine/scene/resources.h"

namespace Engine {

namespace {

// A field value waiting for ReadAllFields. json points into the document being read, so the
// document must outlive the reading; objectName is kept for error messages.
struct PendingFields {
  Component* component;
  const TypeInfo* info;
  const Json* json;
  std::string objectName;
};

// Reads one file's objects. Each template instance inside it gets a reader of its own, which keeps
// ids local to their file.
class TreeReader {
 public:
  explicit TreeReader(std::string file) : m_file(std::move(file)) {}

  GameObject* Build(const Json& o, Transform* parent, int sceneHandle) {
    GameObject* go = ReadObject(o, parent, sceneHandle);
    ReadAllFields();
    return go;
  }
  // The fields are read once after the last root, so an object can refer to an id under a later
  // root.
  std::vector<GameObject*> BuildMany(const Json& arr, int sceneHandle) {
    std::vector<GameObject*> roots;
    for (const auto& o : arr) roots.push_back(ReadObject(o, nullptr, sceneHandle));
    ReadAllFields();
    return roots;
  }
  const std::vector<GameObject*>& created() const { return m_created; }

 private:
  [[noreturn]] void Fail(const std::string& object, const std::string& what) const {
    throw AssetError(m_file + ": object '" + object + "': " + what);
  }

  // Accepts an integer from 0 to 31 or a known layer name. 12 passes, while 32 and 12.5 end in the
  // error.
  static int ReadLayer(const Json& v, const std::string& name, const TreeReader& r) {
    if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) return v.get<int>();
    if (v.is_string()) {
      int i = LayerNames::NameToLayer(v.get<std::string>());
      if (i >= 0) return i;
    }
    r.Fail(name, "field 'layer': unknown layer " + v.dump());
  }

  // Position, rotation and scale are applied at once and keep their present value when absent,
  // which for a template instance is the template's. Other keys are fields of a derived transform
  // and wait in the queue.
  void ApplyTransform(GameObject* go, const Json& t, const std::string& name) {
    if (!t.is_object()) Fail(name, "field 'transform': expected an object");
    ReadContext ctx = Resources::AssetContext();
    Transform* tr = go->transform();
    try {
      if (t.contains("position")) { Vector3 p; Serializer<Vector3>::Read(t["position"], p, ctx); tr->SetLocalPosition(p); }
      if (t.contains("rotation")) { Quaternion q; Serializer<Quaternion>::Read(t["rotation"], q, ctx); tr->SetLocalRotation(q); }
      if (t.contains("scale")) { Vector3 s; Serializer<Vector3>::Read(t["scale"], s, ctx); tr->SetLocalScale(s); }
    } catch (const FieldError& e) {
      Fail(name, std::string("transform: ") + e.what());
    }
    const TypeInfo* info = TypeRegistry::Get().FindByObject(tr);
    for (auto it = t.begin(); it != t.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || k == "position" || k == "rotation" || k == "scale") continue;
      if (!info || !info->FindField(k)) Fail(name, "transform: unknown field '" + k + "'");
      // m_pending and m_pendingKeys are matched by index, so the two pushes must stay together.
      m_pending.push_back({tr, info, &it.value(), name});
      m_pendingKeys.push_back(k);
    }
  }

  Component* AddComponentFromJson(GameObject* go, const Json& c, const std::string& name) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) Fail(name, "component without a \"type\"");
    std::string type = c["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info || !info->createComponent) Fail(name, "unknown component type '" + type + "'");
    std::unique_ptr<Component> comp = info->createComponent();
    Component* raw = go->AddComponentOwned(std::move(comp));
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) Fail(name, type + ": field 'enabled': expected a boolean");
      // A component that is not a Behaviour accepts the key without effect.
      if (auto* b = dynamic_cast<Behaviour*>(raw)) b->SetEnabled(c["enabled"].get<bool>());
    }
    if (c.contains("id")) Register(c["id"], raw, name);
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || k == "id" || k == "enabled") continue;
      // Checked before queueing, so ReadAllFields can use the result of FindField without a null
      // test.
      if (!info->FindField(k)) Fail(name, type + ": unknown field '" + k + "'");
      m_pending.push_back({raw, info, &it.value(), name});
      m_pendingKeys.push_back(k);
    }
    return raw;
  }

  void Register(const Json& id, Object* o, const std::string& name) {
    if (!id.is_string() || id.get<std::string>().empty()) Fail(name, "field 'id': expected a non-empty string");
    // emplace leaves the first entry in place and reports false for a repeated id.
    if (!m_ids.emplace(id.get<std::string>(), o).second) Fail(name, "duplicate id '" + id.get<std::string>() + "'");
  }

  // Creates one object, or an instance of a template, then applies the remaining keys to it and
  // recurses into its children. Parents therefore enter m_created before their children.
  GameObject* ReadObject(const Json& o, Transform* parent, int sceneHandle) {
    if (!o.is_object()) throw AssetError(m_file + ": an object entry is not a JSON object");
    std::string name = o.value("name", std::string("GameObject"));
    if (o.contains("name") && !o["name"].is_string()) Fail(name, "field 'name': expected a string");
    GameObject* go = nullptr;
    if (o.contains("prefab")) {
      if (!o["prefab"].is_string()) Fail(name, "field 'prefab': expected a resource path");
      std::string path = o["prefab"].get<std::string>();
      auto prefab = Resources::Load<Prefab>(path);
      if (!prefab) Fail(name, "template not found: '" + path + "'");
      TreeReader nested(prefab->file());
      // The nested reader has read all its fields by the time Build returns, so the overrides
      // below replace template values instead of being replaced by them.
      go = nested.Build(prefab->root(), parent, sceneHandle);
      // Taken over so that a later failure in this file removes the instance as well.
      m_created.insert(m_created.end(), nested.created().begin(), nested.created().end());
      if (o.contains("name")) go->SetName(name);
      else name = go->name();
      if (o.contains("overrides")) ApplyOverrides(go, o["overrides"], name);
    } else {
      go = WorldInternal::CreateGameObjectInScene(name, parent, sceneHandle, TransformType(o, name));
      m_created.push_back(go);
    }
    // Registered with this reader, so the outer file refers to the instance's root by this id,
    // even if the template uses the same id inside.
    if (o.contains("id")) Register(o["id"], go, name);
    if (o.contains("layer")) go->SetLayer(ReadLayer(o["layer"], name, *this));
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) Fail(name, "field 'tag': expected a string");
      go->SetTag(o["tag"].get<std::string>());
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) Fail(name, "field 'active': expected a boolean");
      go->SetActive(o["active"].get<bool>());
    }
    if (o.contains("transform")) ApplyTransform(go, o["transform"], name);
    if (o.contains("components")) {
      if (!o["components"].is_array()) Fail(name, "field 'components': expected an array");
      for (const auto& c : o["components"]) AddComponentFromJson(go, c, name);
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) Fail(name, "field 'children': expected an array");
      for (const auto& ch : o["children"]) ReadObject(ch, go->transform(), sceneHandle);
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      static const char* known[] = {"name", "id", "prefab", "overrides", "layer", "tag", "active", "transform", "components", "children"};
      // A misspelt key is an error rather than silently ignored. New keys must be added to this
      // list.
      if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) == std::end(known))
        Fail(name, "unknown field '" + it.key() + "'");
    }
    return go;
  }

  // The transform's type has to be known when the object is created, so it is looked up ahead of
  // ApplyTransform. Null stands for the plain Transform, whether the type is absent or named so.
  const TypeInfo* TransformType(const Json& o, const std::string& name) {
    if (!o.contains("transform") || !o["transform"].is_object() || !o["transform"].contains("type")) return nullptr;
    const Json& t = o["transform"]["type"];
    if (!t.is_string()) Fail(name, "transform: field 'type': expected a string");
    if (t.get<std::string>() == "Transform") return nullptr;
    const TypeInfo* info = TypeRegistry::Get().Find(t.get<std::string>());
    if (!info || !info->createComponent || !info->IsA("Transform")) Fail(name, "unknown transform type " + t.dump());
    return info;
  }

  void ApplyOverrides(GameObject* go, const Json& ov, const std::string& name) {
    if (!ov.is_object()) Fail(name, "field 'overrides': expected an object of component types");
    ReadContext ctx = Resources::AssetContext();
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      Component* target = nullptr;
      const TypeInfo* info = nullptr;
      for (const auto& c : go->components()) {
        const TypeInfo* ci = TypeRegistry::Get().FindByObject(c.get());
        // IsA lets a base type's name select a derived component. The first match in component
        // order wins, so with two Mills components only the first is changed.
        if (ci && ci->IsA(it.key())) { target = c.get(); info = ci; break; }
      }
      if (!target) Fail(name, "overrides: no component '" + it.key() + "' on the template's root");
      if (!it.value().is_object()) Fail(name, "overrides: '" + it.key() + "': expected an object of fields");
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        const FieldInfo* fi = info->FindField(f.key());
        if (!fi) Fail(name, it.key() + ": unknown field '" + f.key() + "'");
        try {
          fi->read(info->self(target), f.value(), ctx);
        } catch (const FieldError& e) {
          Fail(name, it.key() + ": field '" + f.key() + "': " + e.what());
        }
      }
    }
  }

  void ReadAllFields() {
    ReadContext ctx = Resources::AssetContext();
    // Finds objects and components by id within this file; an unknown id gives null.
    ctx.findLocal = [this](const std::string& id) -> Object* {
      auto it = m_ids.find(id);
      return it == m_ids.end() ? nullptr : it->second;
    };
    for (size_t i = 0; i < m_pending.size(); ++i) {
      const PendingFields& p = m_pending[i];
      const std::string& key = m_pendingKeys[i];
      const FieldInfo* f = p.info->FindField(key);
      try {
        f->read(p.info->self(p.component), *p.json, ctx);
      } catch (const FieldError& e) {
        // Adds the file, object and component to a message that knows only the value.
        Fail(p.objectName, p.info->name + ": field '" + key + "': " + e.what());
      }
    }
    m_pending.clear();
    m_pendingKeys.clear();
  }

  std::string m_file;
  // Holds both objects and components, without owning them.
  std::map<std::string, Object*> m_ids;
  std::vector<PendingFields> m_pending;
  std::vector<std::string> m_pendingKeys;
  // In order of creation, nested instances included; BuildSuspended walks it backwards.
  std::vector<GameObject*> m_created;
};

/// Builds with activation held back, then wakes the finished trees; on error removes them.
template <typename F>
auto BuildSuspended(const std::string& file, F&& build) {
  // Declared outside the try block so that the handler can still reach the list of created
  // objects.
  TreeReader reader(file);
  WorldInternal::SuspendActivation();
  try {
    auto result = build(reader);
    WorldInternal::ResumeActivation();
    return result;
  } catch (...) {
    WorldInternal::ResumeActivation();
    // Children were made after their parents: reverse order removes them first.
    for (auto it = reader.created().rbegin(); it != reader.created().rend(); ++it)
      if ((*it)->IsAlive()) World::Get().DestroyImmediate(*it);
    throw;
  }
}

}  // namespace

std::shared_ptr<Prefab> Prefab::FromJson(Json doc, std::string file) {
  // Only the outer shape is checked here; errors inside the tree surface when it is built.
  if (!doc.contains("root") || !doc["root"].is_object()) throw AssetError(file + ": a template needs a \"root\" object");
  auto p = std::make_shared<Prefab>();
  p->m_doc = std::move(doc);
  p->m_file = std::move(file);
  return p;
}

// Changes the content in place, so code already holding this Prefab sees it. Copies built earlier
// stay as they are.
void Prefab::ReplaceWith(const Prefab& other) {
  m_doc = other.m_doc;
  m_file = other.m_file;
}

void Prefab::Check() const {
  // Nothing wakes while it is built, and the copy goes at once.
  GameObject* trial = BuildSuspended(m_file, [this](TreeReader& r) { return r.Build(root(), nullptr, World::Get().activeSceneHandle()); });
  World::Get().DestroyImmediate(trial);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  // A copy joins its parent's scene, or the active scene when it has no parent.
  int scene = parent ? parent->gameObject()->sceneHandle() : World::Get().activeSceneHandle();
  try {
    GameObject* root = BuildSuspended(prefab.file(), [&](TreeReader& r) { return r.Build(prefab.root(), parent, scene); });
    WorldInternal::ActivateTree(root);
    // Only malformed data becomes null; other exceptions go on to the caller.
    return root;
  } catch (const AssetError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* root = nullptr;
  int scene = parent ? parent->gameObject()->sceneHandle() : World::Get().activeSceneHandle();
  try {
    root = BuildSuspended(prefab.file(), [&](TreeReader& r) {
      GameObject* g = r.Build(prefab.root(), parent, scene);
      // Replaces the root pose from the template, and is done before ActivateTree so that waking
      // components already find the object in place.
      g->transform()->SetPosition(position);
      g->transform()->SetRotation(rotation);
      return g;
    });
  } catch (const AssetError& e) {
    Log::Error(e.what());
    return nullptr;
  }
  WorldInternal::ActivateTree(root);
  return root;
}

std::vector<GameObject*> ReadSceneObjects(const Json& doc, const std::string& file, int sceneHandle) {
  if (!doc.contains("objects") || !doc["objects"].is_array()) throw AssetError(file + ": a scene needs an \"objects\" array");
  auto roots = BuildSuspended(file, [&](TreeReader& r) { return r.BuildMany(doc["objects"], sceneHandle); });
  for (GameObject* g : roots)
    if (g->IsAlive()) WorldInternal::ActivateTree(g);
  return roots;
}

}  // namespace Engine
