/*
 * Creates game objects, drives the callbacks of their behaviours and destroys them in two stages.
 * Objects sit in m_objects in creation order, and the frame passes walk a cached list of
 * behaviours that is rebuilt once m_behavioursDirty is set. Callbacks may create, disable or
 * destroy anything, so the code holds Ref handles across them and tests for life again afterwards.
 * Destroy only queues; FlushDestroyed carries out the queue and then frees what the destroy
 * functions parked in the graveyards.
 */
#include "engine/object/world.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/object/routine_scheduler.h"
#include "engine/object/type_registry.h"
#include "engine/object/world_internal.h"

namespace Engine {

namespace {
// Destroyed objects whose memory is released at the end of the frame, so that a behaviour
// that destroys its own object mid-callback never runs on freed memory.
std::vector<std::unique_ptr<GameObject>> g_graveyardObjects;
// Holds components removed from an object that lives on. The components of a destroyed game object
// stay inside it and go to the object list above.
std::vector<std::unique_ptr<Component>> g_graveyardComponents;

// Copies the list first, because a callback may add or remove components and so invalidate an
// iterator into components(). Callers test each Ref again, since an earlier callback may have
// destroyed that behaviour.
std::vector<Ref<Behaviour>> BehavioursOf(GameObject* go) {
  std::vector<Ref<Behaviour>> out;
  for (const auto& c : go->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) out.emplace_back(b);
  return out;
}
}  // namespace

World& World::Get() {
  static World w;
  return w;
}

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
  return CreateInScene(name, parent, m_activeScene, nullptr);
}

GameObject* WorldInternal::CreateGameObjectInScene(const std::string& name, Transform* parent, int sceneHandle,
                                                   const TypeInfo* transformType) {
  return World::Get().CreateInScene(name, parent, sceneHandle, transformType);
}

// Builds the object with its transform as the first component. No callback runs here; waking the
// object is left to ActivateTree and AwakeAndEnable.
GameObject* World::CreateInScene(const std::string& name, Transform* parent, int sceneHandle, const TypeInfo* transformType) {
  std::unique_ptr<GameObject> go(new GameObject());
  go->SetName(name);
  // The parent's scene wins over the argument: asking for scene 1 under a parent in scene 3 gives
  // scene 3, so a hierarchy is not split.
  go->m_sceneHandle = parent ? parent->gameObject()->m_sceneHandle : sceneHandle;
  std::unique_ptr<Transform> t;
  if (transformType && transformType->createComponent) {
    std::unique_ptr<Component> c = transformType->createComponent();
    if (auto* derived = dynamic_cast<Transform*>(c.get())) {
      // Ownership passes from c to t; without the release both pointers would delete the
      // transform. A component that is not a Transform stays with c, is deleted there, and the
      // plain Transform below is used.
      c.release();
      t.reset(derived);
    }
  }
  if (!t) t = std::make_unique<Transform>();
  t->m_gameObject = go.get();
  go->m_transform = t.get();
  go->m_components.push_back(std::move(t));
  // Taken before the move, after which go is null.
  GameObject* raw = go.get();
  m_objects.push_back(std::move(go));
  if (parent) {
    raw->m_transform->m_parent = parent;
    parent->m_children.push_back(raw->m_transform);
  }
  return raw;
}

void World::MoveToScene(GameObject* root, int sceneHandle) {
  root->ForEachInHierarchy([sceneHandle](GameObject* g) { g->m_sceneHandle = sceneHandle; });
}

// Empty slots are skipped: DestroyGameObjectNow moves an object out of its slot and leaves null
// there until FlushDestroyed compacts the list. Objects that are only queued for destruction are
// still returned.
std::vector<GameObject*> World::Objects() const {
  std::vector<GameObject*> out;
  out.reserve(m_objects.size());
  for (const auto& g : m_objects)
    if (g && g->IsAlive()) out.push_back(g.get());
  return out;
}

