// The cleaning kit on the fixed clock: wetness, its shader values, splats, drops, the finger's
// two modes, the nozzle and the projector, and the rig's registration with the session.

#include <gtest/gtest.h>

#include <cmath>

#include "core/CoreTypes.h"
#include "economy/EconomyTypes.h"
#include "engine/anim_components/animator.h"
#include "engine/input/input.h"
#include "engine/base/smooth_damp.h"
#include "engine/base/time.h"
#include "engine/scene/prefab.h"
#include "engine/object/world.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/rig/rig.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui_types.h"
#include "game/board/BoardTypes.h"
#include "ui/UserInterfaceTypes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/object/layers.h"
#include "engine/paint/paint.h"
#include "engine/physics_components/physics_components.h"
#include "game/board/GameManager.h"
#include "game/cleaning/DirtyObjectRig.h"
#include "game/cleaning/Nozzle.h"
#include "game/cleaning/PlayerController.h"
#include "game/cleaning/ProjectTexture.h"
#include "tests/core/core_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

// The crate goes on this layer and the nozzle test's blocker does not, which is how that test
// tells the two apart.
constexpr int OBJECT_LAYER = 9;

// Builds a complete rig by hand in a fresh engine and exposes its parts, so a test can set a
// wetness, step frames on the fixed 60 Hz clock and read the results. The pointers are null until
// BuildRig runs; a test that destroys a part must not use its pointer again.
class CleaningTest : public MillraceTest::CoreFixture {
 protected:
  DirtyObjectRig* rig = nullptr;
  DirtyObject* dirty = nullptr;
  Drips* drips = nullptr;
  DoSplats* splats = nullptr;
  // The material as first assigned to the renderer, kept so that a test can show that the rig
  // writes to a different one.
  std::shared_ptr<Material> material;

  void SetUp() override {
    CoreFixture::SetUp();
    // The physics system is a shared instance, so it is cleared before the test adds colliders of
    // its own.
    PhysicsSystem::Get().Reset();
    // The session controller's start screen, from the board tests' small assets.
    auto& r = TypeRegistry::Get();
    Engine::RegisterEngineObjectTypes(r);
    Engine::RegisterPhysicsTypes(r);
    Engine::RegisterRigTypes(r);
    Engine::RegisterAnimTypes(r);
    TQCore::RegisterCoreTypes(r);
    RegisterEconomyTypes(r);
    RegisterBoardTypes(r);
    Engine::RegisterUiTypes(r);
    TQUserInterface::RegisterUserInterfaceTypes(r);
    SetAssetRoot(BOARD_ASSET_DIR);
    LayerNames::SetName(OBJECT_LAYER, "Object");
    // At a width of 540 the bottom square reaches up to y = 540, so the drag tests' presses at 200
    // and 800 fall on either side of its edge.
    Screen::SetSize(540, 960);
  }
  void TearDown() override {
    PaintQueue::Reset();
    // The time scale is global and one test sets it to zero. Restoring it here also covers a test
    // that ends early on a failed assertion.
    Time::SetTimeScale(1.0f);
    CoreFixture::TearDown();
  }

