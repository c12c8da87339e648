// The game screen as it ships: the real template from the game's own assets, with the game's
// two upgrades, on the board fixture's screen stack.

#include <gtest/gtest.h>

#include <algorithm>

#include "economy/UpgradeManager.h"
#include "economy/ui/EconomyUiTypes.h"
#include "economy/ui/UpgradeButton.h"
#include "economy/ui/UpgradeButtonGroup.h"
#include "engine/object/type_registry.h"
#include "game/board/GameScreenManager.h"
#include "tests/game/board/board_fixture.h"
#include "ui/ScreenManager.h"
#include "engine/base/asset_root.h"

using namespace Engine;
using TQGameplay::UpgradeButton;

namespace {

// Runs the shipped screen on the test board: the base set-up finishes with the test assets, then
// the root is switched and the upgrades are loaded.
class ShippedGameScreenTest : public MillraceTest::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    RegisterEconomyUiTypes(TypeRegistry::Get());
    // Has to come before the two Load calls, which would otherwise look in the test assets.
    SetAssetRoot(Engine::BuiltInAssetRoot());
    auto* upgrades = TQGameplay::UpgradeManager::Instance();
    upgrades->Register("flow", Resources::Load<TQGameplay::UpgradeData>("Upgrades/Upgrade-Flow"), 0);
    upgrades->Register("wheel", Resources::Load<TQGameplay::UpgradeData>("Upgrades/Upgrade-Wheel"), 0);
  }
  // Finds the name of the animation a button is in by looking up the animator's current state hash
  // in the helper. Helper, animator and state may each be missing and are checked in that order.
  static std::string State(UpgradeButton* b) {
    AnimatorHelper* helper = b->animatorHelper();
    if (!helper || !helper->GetAnimator()) return "";
    auto* s = helper->GetAnimStateFromAnimationNameHash(helper->GetAnimator()->GetCurrentAnimatorStateInfo(0).shortNameHash);
    return s ? s->animationName : "";
  }
};

TEST_F(ShippedGameScreenTest, TheUpgradeButtonsShakeInAWave) {
  // Enough money that the price is no obstacle to either upgrade.
  TQGameplay::BaseBank::Instance()->OverrideMoney(1'000'000, "");
  TQUserInterface::Screen* screen = GameScreenManager::ReplaceScreen(ScreenID::GAME_SCREEN, false);
  ASSERT_NE(screen, nullptr);
  std::vector<UpgradeButton*> buttons = screen->GetComponentsInChildren<UpgradeButton>();
  // An ASSERT, because both entries of firstShake are read by index at the end.
  ASSERT_EQ(buttons.size(), 2u);
  for (UpgradeButton* b : buttons) {
    auto* group = b->transform()->parent()->gameObject()->GetComponent<TQGameplay::UpgradeButtonGroup>();
    ASSERT_NE(group, nullptr) << b->gameObject()->name() << " sits in a button group";
  }
  Step();
  const double start = Time::time();

  // A value of -1 means no shake yet, so a later shake does not overwrite the first. A button that
  // stays still keeps -1, which sorts to the front and fails the check.
  std::vector<double> firstShake(buttons.size(), -1.0);
  while (Time::time() - start < 3.2) {
    Step();
    for (size_t i = 0; i < buttons.size(); ++i)
      if (firstShake[i] < 0 && State(buttons[i]) == UpgradeButton::ANIM_UPGRADEBUTTON_SHAKE) firstShake[i] = Time::time() - start;
  }
  // Sorted because the test fixes the two moments, not which button goes first.
  std::sort(firstShake.begin(), firstShake.end());
  // The tolerance of one and a half frames is 0.025 s, far less than the 0.3 s between the two
  // shakes, so a wave without its offset would fail.
  const double frame = 1.0 / 60.0;
  EXPECT_NEAR(firstShake[0], 2.5, 1.5 * frame);
  EXPECT_NEAR(firstShake[1], 2.8, 1.5 * frame);
}

}  // namespace
