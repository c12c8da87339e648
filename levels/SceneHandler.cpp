/*
 * Turns a load request into scenes laid end to end. A request files its key, picks the start of
 * the chain and starts the additive loads; each SceneRoot that arrives later is placed at the
 * stored position, then moves that position and forward on for the next root. Loads and roots sit
 * in two lists under the same key, which the unload paths walk before dropping the entries. The
 * chain state is shared by all scenarios, so one load's roots must arrive before the next load
 * changes it.
 */
#include "levels/SceneHandler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQGameplay {

namespace {

// Linear search over pairs kept in insertion order, which is what lets LoadedScenarioKeys report
// load order. Null means the key has no entry.
template <typename V>
std::vector<V>* Find(std::vector<std::pair<std::string, std::vector<V>>>& lists, const std::string& key) {
  for (auto& [k, list] : lists)
    if (k == key) return &list;
  return nullptr;
}

template <typename V>
const std::vector<V>& At(const std::vector<std::pair<std::string, std::vector<V>>>& lists, const std::string& key) {
  for (const auto& [k, list] : lists)
    if (k == key) return list;
  throw std::out_of_range("SceneHandler: no scenario '" + key + "' is loaded");
}

// The returned reference points into the outer vector, so adding another key may invalidate it;
// use it at once.
template <typename V>
std::vector<V>& GetOrAdd(std::vector<std::pair<std::string, std::vector<V>>>& lists, const std::string& key) {
  if (auto* list = Find(lists, key)) return *list;
  lists.emplace_back(key, std::vector<V>{});
  return lists.back().second;
}

template <typename V>
void Erase(std::vector<std::pair<std::string, std::vector<V>>>& lists, const std::string& key) {
  lists.erase(std::remove_if(lists.begin(), lists.end(), [&](const auto& entry) { return entry.first == key; }), lists.end());
}

// Captures nothing and takes the load as a parameter, so it can run as a completion callback after
// the scenario's entries are erased.
void UnloadLoadedScene(Engine::AsyncOperation& load) {
  if (!load.failed()) Engine::SceneManager::UnloadSceneAsync(load.scene());
}

}  // namespace

void SceneHandler::LoadScenario(const std::string& key, const std::vector<std::string>& scenes, Action scenarioLoaded,
                                bool resetPosition, bool keepSamePos) {
  GenerateScenarioInternal(key, scenes, std::move(scenarioLoaded), resetPosition, keepSamePos);
}

void SceneHandler::LoadScenario(const std::string& key, const std::string& scene, Action sceneLoaded, bool resetPosition,
                                bool keepSamePos) {
  GenerateScenarioInternal(key, std::vector<std::string>{scene}, std::move(sceneLoaded), resetPosition, keepSamePos);
}

void SceneHandler::GenerateScenarioInternal(const std::string& key, const std::vector<std::string>& scenes, Action scenarioLoaded,
                                            bool resetPosition, bool keepSamePos) {
  // Set before any load starts, because RegisterRoot files arriving roots under this key.
  m_currentLoadingStage = key;
  if (keepSamePos) {
    m_nextRootPosition = m_lastScenarioStartPosition;
  } else if (resetPosition) {
    m_nextRootPosition = Engine::Vector3::zero();
    m_lastScenarioStartPosition = Engine::Vector3::zero();
  } else {
    // The start is saved before the offset is added, so replays don't accumulate it: with a chain
    // end at z 40 and offset 5, the scenario starts at 45, and a keepSamePos load starts at 40 + 5
    // = 45 again, not 50.
    m_lastScenarioStartPosition = m_nextRootPosition;
  }
  m_nextRootPosition += m_sceneStartOffset;
  // An empty scene list creates no entry for the key, yet the callback still runs.
  for (const std::string& scene : scenes) LoadScene(scene, key);
  StartCoroutine(AfterScenarioLoaded(std::move(scenarioLoaded)));
}

void SceneHandler::LoadScene(const std::string& sceneName, const std::string& scenarioId) {
  GetOrAdd(m_loadedSceneNames, scenarioId)
      .push_back({sceneName, Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive)});
}

