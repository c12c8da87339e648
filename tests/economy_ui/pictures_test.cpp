// Headless pictures of the economy's templates: the coin counter and the game's two upgrade
// buttons on a screen, then the offline-earnings pop-up over them, written as PNG files
// below the test build folder (test-tmp/economy-ui-pictures/).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/Tarquel.h"
#include "economy/ui/OfflineEarnings.h"
#include "economy/ui/UpgradeButton.h"
#include "engine/gpu/context.h"
#include "engine/gpu/texture.h"
#include "engine/render/render_system.h"
#include "engine/scene/resources.h"
#include "tests/economy_ui/economy_ui_fixture.h"

using namespace Engine;
using namespace TQGameplay;

namespace {

// The root's anchors span its parent and its sizeDelta is zero, so the screen fills whatever holds
// it. The counter and the button group are nested prefabs, so the pictures show the game's own
// templates.
constexpr const char* GAME_SCREEN = R"({"type": "Prefab", "root": {
  "name": "Screen-Economy",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Screen"}],
  "children": [
    {"prefab": "Prefabs/UI/CoinWidget"},
    {"prefab": "Prefabs/UI/UpgradeButtonGroup"}]}})";

// Adds a headless GPU context to the economy fixture, so templates can be rendered without a
// window. The tests save a picture for people to look at and count pixels in a second capture.
class EconomyPicturesTest : public MillraceTest::EconomyUiFixture {
 protected:
  std::unique_ptr<GpuContext> gpu;
  std::filesystem::path dir;
  void SetUp() override {
    EconomyUiFixture::SetUp();
    gpu = GpuContext::Create({GpuContextKind::Headless});
    // The pixel minimums in the tests belong to this size; a smaller screen would give smaller
    // counts.
    Engine::Screen::SetSize(720, 1280);
    // The folder comes from the environment, with /tmp as the fallback when the variable is unset.
    const char* base = std::getenv("MILLRACE_TEST_TMP");
    dir = std::filesystem::path(base ? base : "/tmp") / "economy-ui-pictures";
  }
  void TearDown() override {
    // The world is emptied while the GPU context still exists, so objects that hold GPU resources
    // can release them. The context goes next and the base fixture last.
    World::Get().Reset();
    gpu.reset();
    EconomyUiFixture::TearDown();
  }
  // Each colour channel may differ by the tolerance and alpha is ignored. For a wanted red of 0x3D
  // (61) and a tolerance of 6, values from 55 to 67 count.
  static int CountNear(const Texture2D& img, Color32 want, int tolerance) {
    int n = 0;
    for (const Color32& p : img.GetPixels32())
      n += std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance;
    return n;
  }
};

