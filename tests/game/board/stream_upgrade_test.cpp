// The stream and the "flow" upgrade: each purchase takes the next entry of the stream table,
// and past its end adds 5 to both values; the stream's draw resources can be set per instance.

#include <gtest/gtest.h>

#include <array>

#include "core/Tarquel.h"
#include "economy/UpgradeData.h"
#include "economy/UpgradeManager.h"
#include "engine/gpu/context.h"
#include "engine/gpu/primitives.h"
#include "engine/object/type_registry.h"
#include "engine/render/render_types.h"
#include "game/board/Bubbles.h"
#include "game/board/GraphicsRaycast.h"
#include "tests/game/board/board_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

// Puts a Bubbles and an UpgradeStream on one object and drives them through the upgrade registry:
// a test buys an upgrade by name, then reads the fields that changed on the bubbles. Both pointers
// are null until MakeStream runs, and they dangle once a test destroys the object, so MakeStream
// must run again before they are used.
class UpgradeStreamTest : public MillraceTest::BoardFixture {
 protected:
  Bubbles* bubbles = nullptr;
  UpgradeStream* upgrade = nullptr;
  TQGameplay::UpgradeManager& Registry() { return *TQGameplay::UpgradeManager::Instance(); }

  void RegisterFlowAndWheel() {
    // The cost of 1 is far below the 1000 that Buy puts in the bank, so money does not decide the
    // outcome of a purchase here.
    auto definition = [](int64_t cost) {
      auto d = std::make_shared<TQGameplay::UpgradeData>();
      TQGameplay::UpgradeCost c;
      c.initialValue = cost;
      d->SetUpgradeCostObject(c);
      return d;
    };
    Registry().Register("flow", definition(1), 0);
    Registry().Register("wheel", definition(1), 0);
  }
  /// A stream (no GPU here: only its fields matter) with its upgrade, table {(40, 3), (55, 3.5)}.
  void MakeStream() {
    GameObject* go = GameObject::Create("Stream");
    // The object stays inactive while its fields are filled in, so that activation sees the table,
    // the bubbles reference and the initial values instead of the defaults.
    go->SetActive(false);
    bubbles = go->AddComponent<Bubbles>();
    upgrade = go->AddComponent<UpgradeStream>();
    upgrade->m_data = std::make_shared<StreamHolderDataAsset>();
    upgrade->m_data->data.stream = {{40.0f, 3.0f}, {55.0f, 3.5f}};
    upgrade->m_bubbles = Ref<Bubbles>(bubbles);
    upgrade->m_initialFuziness = 30.0f;
    upgrade->m_initialBubbleSpeed = 2.6f;
    go->SetActive(true);
    Step();
  }
  void Buy(const std::string& name) {
    // Sets the balance before each purchase, so a long run of purchases does not depend on what
    // the earlier ones spent.
    TQGameplay::BaseBank::Instance()->OverrideMoney(1000, "");
    Registry().Upgrade(name, false, "", 1.0f);
  }
};

TEST_F(UpgradeStreamTest, EachFlowPurchaseTakesTheNextEntryAndPastTheEndAddsFive) {
  RegisterFlowAndWheel();
  MakeStream();
  EXPECT_FLOAT_EQ(bubbles->m_fizziness, 30.0f) << "the initial values once it is active";
  EXPECT_FLOAT_EQ(bubbles->m_maxBubbleSpeed, 2.6f);
  struct Expect {
    const char* bought;
    float fizziness, speed;
  };
  // The wheel row repeats 40 and 3 because another upgrade's purchase must not move the stream.
  // The last two rows lie past the two-entry table: 55 + 5 = 60 and 3.5 + 5 = 8.5, then 65 and
  // 13.5.
  const Expect steps[] = {{"flow", 40, 3}, {"wheel", 40, 3}, {"flow", 55, 3.5f}, {"flow", 60, 8.5f}, {"flow", 65, 13.5f}};
  for (const Expect& e : steps) {
    SCOPED_TRACE(std::string("after buying ") + e.bought);
    Buy(e.bought);
    EXPECT_FLOAT_EQ(bubbles->m_fizziness, e.fizziness);
    EXPECT_FLOAT_EQ(bubbles->m_maxBubbleSpeed, e.speed);
  }
  // Four of the five purchases were "flow", and the wheel is not counted.
  EXPECT_EQ(upgrade->m_level, 4);

  // Nothing is expected after the last purchase: the check is that it completes, since a handler
  // still registered would run on a destroyed component.
  DestroyImmediate(upgrade->gameObject());
  Buy("flow");  // no handler is left behind
}

TEST_F(UpgradeStreamTest, CreatingItStartsTheUpgradesFromLevelZero) {
  // Before the registry exists: asking for it makes one, so the scene's reset is not lost.
  DestroyImmediate(Registry().gameObject());
  ASSERT_FALSE(TQGameplay::UpgradeManager::Exist());
  MakeStream();
  EXPECT_TRUE(TQGameplay::UpgradeManager::Exist());
  DestroyImmediate(upgrade->gameObject());

  RegisterFlowAndWheel();
  Buy("flow");
  Buy("wheel");
  Buy("wheel");
  // Guards the checks below, which would pass without any reset if the levels had not first risen
  // above zero.
  ASSERT_EQ(Registry().GetLevel("wheel"), 2);
  MakeStream();
  EXPECT_EQ(Registry().GetLevel("flow"), 0);
  EXPECT_EQ(Registry().GetLevel("wheel"), 0);
  // The default of -1 tells a saved zero apart from a key that was not written.
  EXPECT_EQ(Tarquel::GetInt(TQGameplay::UpgradeManager::LEVEL_KEY, -1, "wheel"), 0) << "and saved so";
}

