/*
 * Checks the smaller level helpers: scene lookup and loading by name, palettes repeated over
 * levels, swapping a model under an object, a turning chunk end point, and the debug jump to the
 * stage that holds a given scene. Components are mostly built from JSON, so their fields are set
 * before Awake. The overrider tests chain several parts: a scene load prompts the overrider, which
 * looks its scene up in the level order, through a stage loader if there is one, writes level and
 * stage to the hub's progress and destroys itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "core/Ostrum.h"
#include "core/Progress.h"
#include "core/hub/GameCoreAccess.h"
#include "engine/base/log.h"
#include "levels/Chunk.h"
#include "levels/LevelStageOverrider.h"
#include "levels/ModelSwapper.h"
#include "levels/ScenarioManager.h"
#include "levels/SceneHelper.h"
#include "levels/SimplePaletteManager.h"
#include "tests/levels/levels_fixture.h"

using namespace Engine;
using namespace TQGameplay;
using MillraceTest::Near;
using MillraceTest::TestPalette;

namespace {

using Names = std::vector<std::string>;

class LevelUtilitiesTest : public MillraceTest::LevelsFixture {};

TEST_F(LevelUtilitiesTest, SceneHelperAnswersFromTheBuildIndex) {
  Names all = SceneHelper::GetAllSceneNamesInBuildIndex();
  ASSERT_EQ(static_cast<int>(all.size()), SceneManager::sceneCountInBuildSettings());
  EXPECT_EQ(Names(all.begin(), all.begin() + 4), (Names{"Main", "MainOriented", "Start", "Final"})) << "build order, no folder";
  EXPECT_EQ(all.back(), "Overrider");

  EXPECT_TRUE(SceneHelper::IsSceneValid("A"));
  EXPECT_FALSE(SceneHelper::IsSceneValid("Nope"));
  EXPECT_FALSE(SceneHelper::IsSceneValid(""));
  EXPECT_FALSE(SceneHelper::LoadSceneByName("Nope", LoadSceneMode::Additive));
  EXPECT_FALSE(SceneManager::HasPending()) << "nothing was asked of the engine";
  EXPECT_FALSE(SceneHelper::UnloadScene("A")) << "not loaded";

  EXPECT_TRUE(SceneHelper::LoadSceneByName("NoRoot", LoadSceneMode::Single));
  EXPECT_TRUE(SceneHelper::LoadSceneByName("A", LoadSceneMode::Additive));
  Step();
  EXPECT_EQ(StageScenes(), (Names{"NoRoot", "A"}));
  EXPECT_TRUE(SceneHelper::UnloadScene("A"));
  Step();
  EXPECT_EQ(StageScenes(), (Names{"NoRoot"}));

  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  Step();
  // A reloaded scene has an object of the same name again, so only a handle from before shows that
  // the old one was destroyed.
  Ref<GameObject> before(Find("NoRoot-Thing"));
  SceneHelper::ReloadScene();
  Step();
  EXPECT_EQ(StageScenes(), (Names{"NoRoot"})) << "the active scene alone, loaded afresh";
  EXPECT_FALSE(before);
  EXPECT_NE(Find("NoRoot-Thing"), nullptr);
}

TEST_F(LevelUtilitiesTest, PalettesRepeatInOrderOverTheLevels) {
  GameObject* go = Spawn({{"name", "Palettes"},
                          {"components", Json::array({{{"type", "SimplePaletteManager"},
                                                       {"m_palettes", {"Palettes/0-Dawn", "Palettes/1-Noon", "Palettes/2-Dusk"}}}})}});
  SimplePaletteManager* palettes = go->GetComponent<SimplePaletteManager>();
  ASSERT_EQ(SimplePaletteManager::Instance(), palettes);
  // The index is the level modulo the three palettes: 7 % 3 = 1 is Noon and 302 % 3 = 2 is Dusk.
  const std::pair<int, const char*> cases[] = {{0, "Dawn"}, {1, "Noon"}, {2, "Dusk"}, {3, "Dawn"}, {7, "Noon"}, {302, "Dusk"}};
  for (const auto& [level, label] : cases) {
    auto palette = std::dynamic_pointer_cast<TestPalette>(palettes->GetPaletteForLevel(level));
    ASSERT_NE(palette, nullptr) << level;
    EXPECT_EQ(palette->label, label) << level;
  }
  // In C++ -1 % 3 is -1, not 2, so a negative level doesn't wrap to the last palette; it is
  // refused.
  EXPECT_THROW(palettes->GetPaletteForLevel(-1), std::out_of_range);

  // The reset lets Instance below make a new manager, which has no palettes; level 0 must then
  // throw, as there is no count to take a remainder by.
  TQCore::Utils::SingletonRegistry::ResetAll();
  DestroyImmediate(go);
  EXPECT_THROW(SimplePaletteManager::Instance()->GetPaletteForLevel(0), std::out_of_range) << "no palettes";
}

class ModelSwapperTest : public MillraceTest::LevelsFixture {
 protected:
  void SetUp() override {
    LevelsFixture::SetUp();
    // The swapper claims Wheel as its template while its first child is OldModel. The mismatch
    // lets the tests tell an update that did nothing from one that built the model anew.
    GameObject* go = Spawn({{"name", "Swapper"},
                            {"components", Json::array({{{"type", "ModelSwapper"}, {"m_currentModel", "Models/Wheel"}}})},
                            {"children", Json::array({{{"name", "OldModel"}}, {{"name", "Extra"}}})}});
    swapper = go->GetComponent<ModelSwapper>();
    swapper->ModelUpdatedEvent += Delegate<void()>::FromCallable(this, [this] { ++updates; });
    wheel = Resources::Load<Prefab>("Models/Wheel");
    bucket = Resources::Load<Prefab>("Models/Bucket");
  }
  Names Children() const {
    Names names;
    for (Transform* t : swapper->transform()->children()) names.push_back(t->gameObject()->name());
    return names;
  }
  ModelSwapper* swapper = nullptr;
  std::shared_ptr<Prefab> wheel, bucket;
  int updates = 0;
};

TEST_F(ModelSwapperTest, TheSameTemplateWithoutForceChangesNothing) {
  ASSERT_EQ(swapper->CurrentModel(), wheel);
  EXPECT_FALSE(swapper->UpdateModel(wheel, false));
  EXPECT_EQ(Children(), (Names{"OldModel", "Extra"}));
  EXPECT_EQ(updates, 0);
}

TEST_F(ModelSwapperTest, ANewTemplateReplacesTheFirstChild) {
  Ref<GameObject> old(swapper->ModelInstance());
  swapper->transform()->SetPosition({0, 5, 0});
  // The force flag is needed as Wheel is already the current template; without it this call would
  // return false and leave OldModel in place.
  EXPECT_TRUE(swapper->UpdateModel(wheel, true));
  EXPECT_FALSE(old) << "destroyed at once";
  // ModelInstance reads the child at index 0, so the new model has to end up at the front; left at
  // the end, it would have Extra taken for the model.
  EXPECT_EQ(Children(), (Names{"WheelModel", "Extra"})) << "only the first child goes; the model stays first";
  GameObject* model = swapper->ModelInstance();
  EXPECT_TRUE(Near(model->transform()->localPosition(), Vector3::zero())) << "the template's own pose is replaced";
  EXPECT_TRUE(model->transform()->localRotation() == Quaternion::identity());
  EXPECT_TRUE(Near(model->transform()->position(), {0, 5, 0}));
  EXPECT_EQ(updates, 1);

  EXPECT_TRUE(swapper->UpdateModel(bucket, false));
  EXPECT_EQ(Children(), (Names{"BucketModel", "Extra"}));
  EXPECT_EQ(swapper->CurrentModel(), bucket);
  Ref<GameObject> firstBucket(swapper->ModelInstance());
  swapper->RefreshModel();
  EXPECT_FALSE(firstBucket) << "a refresh builds the model afresh";
  EXPECT_EQ(Children(), (Names{"BucketModel", "Extra"}));
  EXPECT_EQ(updates, 3);
}

// Null differs from the current Wheel, so the call isn't skipped: the first child goes and null is
// stored, but nothing was built, so the result is false and no event is raised.
TEST_F(ModelSwapperTest, NoTemplateRemovesTheModelAndReportsFalse) {
  EXPECT_FALSE(swapper->UpdateModel(nullptr, false));
  EXPECT_EQ(Children(), (Names{"Extra"}));
  EXPECT_EQ(swapper->CurrentModel(), nullptr);
  EXPECT_EQ(updates, 0);
}

// The shooting model is the child at index 2, hence null while there are two children.
TEST_F(ModelSwapperTest, ModelAndShootingModelByChildIndex) {
  EXPECT_EQ(swapper->ModelInstance()->name(), "OldModel");
  EXPECT_EQ(swapper->ShootingModelInstance(), nullptr) << "two children";
  GameObject::Create("Third", swapper->transform());
  ASSERT_NE(swapper->ShootingModelInstance(), nullptr);
  EXPECT_EQ(swapper->ShootingModelInstance()->name(), "Third");
  // Walks a copy, since destroying a child changes the list being read.
  for (Transform* t : std::vector<Transform*>(swapper->transform()->children())) DestroyImmediate(t->gameObject());
  EXPECT_EQ(swapper->ModelInstance(), nullptr);
}

TEST_F(LevelUtilitiesTest, DeprecatedChunkTurnsItsEndPoint) {
  GameObject* go = Spawn({{"name", "Chunk"},
                          {"transform", {{"position", {5, 0, 0}}, {"rotation", {0, 90, 0}}}},
                          {"components", Json::array({{{"type", "Chunk"}, {"m_endPoint", {0, 0, 10}}}})}});
  auto* chunk = go->GetComponent<TQGameplayDeprecated::Chunk>();
  EXPECT_TRUE(Near(chunk->EndPoint(), {10, 0, 0})) << "turned by the rotation, not moved by the position";
  EXPECT_TRUE(Near(chunk->EndPointForward(), {1, 0, 0})) << "default forward, turned";
  chunk->SetEndPoint({0, 1, 0});
  EXPECT_TRUE(Near(chunk->EndPoint(), {0, 1, 0}));
  Ref<GameObject> ref(go);
  chunk->HandleCleanChunks();
  Step();
  EXPECT_FALSE(ref);

  EXPECT_EQ(TQGameplayDeprecated::ScenarioManager::Instance()->gameObject()->name(), "TQGameplayDeprecated.ScenarioManager");
}

/// A stage loader; with a table it translates scene names to client ids.
class FakeStageLoader : public Behaviour, public IStageLoader {
 public:
  std::map<std::string, std::string> translations;
  bool translates = false;
  // No value means the loader can't translate, which ends the search; a name not in the table is
  // passed back unchanged.
  std::optional<std::string> SceneToClientID(const std::string& scene) const override {
    if (!translates) return std::nullopt;
    auto it = translations.find(scene);
    return it == translations.end() ? scene : it->second;
  }
};

class OverriderTest : public MillraceTest::LevelsFixture {
 protected:
  TQGameCore::Progress::ProgressManager& Progress() { return Ostrum::GameCore()->Progress(); }
  // Level 5, stage 4 is a place none of the tests' jumps lead to, so finding it unchanged proves
  // that no jump took place.
  void SetUp() override {
    LevelsFixture::SetUp();
    Progress().OverrideLevel(5);
    Progress().OverrideStage(4);
  }
  static Ref<GameObject> SpawnOverrider(const std::string& scene) {
    return Ref<GameObject>(
        Spawn({{"name", "Overrider"}, {"components", Json::array({{{"type", "LevelStageOverrider"}, {"debugScene", scene}}})}}));
  }
  // The overrider acts when a scene has loaded, so this is its cue; loading additively keeps the
  // objects already spawned.
  void LoadAnyScene() {
    SceneManager::LoadScene("NoRoot", LoadSceneMode::Additive);
    Step();
  }
};

TEST_F(OverriderTest, WaitsForTheLevelOrderThenJumpsToTheFirstStageWithTheScene) {
  SceneManager::LoadScene("Overrider");
  Step();
  Ref<GameObject> overrider(Find("Overrider"));
  ASSERT_TRUE(overrider);
  EXPECT_EQ(overrider->sceneHandle(), SceneManager::DONT_DESTROY_ON_LOAD);
  // A single load would destroy the overrider with its scene had it not been moved to the
  // don't-destroy scene.
  SceneManager::LoadScene("NoRoot");
  Step();
  EXPECT_TRUE(overrider) << "no level order yet: it waits, across scene changes";
  EXPECT_EQ(Progress().CurrentLevel(), 5);

  MakeOrder("LEVELS_WITH_STAGES", "", "Levels/Multi", 0);
  LoadAnyScene();
  EXPECT_EQ(Progress().CurrentLevel(), 2) << "L2 is stage 1 of level 2";
  EXPECT_EQ(Progress().CurrentStage(), 1);
  EXPECT_FALSE(overrider);
  EXPECT_EQ(SceneManager::sceneLoaded.Count(), 0u) << "unsubscribed";
}

TEST_F(OverriderTest, StageLoaderDecidesWhatIsSearched) {
  struct Case {
    const char* what;
    bool withLoader, translates;
    const char* debugScene;
    int level, stage;
  };
  // Start is in stage 0 of level 0 as well as in later ones, and the first hit wins, giving 0, 0.
  // A loader that returns no value stops the search even for L2, which the list holds at 2, 1; one
  // that translates turns Wheel into L0, found at 1, 0.
  const Case cases[] = {
      {"a start scene is in the first stage", false, false, "Start", 0, 0},
      {"a scene in no list changes nothing", false, false, "Nope", 5, 4},
      {"a loader without translation: nothing", true, false, "L2", 5, 4},
      {"a loader translates the name first", true, true, "Wheel", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Progress().OverrideLevel(5);
    Progress().OverrideStage(4);
    TQCore::Utils::SingletonRegistry::ResetAll();
    LevelOrderManager* order = MakeOrder("LEVELS_WITH_STAGES", "", "Levels/Multi", 0);
    GameObject* loaderObject = nullptr;
    if (c.withLoader) {
      loaderObject = GameObject::Create("StageLoader");
      auto* loader = loaderObject->AddComponent<FakeStageLoader>();
      loader->translates = c.translates;
      loader->translations["Wheel"] = "L0";
    }
    Ref<GameObject> overrider = SpawnOverrider(c.debugScene);
    LoadAnyScene();
    EXPECT_EQ(Progress().CurrentLevel(), c.level);
    EXPECT_EQ(Progress().CurrentStage(), c.stage);
    EXPECT_FALSE(overrider) << "removes itself in every case";
    // Both go by hand, or the next case could find this one's order or loader.
    DestroyImmediate(order->gameObject());
    if (loaderObject) DestroyImmediate(loaderObject);
  }
}

TEST_F(OverriderTest, ADestroyedOverriderIsNeverCalled) {
  Ref<GameObject> overrider = SpawnOverrider("L2");
  // Destroying the object has to unsubscribe it; otherwise the scene load below would call into a
  // dead component.
  DestroyImmediate(overrider.get());
  EXPECT_EQ(SceneManager::sceneLoaded.Count(), 0u);
  MakeOrder("LEVELS_WITH_STAGES", "", "Levels/Multi", 0);
  LoadAnyScene();
  EXPECT_EQ(Progress().CurrentLevel(), 5);
}

TEST_F(OverriderTest, ABrokenLevelOrderIsLoggedNotThrown) {
  // An order without a LevelDataLocal beside it has no source and fails when asked; the failure
  // ends up in the log and the overrider still removes itself.
  Spawn({{"name", "Bare"}, {"components", Json::array({{{"type", "LevelOrderManager"}}})}});
  Ref<GameObject> overrider = SpawnOverrider("L2");
  std::string log;
  Log::SetCapture(&log);
  LoadAnyScene();
  // The capture points at a local string, so it must be taken off before the test ends.
  Log::SetCapture(nullptr);
  EXPECT_NE(log.find("LevelDataLocal"), std::string::npos) << log;
  EXPECT_FALSE(overrider);
  EXPECT_EQ(Progress().CurrentLevel(), 5);
}

}  // namespace