TEST_F(EconomyPicturesTest, TheCoinCounterAndUpgradeButtonsThenTheOfflinePopUp) {
  const Color water{0.33f, 0.6f, 0.86f, 1.0f};
  // The definitions are the game's own assets, so the costs relied on below change if those assets
  // do.
  Registry().Register("flow", Resources::Load<UpgradeData>("Upgrades/Upgrade-Flow"), 0);
  Registry().Register("wheel", Resources::Load<UpgradeData>("Upgrades/Upgrade-Wheel"), 0);
  SetBalance(15);  // the wheel (10) is affordable, the flow (20) is not
  TQUserInterface::ScreenManager::Instance()->PushScreen(Template(GAME_SCREEN, "Screen-Economy.json"));
  // Lets the buttons start and their animators settle before states and pixels are read.
  Simulate(0.5);
  auto* screen = TQUserInterface::ScreenManager::Instance()->GetCurrentScreen()->gameObject();
  auto* wheel = Child(screen, "UpgradeButtons/UpgradeButton-Wheel")->GetComponent<UpgradeButton>();
  auto* flow = Child(screen, "UpgradeButtons/UpgradeButton-Flow")->GetComponent<UpgradeButton>();
  EXPECT_EQ(StateOf(wheel->animatorHelper()), UpgradeButton::ANIM_UPGRADEBUTTON_DEFAULT);
  EXPECT_EQ(StateOf(flow->animatorHelper()), UpgradeButton::ANIM_UPGRADEBUTTON_DISABLED);
  EXPECT_TRUE(Child(wheel->gameObject(), "HintArrow")->activeSelf()) << "never bought and affordable";

  ASSERT_TRUE(RenderSystem::Get().SavePNG(dir / "upgrade_buttons.png", Engine::Screen::width(), Engine::Screen::height(), water));
  // Renders the same view again into memory, since the saved file is not read back.
  auto shot = RenderSystem::Get().Capture(Engine::Screen::width(), Engine::Screen::height(), water);
  // The counts are lower bounds on area and not exact sizes, so small layout changes pass while a
  // button in the wrong look fails.
  EXPECT_GT(CountNear(*shot, {0x3D, 0xA3, 0x5D, 255}, 6), 10000) << "the affordable button's green";
  EXPECT_GT(CountNear(*shot, {0x8A, 0x90, 0x99, 255}, 6), 10000) << "the disabled button's grey";
  EXPECT_GT(CountNear(*shot, {0xFF, 0xD5, 0x4A, 255}, 12), 200) << "the yellow coin amount and hint arrow";

  // The clock stands still at one moment, so the stamp 3600 s earlier is exactly 60 minutes away
  // and pays 60 x 25 = 1500. It must be installed before Configure runs the check.
  auto feature = OfflineEarnings::Install([] { return int64_t{1'717'000'000'000}; });
  Tarquel::SetInt(UpgradeManager::TIME_STAMP_KEY, 1'717'000'000 - 3600);
  Registry().RegisterOfflineEarnings("offline", Definition({{"m_value", {{"initialValue", 25}}}}), 0);
  Registry().Configure();
  ASSERT_NE(feature->lastPopUp(), nullptr);
  Simulate(0.6);  // the intro
  ASSERT_TRUE(RenderSystem::Get().SavePNG(dir / "offline_earnings_popup.png", Engine::Screen::width(), Engine::Screen::height(), water));
  auto popup = RenderSystem::Get().Capture(Engine::Screen::width(), Engine::Screen::height(), water);
  EXPECT_GT(CountNear(*popup, {0x2F, 0x6D, 0xB5, 255}, 6), 10000) << "the pop-up's blue header";
  EXPECT_GT(CountNear(*popup, {0x2E, 0x8B, 0x57, 255}, 12), 500) << "the green amount, $1,500";
  EXPECT_TRUE(std::filesystem::exists(dir / "upgrade_buttons.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "offline_earnings_popup.png"));
}

TEST_F(EconomyPicturesTest, AFullBoardShowsTheWheelButtonUnavailableWithItsHint) {
  const Color water{0.33f, 0.6f, 0.86f, 1.0f};
  Registry().Register("flow", Resources::Load<UpgradeData>("Upgrades/Upgrade-Flow"), 0);
  Registry().Register("wheel", Resources::Load<UpgradeData>("Upgrades/Upgrade-Wheel"), 0);
  // The upgrade has to be registered already, because naming an unknown one throws. The returned
  // text is both the refusal and what the button's label shows.
  Registry().SetBlocker("wheel", [] { return std::string("Board full"); });
  // Enough money for both upgrades, so the wheel's unavailable look can only come from the
  // blocker.
  SetBalance(1000);
  TQUserInterface::ScreenManager::Instance()->PushScreen(Template(GAME_SCREEN, "Screen-Economy.json"));
  Simulate(0.5);
  auto* screen = TQUserInterface::ScreenManager::Instance()->GetCurrentScreen()->gameObject();
  auto* wheel = Child(screen, "UpgradeButtons/UpgradeButton-Wheel")->GetComponent<UpgradeButton>();
  EXPECT_EQ(StateOf(wheel->animatorHelper()), UpgradeButton::ANIM_UPGRADEBUTTON_MAXED);
  EXPECT_EQ(Child(wheel->gameObject(), "MaxLabel")->GetComponent<Text>()->text(), "Board full");
  ASSERT_TRUE(RenderSystem::Get().SavePNG(dir / "board_full.png", Engine::Screen::width(), Engine::Screen::height(), water));
  auto shot = RenderSystem::Get().Capture(Engine::Screen::width(), Engine::Screen::height(), water);
  // Both looks must be in the same picture: blocking the wheel leaves the flow button affordable.
  EXPECT_GT(CountNear(*shot, {0xC9, 0x96, 0x2B, 255}, 6), 10000) << "the unavailable button's maxed colour";
  EXPECT_GT(CountNear(*shot, {0x3D, 0xA3, 0x5D, 255}, 6), 10000) << "the affordable flow button beside it";
}

}  // namespace