class StreamResourcesTest : public MillraceTest::BoardFixture {
 protected:
  std::unique_ptr<GpuContext> gpu;
  void SetUp() override {
    BoardFixture::SetUp();
    try {
      gpu = GpuContext::Create({});
    } catch (const GpuUnavailable& e) {
      // The skip returns from SetUp, so the registrations below do not run and neither does the
      // test body. TearDown still runs, with `gpu` null.
      GTEST_SKIP() << e.what();
    }
    RegisterRenderTypes(TypeRegistry::Get());
    RegisterStreamTypes(TypeRegistry::Get());
    SetAssetRoot(Engine::BuiltInAssetRoot());
  }
  void TearDown() override {
    // The mode is static, so a test that forces Gpu would otherwise pass its choice on to later
    // tests.
    Bubbles::s_computeMode = Stream::ComputeMode::Auto;
    // The world is emptied while the GPU context still exists; the context goes last, after
    // everything that may hold its resources.
    World::Get().Reset();
    GraphicsRaycast::Cleanup();
    BoardFixture::TearDown();
    gpu.reset();
  }
  // Splices `fields` into the component's JSON right after a number, so any text passed in must
  // begin with a comma. Returns null when instantiation yields no object.
  Bubbles* Build(const std::string& fields) {
    auto prefab = Prefab::FromJson(Json::parse(R"({"type": "Prefab", "root": {"name": "Stream", "components": [{"type": "Bubbles",
        "population": 64, "m_numSeedPoints": 16)" + fields + "}]}}"),
                                   "stream.json");
    GameObject* go = Instantiate(*prefab);
    return go ? go->GetComponent<Bubbles>() : nullptr;
  }
};

TEST_F(StreamResourcesTest, TodaysDrawResourcesByDefault) {
  Bubbles* b = Build("");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->simulation(), nullptr);
  ASSERT_NE(b->m_mesh, nullptr);
  EXPECT_EQ(b->simulation()->mesh(), b->m_mesh);
  EXPECT_EQ(b->m_mesh->vertexCount(), 3) << "the billboard";
  ASSERT_NE(b->m_particleMaterial, nullptr);
  ASSERT_NE(b->m_obiParticleMaterial, nullptr);
  EXPECT_EQ(b->m_particleMaterial->shader()->name(), "Millrace/BubbleDirect");
  EXPECT_EQ(b->m_obiParticleMaterial->shader()->name(), "Millrace/BubbleBillboard");
  EXPECT_EQ(b->m_computeShader, "Bubbles.comp");
}

TEST_F(StreamResourcesTest, MeshMaterialsAndComputeProgramCanBeSetPerInstance) {
  // Materials by asset path, read from the template.
  Bubbles* b = Build(R"(, "m_particleMaterial": "Materials/Wheel", "m_obiParticleMaterial": "Materials/Wheel")");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->m_particleMaterial, nullptr);
  EXPECT_EQ(b->m_particleMaterial->shader()->name(), "Millrace/WetDiffuse");
  EXPECT_EQ(b->m_obiParticleMaterial, b->m_particleMaterial) << "the loaded asset itself";

  // A mesh set in code before the stream is set up draws and sizes the indirect arguments.
  GameObject* go = GameObject::Create("Cubes");
  go->SetActive(false);
  auto* cubes = go->AddComponent<Bubbles>();
  cubes->population = 64;
  cubes->m_numSeedPoints = 16;
  cubes->m_mesh = Primitives::CreateCube();
  go->SetActive(true);
  // No Step is needed first: the simulation exists as soon as SetActive returns, which is why the
  // mesh has to be assigned before that call.
  ASSERT_NE(cubes->simulation(), nullptr);
  EXPECT_EQ(cubes->simulation()->mesh(), cubes->m_mesh);
  std::array<uint32_t, 5> args{};
  cubes->simulation()->argsBuffer()->GetData(std::span<uint32_t>(args));
  // Indirect arguments for an indexed draw begin with the index count and the instance count, so
  // the first follows the cube and the second is the population of 64.
  EXPECT_EQ(args[0], cubes->m_mesh->GetIndexCount(0));
  EXPECT_EQ(args[1], 64u);

  // The GPU kernel comes from the named program: a missing one leaves the stream off, named.
  Bubbles::s_computeMode = Stream::ComputeMode::Gpu;
  Bubbles* missing = Build(R"(, "m_computeShader": "NoSuchKernel.comp")");
  // The component itself is still created, so code that uses a stream has to check `simulation()`
  // for null.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->simulation(), nullptr);
  EXPECT_FALSE(missing->initialised());
}

}  // namespace
