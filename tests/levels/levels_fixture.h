#pragma once
// A hub on a fresh data folder, the level types registered and the test scenes' build index.

#include <string>
#include <vector>

#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "levels/LevelOrderManager.h"
#include "levels/LevelTypes.h"
#include "levels/SceneHandler.h"
#include "levels/SimplePaletteScriptable.h"
#include "tests/core/core_fixture.h"
#include "engine/base/asset_root.h"

namespace MillraceTest {

/// Custom level data of the test lists.
class LevelTint : public Engine::ScriptableAsset {
 public:
  std::string tint;
  static void Reflect(Engine::TypeBuilder<LevelTint>& t) { t.Field("tint", &LevelTint::tint); }
};

/// Palette content lives in types derived from the palette base.
class TestPalette : public TQGameplay::SimplePaletteScriptable {
 public:
  std::string label;
  static void Reflect(Engine::TypeBuilder<TestPalette>& t) { t.Field("label", &TestPalette::label); }
};

class LevelsFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::TypeRegistry& r = Engine::TypeRegistry::Get();
    RegisterLevelTypes(r);
    r.Asset<LevelTint>("LevelTint");
    r.Asset<TestPalette, TQGameplay::SimplePaletteScriptable>("TestPalette");
    Engine::SetAssetRoot(TEST_ASSET_DIR);
    ASSERT_TRUE(Engine::SceneManager::LoadBuildIndex());
  }

  /// Builds an object from JSON as a scene file would, fields read before Awake.
  static Engine::GameObject* Spawn(const Engine::Json& object) {
    auto prefab = Engine::Prefab::FromJson(Engine::Json{{"type", "Prefab"}, {"root", object}}, "test-object");
    return prefab ? Engine::Instantiate(*prefab) : nullptr;
  }

  /// The level order as the main scene carries it: the manager with its source beside it.
  static TQGameplay::LevelOrderManager* MakeOrder(const Engine::Json& order, const std::string& simpleList,
                                                  const std::string& multiList, int buffer) {
    Engine::Json local = {{"type", "LevelDataLocal"}, {"m_loopedLevelBuffer", buffer}};
    if (!simpleList.empty()) local["m_simpleList"] = simpleList;
    if (!multiList.empty()) local["m_multiList"] = multiList;
    Engine::GameObject* go = Spawn({{"name", "LevelOrder"},
                                    {"components", Engine::Json::array({{{"type", "LevelOrderManager"}, {"m_order", order}}, local})}});
    return go ? go->GetComponent<TQGameplay::LevelOrderManager>() : nullptr;
  }

  /// Loads a main scene holding the scene handler and returns the handler.
  TQGameplay::SceneHandler* LoadMain(const std::string& scene = "Main") {
    Engine::SceneManager::LoadScene(scene);
    Step();
    return TQGameplay::SceneHandler::Exist() ? TQGameplay::SceneHandler::Instance() : nullptr;
  }

  /// Names of the loaded scenes in load order, without the main scene.
  static std::vector<std::string> StageScenes() {
    std::vector<std::string> names;
    for (const Engine::Scene& s : Engine::SceneManager::LoadedScenes())
      if (s.name != "Main" && s.name != "MainOriented") names.push_back(s.name);
    return names;
  }

  static Engine::GameObject* Find(const std::string& name) { return Engine::World::Get().Find(name); }
};

inline bool Near(Engine::Vector3 a, Engine::Vector3 b) { return (a - b).magnitude() < 1e-4f; }

}  // namespace MillraceTest