std::vector<GameObject*> World::RootObjects(int sceneHandle) const {
  std::vector<GameObject*> out;
  for (const auto& g : m_objects)
    if (g && g->IsAlive() && g->m_sceneHandle == sceneHandle && !g->m_transform->parent()) out.push_back(g.get());
  return out;
}

// Returns the first match in creation order. Unlike Objects(), it passes over objects already
// queued for destruction.
GameObject* World::Find(const std::string& name) const {
  for (const auto& g : m_objects)
    if (g && g->IsAlive() && !g->m_destroyPending && g->activeInHierarchy() && g->name() == name) return g.get();
  return nullptr;
}

// ---- lifecycle ----

void WorldInternal::AwakeAndEnable(Behaviour* b) {
  if (!b->IsAlive()) return;
  if (!b->m_awoken) {
    // Set before the call, so that an Awake which leads back here does not run a second time.
    b->m_awoken = true;
    // On a false result OnEnable is skipped for this call. m_awoken stays set, so Awake is not
    // tried again later.
    if (!RunGuarded(b, "Awake", [b] { b->Awake(); })) return;
    if (!b->IsAlive()) return;
  }
  // m_enabledCalled pairs the two callbacks: OnEnable runs once until DisableBehaviour clears the
  // flag, however often this method is called.
  if (b->m_enabled && !b->m_enabledCalled && b->gameObject()->activeInHierarchy()) {
    b->m_enabledCalled = true;
    RunGuarded(b, "OnEnable", [b] { b->OnEnable(); });
  }
  World::Get().m_behavioursDirty = true;
}

void WorldInternal::EnableBehaviour(Behaviour* b) {
  if (!activationSuspended()) AwakeAndEnable(b);
}

void WorldInternal::DisableBehaviour(Behaviour* b) {
  if (b->m_enabledCalled) {
    b->m_enabledCalled = false;
    RunGuarded(b, "OnDisable", [b] { b->OnDisable(); });
  }
}

void WorldInternal::MarkBehavioursChanged() { World::Get().m_behavioursDirty = true; }

void WorldInternal::OnBecameActive(GameObject* go) {
  if (activationSuspended()) return;
  ActivateTree(go);
}

// A counter, so suspensions can nest; each needs its own resume. Resuming wakes nothing by itself:
// the caller runs ActivateTree on the finished tree.
void WorldInternal::SuspendActivation() { ++World::Get().m_activationSuspended; }
void WorldInternal::ResumeActivation() { --World::Get().m_activationSuspended; }
bool WorldInternal::activationSuspended() { return World::Get().m_activationSuspended > 0; }

void WorldInternal::ActivateTree(GameObject* root) {
  if (!root->activeInHierarchy()) return;
  // Parent before children; a child inactive by itself keeps its subtree asleep.
  std::vector<Ref<GameObject>> order;
  // The tree is collected before the first callback, since Awake may reparent, add or remove
  // children while the walk is under way.
  root->ForEachInHierarchy([&order](GameObject* g) { order.emplace_back(g); }, false);
  for (auto& g : order) {
    // Tested again for each object, because a callback of an earlier one may have destroyed it or
    // switched it off.
    if (!g || !g->activeInHierarchy()) continue;
    for (auto& b : BehavioursOf(g.get()))
      if (b) AwakeAndEnable(b.get());
  }
}

void WorldInternal::OnBecameInactive(GameObject* go) {
  // The object itself (already switched off) and every descendant that was active with it.
  std::vector<Ref<GameObject>> order{Ref<GameObject>(go)};
  for (Transform* k : go->transform()->children())
    k->gameObject()->ForEachInHierarchy([&order](GameObject* g) { order.emplace_back(g); }, false);
  // Children leave before their parents.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!*it) continue;
    for (auto& b : BehavioursOf(it->get())) {
      if (!b) continue;
      RoutineScheduler::StopAllOf(b.get());
      DisableBehaviour(b.get());
    }
  }
}