// The callback is taken by value so that the coroutine owns it across the wait.
Engine::Routine SceneHandler::AfterScenarioLoaded(Action scenarioLoaded) {
  co_await Engine::WaitForNextFrame{};
  if (scenarioLoaded) scenarioLoaded();
  // Reset after the callback, which can therefore still read the last root's direction; the next
  // scenario begins facing forward.
  m_nextRootForward = Engine::Vector3::forward();
}

void SceneHandler::Init() {
  // One subscription for every handler there will be (Init runs again after a reset of the
  // singletons); a root that arrives while there is no handler stays where it was authored.
  SceneRoot::Arrived -= &SceneHandler::PlaceArrivedRoot;
  SceneRoot::Arrived += &SceneHandler::PlaceArrivedRoot;
}

// With the next position at z 45 and an unturned root whose start is -10 and end is 10, the root
// goes to 45 - (-10) = 55 and the chain moves on to 65.
void SceneHandler::PlaceArrivedRoot(SceneRoot* root) {
  if (!Exist()) return;
  SceneHandler* handler = Instance();
  Engine::Transform* t = root->transform();
  if (handler->IsUsingOrientation()) t->SetRotation(Engine::Quaternion::LookRotation(handler->OrientationForNextRoot()));
  // The start point is read after the turn: it is an offset in the root's own frame.
  t->SetPosition(handler->PositionForNextRoot() - root->StartPoint());
  handler->RegisterRoot(root);
}

// Reads the root's transform, so placement must come first. A null or dead root leaves the chain
// unchanged.
void SceneHandler::RegisterRoot(SceneRoot* newSceneRoot) {
  if (!newSceneRoot || !newSceneRoot->IsAlive()) return;
  m_nextRootForward = newSceneRoot->EndPointForward().normalized();
  m_nextRootPosition = newSceneRoot->transform()->position() + newSceneRoot->EndPoint();
  GetOrAdd(m_loadedSceneRoots, m_currentLoadingStage).emplace_back(newSceneRoot);
}

void SceneHandler::UnloadScenario(const std::string& key, Action callback) {
  // Must precede the erasures: UnloadStage finds the roots and load handles in these lists.
  UnloadStage(key);
  Erase(m_loadedSceneNames, key);
  Erase(m_loadedSceneRoots, key);
  StartCoroutine(AfterUnload(std::move(callback)));
}

void SceneHandler::UnloadAll(Action callback) {
  // UnloadStage leaves both lists unmodified, which keeps this iteration valid.
  for (const auto& [key, scenes] : m_loadedSceneNames) UnloadStage(key);
  m_loadedSceneNames.clear();
  m_loadedSceneRoots.clear();
  StartCoroutine(AfterUnload(std::move(callback)));
}

Engine::Routine SceneHandler::AfterUnload(Action callback) {
  co_await Engine::WaitForNextFrame{};
  if (callback) callback();
}

void SceneHandler::UnloadStage(const std::string& scenarioid) {
  if (auto* roots = Find(m_loadedSceneRoots, scenarioid))
    for (const auto& root : *roots)
      if (root) Engine::Destroy(root->gameObject());
  // Scenes are unloaded even when none of them registered a root, so none is left behind.
  if (auto* scenes = Find(m_loadedSceneNames, scenarioid)) {
    for (const LoadedScene& scene : *scenes) {
      // A load still in progress is unloaded on completion instead.
      if (scene.load->isDone()) UnloadLoadedScene(*scene.load);
      else scene.load->OnCompleted(UnloadLoadedScene);
    }
  }
}

// Also throws for a loading key until its first root registers.
const std::vector<Engine::Ref<SceneRoot>>& SceneHandler::GetAllRootsForScenario(const std::string& scenarioId) const {
  return At(m_loadedSceneRoots, scenarioId);
}

std::vector<std::string> SceneHandler::GetSceneNamesForScenario(const std::string& scenarioId) const {
  std::vector<std::string> names;
  for (const LoadedScene& scene : At(m_loadedSceneNames, scenarioId)) names.push_back(scene.name);
  return names;
}

std::vector<std::string> SceneHandler::LoadedScenarioKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, scenes] : m_loadedSceneNames) keys.push_back(key);
  return keys;
}

void SceneHandler::Reflect(Engine::TypeBuilder<SceneHandler>& t) {
  t.Field("m_sceneStartOffset", &SceneHandler::m_sceneStartOffset).Field("m_useOrientation", &SceneHandler::m_useOrientation);
}

}  // namespace TQGameplay