  /// A rig with a dirty object (one renderer, drip positions at the given heights), drips and
  /// a splat quad with its decal painter. `GameManager` is in the scene as in a session.
  void BuildRig(std::vector<float> dripHeights = {0.0f}) {
    // The session controller pushes its start screen onto its canvas when it starts.
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* gm = GameObject::Create("GameManager");
    // Held inactive until its canvas is assigned, because the start screen needs that canvas.
    gm->SetActive(false);
    gm->AddComponent<GameManager>()->m_canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
    gm->SetActive(true);
    GameObject* rigObject = GameObject::Create("Rig");
    // The rig is activated last, once its children and references are complete, so its components
    // do not wake to null fields.
    rigObject->SetActive(false);
    GameObject* object = GameObject::Create("Crate");
    object->transform()->SetParent(rigObject->transform(), false);
    object->SetLayer(OBJECT_LAYER);
    object->AddComponent<BoxCollider>();
    auto* renderer = object->AddComponent<MeshRenderer>();
    material = std::make_shared<Material>(nullptr, "Wet");
    renderer->sharedMaterials = {material};
    dirty = object->AddComponent<DirtyObject>();
    dirty->m_meshRenderers = {renderer};
    GameObject* dripParent = GameObject::Create("DripPositions");
    dripParent->transform()->SetParent(object->transform(), false);
    // The positions are this transform's children, and the child index is the number that
    // `lastDripPosition` reports. With no heights given, the parent still exists but has no
    // children.
    dirty->m_dripPositionsParent = dripParent->transform();
    for (size_t i = 0; i < dripHeights.size(); ++i) {
      GameObject* p = GameObject::Create("Drip" + std::to_string(i));
      p->transform()->SetParent(dripParent->transform(), false);
      // The x coordinate equals the index, so the place where the drips settle shows which
      // position was chosen even when heights are equal.
      p->transform()->SetPosition({static_cast<float>(i), dripHeights[i], 0.0f});
      p->AddComponent<DripPosition>();
    }
    // The drips, like the splat quad below, are not parented to the rig, so a test can destroy the
    // drips on their own and keep the rest of the scene.
    drips = GameObject::Create("Drips")->AddComponent<Drips>();
    drips->m_dripOffset = {0.0f, -0.1f, 0.0f};
    GameObject* quad = GameObject::Create("SplatQuad");
    splats = quad->AddComponent<DoSplats>();
    splats->m_paintDecal = quad->AddComponent<DecalPainter>();
    rig = rigObject->AddComponent<DirtyObjectRig>();
    rig->m_drips = drips;
    rig->m_dirtyObject = dirty;
    rig->m_splatQuad = splats;
    rigObject->SetActive(true);
  }
  /// The material the rig writes to now (the rig gives the object its own copy).
  Material& Wet() { return *dirty->MeshRenderers()[0]->sharedMaterials[0]; }
};

TEST_F(CleaningTest, WetnessDecaysByTheRateEveryFrame) {
  BuildRig();
  rig->SetWetness(1.0f);
  Step(100);
  // Each frame multiplies the wetness by 0.98, a rate per frame and not per second: after 100
  // frames 0.98^100 leaves about 0.133. The second check states that result as a plain number,
  // independent of the formula.
  EXPECT_NEAR(rig->wetness(), std::pow(0.98f, 100.0f), 1e-4f);
  EXPECT_NEAR(rig->wetness(), 0.13f, 0.005f);
}

TEST_F(CleaningTest, ShaderValuesFollowTheWetness) {
  // The value follows 1 - 0.1 * (1 - wetness)^5, so a dry object gives 0.9 and a soaked one 1.0.
  EXPECT_FLOAT_EQ(DirtyObjectRig::WetnessShaderValue(0.0f), 0.9f);
  EXPECT_FLOAT_EQ(DirtyObjectRig::WetnessShaderValue(1.0f), 1.0f);
  BuildRig();
  // Dividing by 0.98 cancels the decay of the one frame stepped next, so the shader values are
  // written at a wetness of exactly one half. There `_Wetness` is 1 - 0.1 * 0.03125 = 0.996875.
  rig->SetWetness(0.5f / 0.98f);
  Step();
  EXPECT_NEAR(Wet().GetFloat("_RippleStrength"), 0.35f, 1e-5f);
  EXPECT_NEAR(Wet().GetFloat("_Wetness"), 1.0f - 0.1f * std::pow(0.5f, 5.0f), 1e-5f);
  EXPECT_TRUE(Wet().properties().Has("_ProjectedTexture"));
  EXPECT_NE(&Wet(), material.get()) << "the shared material is left dry";
}

TEST_F(CleaningTest, MakeMoreWetApproachesOneWithoutPassingIt) {
  BuildRig();
  // A rate of 1 switches the decay off, leaving the smoothing as the one thing that moves the
  // wetness.
  rig->m_wetnessReductionRate = 1.0f;
  float last = 0.0f;
  // The engine's critically damped follower with 0.1 s of smoothing, fed the same frame times.
  float expected = 0.0f, velocity = 0.0f;
  // The wetting is requested anew before every frame. Sixty frames make one second, ten times the
  // smoothing time.
  for (int i = 0; i < 60; ++i) {
    expected = Mathf::SmoothDamp(expected, 1.0f, velocity, 0.1f, Time::deltaTime());
    rig->MakeMoreWet();
    Step();
    EXPECT_NEAR(rig->wetness(), expected, 1e-5f) << "frame " << i;
    EXPECT_GE(rig->wetness(), last);
    EXPECT_LE(rig->wetness(), 1.0f);
    last = rig->wetness();
  }
  EXPECT_GT(last, 0.99f) << "0.1 s of smoothing is long past after a second";
}