// The list also holds disabled and not yet awoken behaviours; each pass does its own filtering. A
// behaviour made during a pass is therefore first seen by the next pass.
std::shared_ptr<const std::vector<Ref<Behaviour>>> World::Behaviours() {
  if (m_behavioursDirty || !m_behaviourSnapshot) {
    auto snapshot = std::make_shared<std::vector<Ref<Behaviour>>>();
    for (const auto& g : m_objects) {
      if (!g || !g->IsAlive()) continue;
      for (const auto& c : g->m_components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) snapshot->emplace_back(b);
    }
    m_behaviourSnapshot = std::move(snapshot);
    m_behavioursDirty = false;
  }
  return m_behaviourSnapshot;
}

template <typename F>
void World::ForEachBehaviour(F&& f) {
  // Held, not copied: callbacks may create or destroy behaviours, which rebuilds the list into
  // a new one and leaves this one as it was; each entry is checked for life as it comes.
  const std::shared_ptr<const std::vector<Ref<Behaviour>>> snapshot = Behaviours();
  for (const Ref<Behaviour>& b : *snapshot)
    if (b) f(b.get());
}

void World::RunStarts() {
  ForEachBehaviour([](Behaviour* b) {
    // The later passes require m_started, so a behaviour gets no Update before a RunStarts has
    // found it awake and active. The flag is set before Start, so Start is not repeated even if
    // the call fails.
    if (b->m_awoken && !b->m_started && b->isActiveAndEnabled()) {
      b->m_started = true;
      RunGuarded(b, "Start", [b] { b->Start(); });
    }
  });
}

void World::RunFixedUpdate() {
  ForEachBehaviour([](Behaviour* b) {
    if (b->m_started && b->isActiveAndEnabled()) RunGuarded(b, "FixedUpdate", [b] { b->FixedUpdate(); });
  });
}

void World::RunUpdate() {
  ForEachBehaviour([](Behaviour* b) {
    if (b->m_started && b->isActiveAndEnabled()) RunGuarded(b, "Update", [b] { b->Update(); });
  });
}

void World::RunLateUpdate() {
  ForEachBehaviour([](Behaviour* b) {
    if (b->m_started && b->isActiveAndEnabled()) RunGuarded(b, "LateUpdate", [b] { b->LateUpdate(); });
  });
}

// Pause, focus and quit go to every awoken behaviour, also one that is disabled or on an inactive
// object, unlike the update passes.
void WorldInternal::SendPause(bool paused) {
  World::Get().ForEachBehaviour([paused](Behaviour* b) {
    if (b->m_awoken) RunGuarded(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
  });
}

void WorldInternal::SendFocus(bool focused) {
  World::Get().ForEachBehaviour([focused](Behaviour* b) {
    if (b->m_awoken) RunGuarded(b, "OnApplicationFocus", [b, focused] { b->OnApplicationFocus(focused); });
  });
}

void WorldInternal::SendQuit() {
  World::Get().ForEachBehaviour([](Behaviour* b) {
    if (b->m_awoken) RunGuarded(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
  });
}

// ---- destruction ----

void World::Destroy(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    // The object stays alive and keeps getting its callbacks until the flush; the flag only hides
    // it from the searches.
    go->m_destroyPending = true;
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a transform cannot be destroyed on its own; destroy its game object '", c->name(), "'");
      return;
    }
    c->m_destroyPending = true;
  }
  // Queued as a Ref: if the object dies earlier, or was queued twice, the entry tests false when
  // the flush reaches it.
  m_pendingDestroy.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a transform cannot be destroyed on its own; destroy its game object '", c->name(), "'");
      return;
    }
    DestroyComponentNow(c);
  }
}

