/*
 * Builds the scene that the board, drag, screen and GPU tests run in, and offers helpers to spawn
 * wheels, find them and feed the pointer. SetUp works in a fixed order: types are registered, the
 * asset root and the shared configuration are set, then the objects are made, with the GameManager
 * ahead of the board that announces itself to it. Objects that need references are created
 * inactive, filled in, and then activated. Input fed through the helpers takes effect when a test
 * steps the engine. TearDown withdraws the shared configuration and resets physics, since both
 * outlive a single test.
 */
#pragma once
// A small board: a camera at z = -10 looking along +z, eight pillars in a row at z = 0.5
// (pillar i at x = 2i - 7), a bank, and the wheel levels of the test assets.

#include "core/ConfigParams.h"
#include "core/CoreTypes.h"
#include "core/Layers.h"
#include "economy/EconomyTypes.h"
#include "economy/LocalBank.h"
#include "engine/anim_components/animator.h"
#include "engine/object/type_registry.h"
#include "engine/physics_components/physics_components.h"
#include "engine/render/camera.h"
#include "engine/rig/rig.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "ui/UserInterfaceTypes.h"
#include "game/board/BoardTypes.h"
#include "game/board/GameManager.h"
#include "game/board/GridManager.h"
#include "game/board/Mills.h"
#include "game/board/MillsManger.h"
#include "motion/AnimatorHelper.h"
#include "tests/core/core_fixture.h"
#include "engine/base/asset_root.h"

namespace MillraceTest {

// The raw pointers are shortcuts to objects in the engine's world and own nothing; one goes stale
// when a test destroys its object.
class BoardFixture : public CoreFixture {
 protected:
  static constexpr int PILLARS = 8;
  GridManager* grid = nullptr;
  MillsManger* manager = nullptr;
  Engine::Camera* camera = nullptr;
  std::shared_ptr<ConfigParams> config;
  std::vector<Pillar*> pillars;

  void SetUp() override {
    CoreFixture::SetUp();
    // The physics system is a singleton. It is reset here and again in TearDown, so no bodies
    // carry over between tests.
    Engine::PhysicsSystem::Get().Reset();
    // Registrations come before the Load calls at the end of SetUp; keep a new one above them as
    // well.
    auto& r = Engine::TypeRegistry::Get();
    Engine::RegisterEngineObjectTypes(r);
    Engine::RegisterPhysicsTypes(r);
    Engine::RegisterRigTypes(r);
    Engine::RegisterAnimTypes(r);
    TQCore::RegisterCoreTypes(r);
    RegisterEconomyTypes(r);
    RegisterBoardTypes(r);
    r.Component<AnimatorHelper>("AnimatorHelper");
    Engine::SetAssetRoot(BOARD_ASSET_DIR);
    // Pointer positions written as numbers in the tests are pixels of this 540 x 960 portrait
    // screen.
    Engine::Screen::SetSize(540, 960);

    config = std::make_shared<ConfigParams>();
    // Each layer index becomes one bit, so the mask admits these two layers and no other.
    config->boardlayer.value = (1 << Layers::MILLS_INDEX) | (1 << Layers::DEFAULT_INDEX);
    config->hitDistance = 0.3f;
    ConfigParams::SetInstance(config);

    Engine::RegisterUiTypes(r);
    TQUserInterface::RegisterUserInterfaceTypes(r);
    Engine::GameObject* canvas = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::GameObject* gm = Engine::GameObject::Create("GameManager");
    // Inactive until m_canvas is set, so the component does not go live without its canvas.
    gm->SetActive(false);
    gm->AddComponent<GameManager>()->m_canvas = Engine::Ref<Engine::Canvas>(canvas->GetComponent<Engine::Canvas>());
    gm->SetActive(true);

    Engine::GameObject* camObj = Engine::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    camera = camObj->AddComponent<Engine::Camera>();

    Engine::GameObject::Create("Bank")->AddComponent<TQGameplay::LocalBank>();

    Engine::GameObject* board = Engine::GameObject::Create("Board");
    // Activating a GridManager announces it to the GameManager, so the pillar list is filled
    // first. A pillar added after activation would be missing at that moment.
    board->SetActive(false);
    grid = board->AddComponent<GridManager>();
    for (int i = 0; i < PILLARS; ++i) {
      Engine::GameObject* p = Engine::GameObject::Create("Pillar" + std::to_string(i), board->transform());
      p->transform()->SetPosition({2.0f * static_cast<float>(i) - 7.0f, 0.0f, 0.5f});
      // Pillars stand 2 apart and their colliders are 1.5 wide, which leaves a gap of 0.5 between
      // neighbours that belongs to neither.
      p->AddComponent<Engine::BoxCollider>()->size = {1.5f, 1.5f, 0.2f};
      auto* pillar = p->AddComponent<Pillar>();
      // The id, the position in m_allPillars and the position in pillars are the same number, so a
      // test can use one index for all three.
      pillar->SetPillerId(i);
      grid->m_allPillars.emplace_back(pillar);
      pillars.push_back(pillar);
    }
    board->SetActive(true);

    Engine::GameObject* m = Engine::GameObject::Create("MillsManger");
    m->SetActive(false);
    manager = m->AddComponent<MillsManger>();
    manager->m_mills = Engine::Resources::Load<WaterMillData>("Mills/WaterMillData");
    manager->m_wedges = Engine::Resources::Load<Engine::Prefab>("Prefabs/Wedge");
    m->SetActive(true);
  }
  void TearDown() override {
    // The static instance would otherwise keep this test's settings for the next one.
    ConfigParams::SetInstance(nullptr);
    CoreFixture::TearDown();
    Engine::PhysicsSystem::Get().Reset();
  }

  // The level must exist in the loaded data, as the index is not checked here. The tests use
  // levels 0 to 2.
  std::shared_ptr<MillsData> Level(int l) { return manager->m_mills->mills[static_cast<size_t>(l)]; }
  // Goes straight to the manager, past the purchase event, so the configured pillar and level
  // lists play no part.
  Mills* Spawn(int pillar, int level) {
    return static_cast<Mills*>(manager->SpawnMills(pillars[static_cast<size_t>(pillar)], Level(level)->mills, Level(level), level, false));
  }
  // Searches the wheels by the pillar they refer to, not by position: a wheel being carried is
  // still found under the pillar it was taken from. Gives null when no wheel refers to the pillar.
  Mills* WheelOn(int pillar) {
    for (Mills* m : Engine::World::Get().FindObjectsOfType<Mills>())
      if (m->GetPillar() == pillars[static_cast<size_t>(pillar)]) return m;
    return nullptr;
  }
  std::vector<Mills*> Wheels() { return Engine::World::Get().FindObjectsOfType<Mills>(); }
  Engine::Vector2 ScreenOf(Engine::Vector3 world) {
    Engine::Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Sets position and button together but runs no frame; the game sees the change at the next
  // Step.
  void Pointer(Engine::Vector2 at, int button, bool down) {
    Engine::Input::FeedPointerPosition(at);
    Engine::Input::FeedMouseButton(button, down);
  }
  // Leaves the buttons as they are, so a held button stays held and the move continues a drag.
  void Move(Engine::Vector2 at) { Engine::Input::FeedPointerPosition(at); }
};

}  // namespace MillraceTest