TEST_F(CleaningTest, SplatsOnlyAboveTheThresholdAndAtMostACapPerFrame) {
  BuildRig();
  // The rate is per second: 60 splats over a frame of 1/60 s makes one.
  splats->m_splatRate = 60.0f;  // one splat a frame at full wetness
  rig->m_wetnessReductionRate = 1.0f;
  rig->SetWetness(0.8f);
  Step(120);
  EXPECT_EQ(splats->splatsPainted(), 0) << "0.8 is not above the threshold";
  rig->SetWetness(1.0f);
  Step(120);
  // About 120 splats are due in 120 frames; the lower bound leaves room for rounding in the
  // accumulated fraction.
  EXPECT_GT(splats->splatsPainted(), 100);

  int before = splats->splatsPainted();
  // A million a second makes more than 16,000 due in a single frame, far over the cap.
  splats->m_splatRate = 1e6f;  // a long backlog in one frame
  Step();
  EXPECT_EQ(splats->splatsPainted() - before, DoSplats::MAX_SPLATS_PER_FRAME);
  // At a rate of zero nothing new falls due, so any further splat could come only from what the
  // capped frame left over.
  splats->m_splatRate = 0.0f;
  Step();
  EXPECT_EQ(splats->splatsPainted() - before, DoSplats::MAX_SPLATS_PER_FRAME) << "the backlog was dropped";
}

TEST_F(CleaningTest, DropsFormAtTheFirstOfTheLowestDripPositions) {
  struct Case {
    std::vector<float> heights;
    int best;
  } cases[] = {{{0.0f, -1.0f, -1.0f}, 1}, {{-2.0f, -1.0f, -2.0f}, 0}, {{3.0f}, 0}};
  for (const Case& c : cases) {
    // Each case starts from a reset engine, because BuildRig creates a whole rig and session every
    // time.
    ResetEngine(60.0);
    BuildRig(c.heights);
    Step();
    EXPECT_EQ(drips->lastDripPosition(), c.best);
    // The drips sit at the chosen position plus their offset of -0.1 in y; the first case gives
    // (1, -1.1, 0).
    Vector3 expected{static_cast<float>(c.best), c.heights[static_cast<size_t>(c.best)] - 0.1f, 0.0f};
    EXPECT_NEAR(Vector3::Distance(drips->transform()->position(), expected), 0.0f, 1e-5f);
  }
}

TEST_F(CleaningTest, DropsFallFasterWhenWetAndNeverMoreThanACapPerFrame) {
  BuildRig();
  rig->m_wetnessReductionRate = 1.0f;
  rig->SetWetness(1.0f);
  // The timer gains 1/60 a frame at full wetness and a drop falls when it reaches 1. The frame
  // beyond sixty absorbs rounding in the sum.
  Step(61);
  EXPECT_EQ(drips->dropsFallen(), 1) << "one drop a second at full wetness";
  drips->m_dripRate = 1e6f;
  Step();
  EXPECT_EQ(drips->dropsFallen(), 1 + Drips::MAX_DROPS_PER_FRAME);
  // The timer is back under one whole drop although far more were due than the cap lets fall, so
  // no backlog runs into the next frame.
  EXPECT_LT(drips->dripTimer(), 1.0f);
}

