/*
 * Checks how MonoSingleton finds, creates and limits its one instance per type, how ConfigParams
 * is loaded and kept, and how gameplay events reach their subscribers. Two probe managers count
 * their Init calls in static counters, which the fixture zeroes once the hub has started. The
 * singleton registry is process-wide, so the base fixture resets it around each test. The asset
 * tests also change the global asset root and the kept ConfigParams, so they drop the latter
 * before they look.
 */
#include <gtest/gtest.h>

#include "core/ConfigParams.h"
#include "core/CoreTypes.h"
#include "core/GameplayEvents.h"
#include "core/MonoSingleton.h"
#include "engine/object/type_registry.h"
#include "tests/core/core_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;
using TQCore::Utils::MonoSingleton;

namespace TQGameplay {
class ProbeManager : public MonoSingleton<ProbeManager> {
 public:
  // Static, so the count outlives the instance and can show whether a second instance ran Init
  // again.
  static inline int inits = 0;
  void Init() override { ++inits; }
};
}  // namespace TQGameplay

class PlainManager : public MonoSingleton<PlainManager> {
 public:
  static inline int inits = 0;
  void Init() override { ++inits; }
};

namespace {

using TQGameplay::ProbeManager;

class SingletonTest : public MillraceTest::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ProbeManager::inits = 0;
    PlainManager::inits = 0;
  }
};

TEST_F(SingletonTest, SecondComponentRemovesItselfAndInitRunsOnce) {
  GameObject* a = GameObject::Create("A");
  auto* first = a->AddComponent<ProbeManager>();
  GameObject* b = GameObject::Create("B");
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  Ref<ProbeManager> second(b->AddComponent<ProbeManager>());
  EXPECT_EQ(ProbeManager::Instance(), first);
  EXPECT_FALSE(second) << "the duplicate component is destroyed at once";
  EXPECT_TRUE(Ref<GameObject>(b)) << "its object stays";
  EXPECT_EQ(ProbeManager::inits, 1);
  EXPECT_FALSE(ProbeManager::isTemporaryInstance());
}

TEST_F(SingletonTest, InstanceWithoutComponentCreatesANamedObject) {
  EXPECT_FALSE(ProbeManager::Exist());
  EXPECT_FALSE(ProbeManager::Exist()) << "asking does not create";
  ProbeManager* p = ProbeManager::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject()->name(), "TQGameplay.ProbeManager");
  EXPECT_EQ(PlainManager::Instance()->gameObject()->name(), "PlainManager");
  // An instance that Instance() had to create counts as temporary; one added as a component, as in
  // the test above, does not.
  EXPECT_TRUE(ProbeManager::isTemporaryInstance());
  EXPECT_EQ(ProbeManager::inits, 1);
  EXPECT_EQ(ProbeManager::Instance(), p);
  EXPECT_EQ(ProbeManager::inits, 1);
  EXPECT_TRUE(ProbeManager::Exist());
}

TEST_F(SingletonTest, SurvivesSceneLoadsAndIsNotInitialisedTwice) {
  ProbeManager* p = ProbeManager::Instance();
  EXPECT_EQ(p->gameObject()->sceneHandle(), SceneManager::DONT_DESTROY_ON_LOAD);
  DestroyImmediate(p->gameObject());
  EXPECT_FALSE(ProbeManager::Exist());
  ProbeManager* again = ProbeManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, p);
  // The second object skips Init, so set-up done there is not repeated for a replacement instance.
  EXPECT_EQ(ProbeManager::inits, 1) << "Init runs once per type for the life of the process";
}

TEST_F(SingletonTest, NothingIsCreatedAfterQuit) {
  Application::Quit();
  Step();
  EXPECT_EQ(ProbeManager::Instance(), nullptr);
  // The world is searched as well, since a null result alone would not rule out a stray object.
  EXPECT_EQ(World::Get().Find("TQGameplay.ProbeManager"), nullptr);
  EXPECT_FALSE(ProbeManager::Exist());
}

TEST_F(SingletonTest, ConfigParamsFoundUnderConfigsWithDefaults) {
  TQCore::RegisterCoreTypes(TypeRegistry::Get());
  SetAssetRoot(TEST_ASSET_DIR);
  // Drops any kept instance, so the next call has to load from the asset root just set.
  ConfigParams::SetInstance(nullptr);
  ConfigParams* c = ConfigParams::Instance();
  ASSERT_NE(c, nullptr) << "found as Configs/ConfigParams";
  EXPECT_EQ(c->money, 120);
  EXPECT_EQ(c->millsLevel, (std::vector<int32_t>{0, 0, 1}));
  EXPECT_TRUE(c->boardlayer.Contains(12) && c->boardlayer.Contains(0) && !c->boardlayer.Contains(13));
  EXPECT_FLOAT_EQ(c->forceOnPoint, 1.0f);
  EXPECT_FLOAT_EQ(c->frequency, 0.2f);
  EXPECT_EQ(c->ballonMoney, 10);
  EXPECT_EQ(ConfigParams::Instance(), c) << "loaded once";
  ConfigParams::SetInstance(nullptr);
  SetAssetRoot("/nonexistent");
  // The failed lookup is not remembered, which lets the call after the root is restored succeed.
  EXPECT_EQ(ConfigParams::Instance(), nullptr);
  SetAssetRoot(TEST_ASSET_DIR);
  EXPECT_NE(ConfigParams::Instance(), nullptr) << "a miss is retried";
}

TEST_F(SingletonTest, GameplayEventsSendOnlyToSubscribers) {
  GameplayEvents::SendGameStartedEvent();  // nobody listens: nothing happens
  int calls = 0;
  auto h = GameplayEvents::BasicDelegate::FromCallable(&calls, [&calls] { ++calls; });
  GameplayEvents::GameStarted += h;
  GameplayEvents::SendGameStartedEvent();
  // Removal needs the same handle that was added. Of the three sends only the middle one finds a
  // subscriber, hence one call.
  GameplayEvents::GameStarted -= h;
  GameplayEvents::SendGameStartedEvent();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(GameplayEvents::GameStarted.HasSubscribers());
}

}  // namespace
