/*
 * Keeps the list of loaded scenes and a queue of load and unload requests, which ProcessPending
 * carries out in order. A request travels with its AsyncOperation, which is completed once the
 * work is done; a load by unknown name or index is not queued and completes as failed at once.
 * LoadNow registers the scene, points the world at its handle, makes the objects, settles the
 * active scene and sends sceneLoaded. UnloadNow destroys the objects, picks another active scene
 * if needed and sends sceneUnloaded. Scenes are handed out as copies, so a caller's Scene does not
 * follow later changes.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/world_internal.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"
#include "engine/base/asset_root.h"

namespace Engine {

Event<Scene, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene> SceneManager::sceneUnloaded;
Event<Scene, Scene> SceneManager::activeSceneChanged;

namespace {

// One queued job. A load uses path, buildIndex, mode and perhaps build; an unload uses only
// handle. op is shared with the caller.
struct Request {
  bool load = true;
  std::string path;  // for loads
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  int handle = 0;  // for unloads
  std::function<void()> build;  // a scene made in code instead of read from its file
  std::shared_ptr<AsyncOperation> op;
};

struct State {
  std::vector<std::string> buildIndex;
  std::vector<Scene> loaded;  // in load order
  // 0 means no active scene, matching an invalid Scene.
  int activeHandle = 0;
  // Starts at 2 because 1 belongs to the default scene, 0 means invalid and -1 is the scene of
  // kept objects.
  int nextHandle = 2;
  int failedLoads = 0;
  std::deque<Request> pending;
};
State& S() {
  static State s;
  return s;
}

std::string NameOf(const std::string& path) {
  // "scenes/levels/One" gives "One"; a path without a slash is its own name.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pointer leads into the loaded vector, so adding or removing a scene can invalidate it. Copy
// the Scene before doing either.
Scene* FindLoaded(int handle) {
  for (auto& s : S().loaded)
    if (s.handle == handle) return &s;
  return nullptr;
}

/// The scene new objects go to before any scene was loaded.
void EnsureDefaultScene() {
  State& s = S();
  // The default scene is registered lazily, when the active scene or the scene list is asked for
  // and nothing is loaded.
  if (!s.loaded.empty()) return;
  Scene sc;
  sc.handle = 1;
  sc.name = "Untitled";
  sc.isLoaded = true;
  s.loaded.push_back(sc);
  s.activeHandle = 1;
  WorldInternal::SetActiveSceneHandle(1);
}

void SetActive(int handle) {
  State& s = S();
  // Choosing the scene that is already active sends no event.
  if (s.activeHandle == handle) return;
  // A nonzero activeHandle must still be in the list here, as the lookup is dereferenced
  // unchecked. UnloadNow sets it to 0 before calling for that reason.
  Scene prev = s.activeHandle ? *FindLoaded(s.activeHandle) : Scene{};
  s.activeHandle = handle;
  WorldInternal::SetActiveSceneHandle(handle);
  if (Scene* now = FindLoaded(handle)) SceneManager::activeSceneChanged.Send(prev, *now);
}

void UnloadNow(int handle) {
  State& s = S();
  Scene* sc = FindLoaded(handle);
  if (!sc) return;
  // Taken before the erase below, which invalidates sc; the event still needs the name and path.
  Scene copy = *sc;
  WorldInternal::DestroyScene(handle);
  s.loaded.erase(std::remove_if(s.loaded.begin(), s.loaded.end(), [&](const Scene& x) { return x.handle == handle; }),
                 s.loaded.end());
  if (s.activeHandle == handle) {
    // The scene has already left the list, so SetActive must not look it up as the previous one.
    // Listeners get an empty Scene as the previous scene instead.
    s.activeHandle = 0;
    for (auto& other : s.loaded)
      if (other.handle != SceneManager::DONT_DESTROY_ON_LOAD) { SetActive(other.handle); break; }
  }
  copy.isLoaded = false;
  SceneManager::sceneUnloaded.Send(copy);
}

Scene LoadNow(const Request& r, bool& failed) {
  State& s = S();
  failed = false;
  if (r.mode == LoadSceneMode::Single) {
    // Handles are gathered first because UnloadNow erases from the list this loop walks.
    std::vector<int> handles;
    for (auto& sc : s.loaded)
      if (sc.handle != SceneManager::DONT_DESTROY_ON_LOAD) handles.push_back(sc.handle);
    // Unloading the active scene promotes the next one in the list. With A (active) and B loaded,
    // activeSceneChanged reports B before B is unloaded in turn.
    for (int h : handles) UnloadNow(h);
  }
  Scene sc;
  sc.handle = s.nextHandle++;
  sc.path = r.path;
  sc.name = NameOf(r.path);
  sc.buildIndex = r.buildIndex;
  sc.isLoaded = true;
  // Listed before its objects are made, so code that runs during the load can already find the
  // scene.
  s.loaded.push_back(sc);
  bool makeActive = r.mode == LoadSceneMode::Single || s.activeHandle == 0;
  // Objects made while the scene loads belong to it; additive loads restore the active scene.
  int previousActive = s.activeHandle;
  // Set directly instead of through SetActive: new objects go to this scene, but activeHandle
  // stays and no event is sent yet.
  WorldInternal::SetActiveSceneHandle(sc.handle);
  try {
    if (r.build) {
      r.build();
    } else {
      Json doc = Resources::ReadJsonFile(AssetRoot() / (r.path + ".json"));
      ReadSceneObjects(doc, r.path + ".json", sc.handle);
    }
  } catch (const std::exception& e) {
    // A damaged asset, or a shader or font the scene's objects reach while they are made.
    Log::Error("scene '", sc.name, "' failed to load: ", e.what());
    // The scene stays loaded with whatever objects were made before the error, and sceneLoaded is
    // still sent. The failure shows in the operation and in failedLoads.
    failed = true;
    ++s.failedLoads;
  }
  if (makeActive) {
    // Clearing it first makes SetActive run in full even if code called during the load has
    // already made this scene active.
    s.activeHandle = 0;
    SetActive(sc.handle);
  } else {
    WorldInternal::SetActiveSceneHandle(previousActive);
  }
  if (r.mode == LoadSceneMode::Single) Time::MarkLevelLoaded();
  SceneManager::sceneLoaded.Send(sc, r.mode);
  return sc;
}

std::shared_ptr<AsyncOperation> Queue(Request r) {
  r.op = std::make_shared<AsyncOperation>();
  // Kept apart because r, with its own pointer to the operation, is moved into the queue on the
  // next line.
  auto op = r.op;
  S().pending.push_back(std::move(r));
  return op;
}

}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> cb) {
  if (!cb) return;
  // A callback added after completion runs right here, before OnCompleted returns.
  if (m_done) cb(*this);
  else m_callbacks.push_back(std::move(cb));
}

void AsyncOperation::Complete(Scene s, bool failed) {
  // Set before the callbacks run, so one that adds another callback has it called at once instead
  // of growing the list being walked.
  m_done = true;
  m_failed = failed;
  m_scene = std::move(s);
  auto cbs = std::move(m_callbacks);
  m_callbacks.clear();
  for (auto& cb : cbs) cb(*this);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const { return World::Get().RootObjects(handle); }

bool SceneManager::LoadBuildIndex() {
  try {
    Json doc = Resources::ReadJsonFile(AssetRoot() / "scenes" / "build_index.json");
    if (!doc.is_array()) throw AssetError("scenes/build_index.json: expected an array of scene paths");
    // Filled on the side and stored only after the last entry has passed, so a bad file leaves the
    // previous build index in place.
    std::vector<std::string> paths;
    for (const auto& p : doc) {
      if (!p.is_string()) throw AssetError("scenes/build_index.json: entry " + p.dump() + " is not a path");
      const std::string path = p.get<std::string>();
      std::error_code ec;
      if (!std::filesystem::is_regular_file(AssetRoot() / (path + ".json"), ec))
        throw AssetError("scenes/build_index.json: entry \"" + path + "\" names no scene (there is no " + path + ".json)");
      paths.push_back(path);
    }
    SetBuildIndex(std::move(paths));
    return true;
  } catch (const AssetError& e) {
    Log::Error(e.what());
    return false;
  }
}

void SceneManager::SetBuildIndex(std::vector<std::string> scenePaths) { S().buildIndex = std::move(scenePaths); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildIndex.size()); }

std::string SceneManager::GetScenePathByBuildIndex(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) return {};
  return S().buildIndex[static_cast<size_t>(index)];
}

int SceneManager::GetBuildIndexByName(const std::string& nameOrPath) {
  const auto& b = S().buildIndex;
  // Accepts a full path or its last part, and the first match wins: with "a/Main" and "b/Main"
  // listed, "Main" gives 0 and "b/Main" gives 1.
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] == nameOrPath || NameOf(b[i]) == nameOrPath) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int idx = GetBuildIndexByName(name);
  if (idx < 0) {
    Log::Error("scene '", name, "' is not in the build index (scenes/build_index.json)");
    ++S().failedLoads;
    auto op = std::make_shared<AsyncOperation>();
    // Already complete when the caller gets it, so a callback added to it runs immediately and
    // sees failed().
    op->Complete(Scene{}, true);
    return op;
  }
  return LoadSceneAsync(idx, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("scene build index ", buildIndex, " is out of range (", sceneCountInBuildSettings(), " scenes)");
    ++S().failedLoads;
    auto op = std::make_shared<AsyncOperation>();
    op->Complete(Scene{}, true);
    return op;
  }
  Request r;
  r.load = true;
  r.buildIndex = buildIndex;
  r.path = GetScenePathByBuildIndex(buildIndex);
  r.mode = mode;
  return Queue(std::move(r));
}

std::shared_ptr<AsyncOperation> SceneManager::BuildSceneAsync(const std::string& name, std::function<void()> build) {
  Request r;
  r.load = true;
  // The name stands in for a path, so NameOf shortens it at a slash. buildIndex stays -1 and mode
  // stays Single.
  r.path = name;
  r.build = std::move(build);
  return Queue(std::move(r));
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { LoadSceneAsync(name, mode); }
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { LoadSceneAsync(buildIndex, mode); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  Request r;
  r.load = false;
  r.handle = scene.handle;
  return Queue(std::move(r));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  // The name is looked up now, not when the queue runs. A scene whose load is still queued is not
  // found, giving handle 0 and an operation that later fails.
  return UnloadSceneAsync(GetSceneByName(name));
}

void SceneManager::ProcessPending() {
  State& s = S();
  // Requests queued by callbacks of this pass wait for the next one.
  std::deque<Request> batch = std::move(s.pending);
  // A moved-from deque has no guaranteed contents; clearing it makes sure the queue starts empty.
  s.pending.clear();
  for (auto& r : batch) {
    if (r.load) {
      bool failed = false;
      Scene sc = LoadNow(r, failed);
      r.op->Complete(sc, failed);
    } else {
      Scene* sc = FindLoaded(r.handle);
      // Looked up only now, so a scene that an earlier request in this batch unloaded counts as a
      // failed unload.
      if (!sc || r.handle == DONT_DESTROY_ON_LOAD) {
        r.op->Complete(Scene{}, true);
        continue;
      }
      Scene copy = *sc;
      UnloadNow(r.handle);
      copy.isLoaded = false;
      r.op->Complete(copy, false);
    }
  }
}

bool SceneManager::HasPending() { return !S().pending.empty(); }

Scene SceneManager::GetActiveScene() {
  EnsureDefaultScene();
  Scene* sc = FindLoaded(S().activeHandle);
  return sc ? *sc : Scene{};
}

bool SceneManager::SetActiveScene(const Scene& scene) {
  // The scene of kept objects can never be active, so new objects do not land in it by default.
  if (!FindLoaded(scene.handle) || scene.handle == DONT_DESTROY_ON_LOAD) return false;
  SetActive(scene.handle);
  return true;
}

std::vector<Scene> SceneManager::LoadedScenes() {
  // The list is never empty before the first load: the default scene is registered and returned.
  // Kept objects' scene is left out, so it does not count in sceneCount or GetSceneAt either.
  EnsureDefaultScene();
  std::vector<Scene> out;
  for (auto& s : S().loaded)
    if (s.handle != DONT_DESTROY_ON_LOAD) out.push_back(s);
  return out;
}

int SceneManager::sceneCount() { return static_cast<int>(LoadedScenes().size()); }

Scene SceneManager::GetSceneAt(int index) {
  auto l = LoadedScenes();
  return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<size_t>(index)] : Scene{};
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : LoadedScenes())
    if (s.name == name || s.path == name) return s;
  return {};
}

Scene SceneManager::GetSceneByBuildIndex(int index) {
  for (auto& s : LoadedScenes())
    if (s.buildIndex == index) return s;
  return {};
}

Scene SceneManager::GetSceneByHandle(int handle) {
  // Unlike the other lookups this one does not register the default scene, and it does find the
  // scene of kept objects.
  Scene* s = FindLoaded(handle);
  return s ? *s : Scene{};
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  State& s = S();
  // That scene is made on first use. Single loads pass over it, which is what keeps its objects
  // alive.
  if (!FindLoaded(DONT_DESTROY_ON_LOAD)) {
    Scene dd;
    dd.handle = DONT_DESTROY_ON_LOAD;
    dd.name = "DontDestroyOnLoad";
    dd.isLoaded = true;
    s.loaded.push_back(dd);
  }
  // The topmost ancestor is moved, so passing a child moves its root.
  Transform* root = go->transform()->root();
  World::Get().MoveToScene(root->gameObject(), DONT_DESTROY_ON_LOAD);
}

int SceneManager::failedLoads() { return S().failedLoads; }

void SceneManager::Reset() {
  World::Get().Reset();
  State& s = S();
  // Drops queued requests without completing them, sends no unload events and restarts handles at
  // 2. Listeners on the three static events stay subscribed.
  s = State{};
  // The same handle EnsureDefaultScene registers, so objects made after a reset belong to the
  // default scene.
  WorldInternal::SetActiveSceneHandle(1);
}

}  // namespace Engine