TEST_F(CleaningTest, TheDripTimerHalvesOnANewPositionAndKeepsAMinimumRate) {
  BuildRig({0.0f, 1.0f});
  rig->m_wetnessReductionRate = 1.0f;
  rig->SetWetness(1.0f);
  // Half a second at one drop a second brings the timer to about 0.5 without letting a drop fall.
  Step(30);
  const float half = drips->dripTimer();
  EXPECT_NEAR(half, 0.5f, 0.02f);
  rig->SetWetness(0.0f);
  Step(10);
  EXPECT_FLOAT_EQ(drips->dripTimer(), half) << "dry: no rate, not even the minimum";
  // Moves the second position from 1 down to -1, below the first at 0. The object is still dry, so
  // the halving is the one change to the timer, from about 0.5 to 0.25.
  dirty->m_dripPositionsParent->GetChild(1)->SetPosition({1.0f, -1.0f, 0.0f});
  Step();
  EXPECT_EQ(drips->lastDripPosition(), 1);
  EXPECT_FLOAT_EQ(drips->dripTimer(), half * 0.5f) << "a new lowest position halves the timer";

  // On its own a wetness of 0.01 would add about 0.01 in a second. The timer stands near 0.25,
  // past 0.2, so the minimum rate applies and it gains 0.1 instead, ending near 0.35.
  rig->SetWetness(0.01f);
  Step(60);
  EXPECT_NEAR(drips->dripTimer(), half * 0.5f + 0.1f, 0.005f) << "past 0.2 the rate is at least 0.1";
}

TEST_F(CleaningTest, AFallenDropLivesTwoSecondsEvenWhenItsDripsAreGone) {
  BuildRig();
  // The prefab lists no components, so the FallenDrop counted below is attached when the drop is
  // made.
  drips->m_dripPrefab = Prefab::FromJson({{"type", "Prefab"}, {"root", {{"name", "Drop"}}}}, "test/Drop.json");
  rig->m_wetnessReductionRate = 1.0f;
  rig->SetWetness(1.0f);
  // Stops on the very frame the first drop falls, so its age is known when the later steps are
  // counted. The limit of 120 frames ends the loop if none falls.
  for (int i = 0; i < 120 && drips->dropsFallen() == 0; ++i) Step();
  ASSERT_EQ(drips->dropsFallen(), 1);
  const auto drops = [] { return World::Get().FindObjectsOfType<FallenDrop>().size(); };
  EXPECT_EQ(drops(), 1u);
  DestroyImmediate(drips->gameObject());
  // 115 frames are about 1.92 s, just short of the drop's life; the ten that follow bring it to
  // about 2.08 s.
  Step(115);
  EXPECT_EQ(drops(), 1u) << "still falling before its two seconds are up";
  Step(10);
  EXPECT_EQ(drops(), 0u) << "gone after two seconds, with no drips left to remove it";
}

TEST_F(CleaningTest, NoDripPositionsLeavesTheDripsIdle) {
  BuildRig({});
  rig->SetWetness(1.0f);
  // A place away from the origin, so that any move by the drips would show, even one back to zero.
  drips->transform()->SetPosition({5, 5, 5});
  Step(120);
  EXPECT_EQ(drips->dropsFallen(), 0);
  // -1 stands for no position chosen, so the value must be checked before it is used as an index.
  EXPECT_EQ(drips->lastDripPosition(), -1);
  EXPECT_EQ(drips->transform()->position(), Vector3(5, 5, 5));
}

TEST_F(CleaningTest, ThePressChoosesTheModeByTheBottomSquare) {
  // The square's side is the screen's width and its top edge belongs to it: y = 540 on a width of
  // 540 still translates. The last case is higher up than the first but lies inside a square of
  // 1000.
  struct Case {
    float y;
    int width;
    PlayerController::MoveMode mode;
  } cases[] = {{600.0f, 540, PlayerController::MoveMode::ROTATE},
               {540.0f, 540, PlayerController::MoveMode::TRANSLATE},
               {100.0f, 540, PlayerController::MoveMode::TRANSLATE},
               {700.0f, 1000, PlayerController::MoveMode::TRANSLATE}};
  for (const Case& c : cases) EXPECT_EQ(PlayerController::ModeForPress(c.y, c.width), c.mode) << c.y << " on " << c.width;
}