// Order matters: routines stop, then OnDisable, then OnDestroy, and only then is the component
// marked dead, so both callbacks still see a living component.
void World::DestroyComponentNow(Component* c) {
  if (!c->IsAlive()) return;
  GameObject* go = c->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    RoutineScheduler::StopAllOf(b);
    WorldInternal::DisableBehaviour(b);
    if (b->m_awoken && !b->m_destroyed) {
      b->m_destroyed = true;
      RunGuarded(b, "OnDestroy", [b] { b->OnDestroy(); });
    }
  }
  // One of the callbacks above may have destroyed this component already; its slot must not be
  // moved out twice.
  if (!c->IsAlive()) return;
  c->MarkDead();
  auto& list = go->m_components;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      g_graveyardComponents.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
  m_behavioursDirty = true;
}

void World::DestroyGameObjectNow(GameObject* go) {
  if (!go->IsAlive()) return;
  // Children first, so a parent's OnDestroy sees its children gone.
  auto kids = go->m_transform->children();
  for (Transform* k : kids) DestroyGameObjectNow(k->gameObject());
  // A child's OnDestroy may have destroyed this object too.
  if (!go->IsAlive()) return;
  // All behaviours of the object get OnDisable before the first gets OnDestroy. An inactive object
  // skips this step, as OnBecameInactive covers it when it is switched off.
  if (go->activeInHierarchy()) {
    for (auto& b : BehavioursOf(go)) {
      if (!b) continue;
      RoutineScheduler::StopAllOf(b.get());
      WorldInternal::DisableBehaviour(b.get());
    }
  }
  for (auto& b : BehavioursOf(go)) {
    if (!b) continue;
    RoutineScheduler::StopAllOf(b.get());
    if (b->m_awoken && !b->m_destroyed) {
      b->m_destroyed = true;
      Behaviour* raw = b.get();
      RunGuarded(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
    }
  }
  if (!go->IsAlive()) return;
  for (auto& c : go->m_components) c->MarkDead();
  go->m_transform->DetachFromParent();
  go->MarkDead();
  // The slot is left null rather than erased, so the other slots keep their places until
  // FlushDestroyed removes the gaps.
  for (auto& slot : m_objects) {
    if (slot.get() == go) {
      g_graveyardObjects.push_back(std::move(slot));
      break;
    }
  }
  m_behavioursDirty = true;
}

void WorldInternal::FlushDestroyed() {
  World& w = World::Get();
  // The queue is moved out first, so a Destroy called from an OnDestroy lands in the member queue
  // and waits for the next flush instead of growing the vector being walked.
  auto pending = std::move(w.m_pendingDestroy);
  w.m_pendingDestroy.clear();
  for (auto& r : pending)
    if (r) w.DestroyImmediate(r.get());
  w.m_objects.erase(std::remove(w.m_objects.begin(), w.m_objects.end(), nullptr), w.m_objects.end());
  // Memory is released last, once the destroy callbacks of this flush have returned.
  g_graveyardComponents.clear();
  g_graveyardObjects.clear();
}

void WorldInternal::SetActiveSceneHandle(int h) { World::Get().m_activeScene = h; }

void WorldInternal::DestroyScene(int sceneHandle) {
  World& w = World::Get();
  // The raw pointers stay usable while the graveyard holds the memory. A root that an earlier
  // root's callback destroyed is turned away by the life check.
  for (GameObject* root : w.RootObjects(sceneHandle)) w.DestroyGameObjectNow(root);
}

void World::Reset() {
  // The list also holds children. One destroyed along with its root may come up again; it is still
  // allocated in the graveyard, and the life check returns at once.
  for (GameObject* root : Objects())
    if (!root->transform()->parent()) DestroyGameObjectNow(root);
  RoutineScheduler::Clear();
  WorldInternal::FlushDestroyed();
  m_objects.clear();
  m_pendingDestroy.clear();
  m_behaviourSnapshot.reset();
  m_behavioursDirty = true;
  m_activeScene = 1;
  m_activationSuspended = 0;
}

}  // namespace Engine
