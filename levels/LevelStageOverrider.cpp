/*
 * Waits across scene loads until a level order manager exists, then makes one attempt to move
 * progress to the stage holding the debug scene. That attempt optionally translates the scene name
 * through a stage loader, searches the level order, and writes level and stage to the game core's
 * progress. Whatever the outcome, the object is then destroyed.
 */
#include "levels/LevelStageOverrider.h"

#include <algorithm>

#include "core/Ostrum.h"
#include "core/hub/GameCoreAccess.h"
#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "levels/LevelOrderManager.h"

namespace TQGameplay {

namespace {

using Handler = Engine::Delegate<void(Engine::Scene, Engine::LoadSceneMode)>;

// Scans the live components of the world's objects for one that implements IStageLoader, and
// returns the first match or null.
const IStageLoader* FindStageLoader() {
  for (Engine::GameObject* go : Engine::World::Get().Objects())
    for (const auto& c : go->components())
      if (c && c->IsAlive())
        if (const auto* loader = dynamic_cast<const IStageLoader*>(c.get())) return loader;
  return nullptr;
}

/// First (level, stage) whose scene list holds the scene, searching level by level.
std::optional<std::pair<int, int>> FindStage(const std::string& scene) {
  // The caller must have confirmed that the manager exists. Queries throw when the source or its
  // list is not set, so the search sits in a try block and a failure is logged and treated as not
  // found.
  const LevelOrderManager* order = LevelOrderManager::Instance();
  try {
    const int levelCount = order->GetlevelCount();
    for (int level = 0; level < levelCount; ++level) {
      const int stageCount = order->GetStageCount(level);
      for (int stage = 0; stage < stageCount; ++stage) {
        const std::vector<std::string> scenes = order->GetScenes(level, stage);
        // A scene shared by all levels, such as a start scene, matches at the first level and
        // stage searched.
        if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) return std::make_pair(level, stage);
      }
    }
  } catch (const std::exception& e) {
    Engine::Log::Error("LevelStageOverrider: cannot search the level order for '", scene, "': ", e.what());
  }
  return std::nullopt;
}

}  // namespace

void LevelStageOverrider::Awake() {
  // The object has to outlive scene changes, since the manager may only arrive with a later scene.
  Engine::SceneManager::DontDestroyOnLoad(gameObject());
  Engine::SceneManager::sceneLoaded += Handler::Bind<&LevelStageOverrider::OnSceneLoaded>(this);
  m_subscribed = true;
}

// A destroyed overrider must never be called again, whether or not it finished its work.
void LevelStageOverrider::OnDestroy() { Unsubscribe(); }

void LevelStageOverrider::Unsubscribe() {
  if (!m_subscribed) return;
  Engine::SceneManager::sceneLoaded -= Handler::Bind<&LevelStageOverrider::OnSceneLoaded>(this);
  m_subscribed = false;
}

void LevelStageOverrider::OnSceneLoaded(Engine::Scene, Engine::LoadSceneMode) {
  // Staying subscribed here means the next scene load tries again.
  if (!LevelOrderManager::Exist()) return;
  // Dropping the handler before the work limits it to one run; the flag makes the later call from
  // OnDestroy do nothing.
  Unsubscribe();
  if (const IStageLoader* loader = FindStageLoader()) {
    std::optional<std::string> clientId = loader->SceneToClientID(debugScene);
    // An empty id ends the attempt with progress untouched.
    if (!clientId) {
      Engine::Destroy(gameObject());
      return;
    }
    debugScene = *clientId;
  }
  if (auto found = FindStage(debugScene)) {
    if (auto* core = Ostrum::GameCore()) {
      core->Progress().OverrideLevel(found->first);
      core->Progress().OverrideStage(found->second);
    }
  }
  Engine::Destroy(gameObject());
}

void LevelStageOverrider::Reflect(Engine::TypeBuilder<LevelStageOverrider>& t) {
  t.Field("debugScene", &LevelStageOverrider::debugScene);
}

}  // namespace TQGameplay