class DragTest : public CleaningTest {
 protected:
  PlayerController* player = nullptr;
  void SetUp() override {
    CleaningTest::SetUp();
    BuildRig();
    player = GameObject::Create("Player")->AddComponent<PlayerController>();
    player->m_dirtyObjectRig = rig;
  }
  // Presses at `from` and moves the pointer by `by` in equal parts. Each position is fed after a
  // Step, so the following Step is the one that sees it, and the last Step handles the final move.
  // No release is sent: the press is still held on return.
  void Drag(Vector2 from, Vector2 by, int frames) {
    Input::FeedPointerPosition(from);
    Step();  // the pointer is there when the press arrives
    TQGameplay::TouchArea::Input.Send(TQGameplay::TouchArea::PressType::DOWN);
    for (int i = 1; i <= frames; ++i) {
      Step();
      Vector2 p = from + by * (static_cast<float>(i) / static_cast<float>(frames));
      Input::FeedPointerPosition(p);
    }
    Step();
  }
};

TEST_F(DragTest, TheBottomSquareMovesTheRigAlongTheFloor) {
  // 5 pixels a frame asks for far more speed than 0.1 a frame of acceleration gives: the
  // velocity ramps 0.1, 0.2, ... 2.0 over the 20 moving frames, along the drag's diagonal.
  player->m_maxNozzleAcceleration = 6.0f;
  Drag({270, 200}, {100, 100}, 20);
  EXPECT_EQ(player->moveMode(), PlayerController::MoveMode::TRANSLATE);
  Vector3 p = rig->transform()->position();
  // The speeds 0.1 to 2.0 add up to 0.1 * 210 = 21; at 1/60 s each that is 0.35 units of travel,
  // or about 0.247 on each axis of the diagonal.
  const float along = 0.1f * 210.0f / 60.0f / std::sqrt(2.0f);
  EXPECT_NEAR(p.x, along, 0.01f);
  EXPECT_NEAR(p.z, along, 0.01f) << "upward pointer motion moves along the depth axis";
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_EQ(dirty->transform()->rotation(), Quaternion::identity());
}

TEST_F(DragTest, AboveTheSquareTurnsTheObject) {
  const Quaternion start = Quaternion::Euler(0, 0, 90);
  dirty->transform()->SetRotation(start);
  Drag({270, 800}, {100, 0}, 20);
  EXPECT_EQ(player->moveMode(), PlayerController::MoveMode::ROTATE);
  EXPECT_EQ(rig->transform()->position(), Vector3::zero());
  // The turn is applied in world space: rightward motion turns about the world's -y, whatever
  // the object's own axes (a turn about its local y would be about the world's -x here).
  Quaternion turn = dirty->transform()->rotation() * start.Inverse();
  // `turn` is the present rotation with the starting one taken out. Leaving the world's up vector
  // in place means that its axis is vertical.
  EXPECT_NEAR(Vector3::Distance(turn * Vector3::up(), Vector3::up()), 0.0f, 1e-4f);
  EXPECT_LT((turn * Vector3::forward()).x, -0.01f) << "forward swings towards -x";
}

TEST_F(DragTest, APausedFrameOrAScreenOfNoWidthMovesNothing) {
  Time::SetTimeScale(0.0f);
  Drag({270, 200}, {100, 100}, 10);
  EXPECT_EQ(rig->transform()->position(), Vector3::zero());
  Time::SetTimeScale(1.0f);
  // Drag leaves the press held, so it is released here and the second drag begins with a press of
  // its own.
  TQGameplay::TouchArea::Input.Send(TQGameplay::TouchArea::PressType::UP);
  Step();
  Screen::SetSize(0, 960);
  Drag({270, 200}, {100, 100}, 10);
  Vector3 p = rig->transform()->position();
  // Dividing the pointer's motion by a width of zero would give infinity or NaN, and a NaN would
  // stay in the position from then on.
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.z));
  EXPECT_EQ(p, Vector3::zero());
}

TEST_F(CleaningTest, TheRigRegistersWithTheSessionWhileItLives) {
  EXPECT_EQ(DirtyObjectRig::Current(), nullptr);
  BuildRig();
  EXPECT_EQ(DirtyObjectRig::Current(), rig);
  EXPECT_EQ(GameManager::Instance()->GetDirtyObjectRig(), rig);
  // The registration ends with the destruction itself, with no frame stepped in between, so
  // `Current` does not return a dead rig.
  DestroyImmediate(rig->gameObject());
  EXPECT_EQ(DirtyObjectRig::Current(), nullptr);
}

TEST_F(CleaningTest, TheNozzleSpotGrowsAndWetsTheRig) {
  BuildRig();
  rig->m_wetnessReductionRate = 1.0f;
  // The nozzle is at the origin and the crate straight above it. Its unit box puts the bottom face
  // at 3 - 0.5 = 2.5, and the blocker at 1.5 lies between the two.
  dirty->transform()->SetPosition({0, 3, 0});
  GameObject* blocker = GameObject::Create("NotTheObject");  // on the default layer, in the way
  blocker->transform()->SetPosition({0, 1.5f, 0});
  blocker->AddComponent<BoxCollider>();
  GameObject* nozzleObject = GameObject::Create("Nozzle");
  auto* nozzle = nozzleObject->AddComponent<Nozzle>();
  nozzle->m_paintSphere = nozzleObject->AddComponent<SpherePainter>();
  // The radius grows from 0.5 to 1.5: after 2.5 s it is halfway, at 1.0, and 50 s shows that it
  // stops at the maximum.
  EXPECT_FLOAT_EQ(nozzle->RadiusAt(0.0f), 0.5f);
  EXPECT_FLOAT_EQ(nozzle->RadiusAt(2.5f), 1.0f);
  EXPECT_FLOAT_EQ(nozzle->RadiusAt(50.0f), 1.5f);
  Step(30);
  EXPECT_TRUE(nozzle->hitting());
  // Thirty frames are half a second; the tolerance allows for about one frame before the first
  // hit.
  EXPECT_NEAR(nozzle->paintTime(), 30.0f / 60.0f, 0.02f);
  EXPECT_NEAR(nozzle->m_paintSphere->radius, nozzle->RadiusAt(nozzle->paintTime()), 1e-5f);
  EXPECT_NEAR(nozzle->lastHitPoint().y, 2.5f, 1e-3f) << "the object's bottom face: other layers are passed through";
  EXPECT_GT(rig->wetness(), 0.9f);

  // A duration of zero must not be divided by, so it has to be handled as a case of its own.
  nozzle->m_radiusGrowthDuration = 0.0f;
  EXPECT_FLOAT_EQ(nozzle->RadiusAt(0.0f), 1.5f) << "no growth time: full size at once";
  // Moved ten units aside, so that nothing on the object's layer is above the nozzle any more.
  dirty->transform()->SetPosition({10, 3, 0});
  float painted = nozzle->paintTime();
  Step(10);
  EXPECT_FALSE(nozzle->hitting());
  EXPECT_FLOAT_EQ(nozzle->paintTime(), painted) << "time counts only while hitting";
}

TEST_F(CleaningTest, TheProjectorHandsItsMatrixAndScaleToTheObject) {
  BuildRig();
  GameObject* projectorObject = GameObject::Create("Projector");
  projectorObject->transform()->SetPosition({1, 2, -3});
  // The turn makes the projector's forward the world's +x, so a matrix that left out the rotation
  // would fail the second point below.
  projectorObject->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto* projector = projectorObject->AddComponent<ProjectTexture>();
  projector->m_scale = 4.0f;
  projector->m_matrixName = "_SplatMatrix";
  projector->m_scaleName = "_SplatScale";
  Step();
  Matrix4x4 m = Wet().properties().GetMatrix("_SplatMatrix");
  // The matrix takes world space into the projector's own space, so the projector's position must
  // land on the origin.
  EXPECT_NEAR(Vector3::Distance(m.MultiplyPoint3x4({1, 2, -3}), Vector3::zero()), 0.0f, 1e-5f);
  // One unit along the projector's forward (+x after the turn) is +z in its space.
  EXPECT_NEAR(Vector3::Distance(m.MultiplyPoint3x4({2, 2, -3}), Vector3::forward()), 0.0f, 1e-5f);
  // The object receives the reciprocal of the scale: 1 / 4 = 0.25.
  EXPECT_FLOAT_EQ(Wet().GetFloat("_SplatScale"), 0.25f);
}

}  // namespace
