// The upgrade buttons, pressed with the pointer: labels, affordability, purchase, the level cap,
// the hint arrow, sibling order and the shake wave of their group.

#include <gtest/gtest.h>

#include "core/Tarquel.h"
#include "economy/ui/UpgradeButton.h"
#include "economy/ui/UpgradeButtonGroup.h"
#include "engine/base/random.h"
#include "tests/economy/economy_fixture.h"
#include "tests/economy_ui/economy_ui_fixture.h"

using namespace TQGameplay;
using Engine::Json;

namespace {

// These names are compared with the std::string that State returns, so the tests match text and
// not pointers.
constexpr const char* DEFAULT = UpgradeButton::ANIM_UPGRADEBUTTON_DEFAULT;
constexpr const char* DISABLED = UpgradeButton::ANIM_UPGRADEBUTTON_DISABLED;
constexpr const char* MAXED = UpgradeButton::ANIM_UPGRADEBUTTON_MAXED;
constexpr const char* SHAKE = UpgradeButton::ANIM_UPGRADEBUTTON_SHAKE;
constexpr const char* PRESSED = UpgradeButton::ANIM_UPGRADEBUTTON_PRESSED;

// Builds upgrades from JSON fields and buttons from the game's template, then reads back what a
// player would see: labels, the arrow, the animator state and whether a press is accepted.
class UpgradeButtonTest : public MillraceTest::EconomyUiFixture {
 protected:
  /// "wheel": costs 50, 75, 100, ...; values 1, 2, 3, ...
  void RegisterWheel(Json extra = Json::object()) {
    // The cost at a level is 50 + 25 x level and the value is 1 + level, so level 1 costs 75 and
    // shows 2. The hint threshold of -1 turns the repeat hint off.
    Json fields = {{"m_name", "Wheel"},
                   {"m_cost", {{"initialValue", 50}, {"increaseValue", 25}, {"attemptsWhilstAvailableBeforeUpgradeHint", -1}}},
                   {"m_value", {{"initialValue", 1}, {"increaseValue", 1}}},
                   {"m_valueFormat", "{0} wheels"}};
    // A merge patch goes into nested objects key by key, so an extra that sets one key of m_cost
    // keeps the 50 and 25 from above.
    fields.merge_patch(extra);
    Registry().Register("wheel", Definition(fields), 0);
  }

  /// An instance of the game's button template for `upgrade`, placed at `y` on the canvas.
  UpgradeButton* MakeButton(const std::string& upgrade, float y = 0.0f, Json overrides = Json::object(), Engine::Transform* parent = nullptr) {
    // Written after the caller's overrides arrive, so the upgrade argument wins over an
    // m_upgradeType among them.
    overrides["m_upgradeType"] = upgrade;
    // Buttons are 250 high, so two on the canvas need y values at least that far apart if they are
    // not to overlap.
    Json doc = {{"type", "Prefab"},
                {"root",
                 {{"prefab", "Prefabs/UI/UpgradeButton"},
                  {"name", "Button-" + upgrade},
                  {"transform", {{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {480, 250}}}},
                  {"overrides", {{"UpgradeButton", overrides}}}}}};
    // With no parent given the button goes under the safe-area canvas. Its labels and state are
    // only set once it starts, so tests step a frame before reading them.
    return Build(doc.dump(), parent ? parent : safeCanvas->transform())->GetComponent<UpgradeButton>();
  }
  static std::string TextOf(UpgradeButton* b, const std::string& path) {
    return Child(b->gameObject(), path)->GetComponent<Engine::Text>()->text();
  }
  static bool ArrowShown(UpgradeButton* b) { return Child(b->gameObject(), "HintArrow")->activeSelf(); }
  static std::string State(UpgradeButton* b) { return StateOf(b->animatorHelper()); }
  // Looks at the interactable flag alone. Tests can force that flag and call OnPressed to get past
  // it.
  static bool Clickable(UpgradeButton* b) { return b->clickable()->IsInteractable(); }
};

TEST_F(UpgradeButtonTest, ShowsTheUpgradeAndFollowsTheBalance) {
  RegisterWheel();
  SetBalance(20);
  UpgradeButton* b = MakeButton("wheel");
  Step();
  EXPECT_EQ(TextOf(b, "Name"), "Wheel");
  EXPECT_EQ(TextOf(b, "Cost/Amount"), "$50");
  EXPECT_EQ(TextOf(b, "Value"), "1 wheels");
  EXPECT_EQ(TextOf(b, "Level"), "Level 1") << "level 0 reads Level 1";
  EXPECT_EQ(b->upgradeCost(), 50);
  EXPECT_FALSE(Clickable(b));
  EXPECT_EQ(State(b), DISABLED);

  // Brings the balance to exactly 50, the cost, which counts as affordable. The check comes
  // without a step, so the refresh happens inside the bank's call.
  bank->AddMoney(30, "none", "none", "");
  EXPECT_TRUE(Clickable(b)) << "the bank's notification refreshes the button";
  EXPECT_EQ(State(b), DEFAULT);
  bank->AddMoney(5, "none", "none", "gems");
  EXPECT_TRUE(Clickable(b)) << "any notification refreshes; the cost's currency decides";

  // One short of the cost, 49 against 50, is enough to disable the button again.
  bank->Purchase(1, "", "");
  EXPECT_FALSE(Clickable(b));
  EXPECT_EQ(State(b), DISABLED);
}

TEST_F(UpgradeButtonTest, APressBuysOnceThenPlaysThePressedLookAndRefreshes) {
  RegisterWheel();
  SetBalance(200);
  // Created before the press, so that it is there to record the upgrade's announcement.
  MillraceTest::UpgradeRecorder upgrades;
  UpgradeButton* b = MakeButton("wheel");
  Step();
  // The default of -1 tells a counter that was never saved from one saved as 0.
  EXPECT_EQ(Tarquel::GetInt(UpgradeButton::AFFORD_COST_KEY, -1, "wheel"), 1) << "the first start counted an affordable cost";
  // Drops anything requested during start-up, so the single request expected below belongs to the
  // press.
  audio.requests.clear();

  Click(b->gameObject());
  // 200 - 50 = 150. The level moves to 1, so the next cost is 75.
  EXPECT_EQ(bank->Money(""), 150);
  EXPECT_EQ(Registry().GetLevel("wheel"), 1);
  EXPECT_EQ(upgrades.names, std::vector<std::string>{"wheel"});
  ASSERT_EQ(audio.requests.size(), 1u);
  EXPECT_EQ(audio.requests[0].what, "oneshot");
  EXPECT_EQ(audio.requests[0].clip, "UpgradeButton");
  EXPECT_EQ(audio.requests[0].channel, 2);
  EXPECT_FLOAT_EQ(audio.requests[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(audio.requests[0].pitch, 1.0f);
  // The purchase sets both counters to 0. The balance still covers the next cost, yet the refresh
  // after buying does not count it; only a start does.
  EXPECT_EQ(Tarquel::GetInt(UpgradeButton::AFFORD_COST_KEY, -1, "wheel"), 0);
  EXPECT_EQ(Tarquel::GetInt(UpgradeButton::UNAFFORD_COST_KEY, -1, "wheel"), 0);
  EXPECT_TRUE(Tarquel::GetBool(UpgradeButton::PURCHASED_KEY, false, "wheel"));
  EXPECT_EQ(TextOf(b, "Cost/Amount"), "$75");
  EXPECT_EQ(TextOf(b, "Level"), "Level 2");
  EXPECT_EQ(TextOf(b, "Value"), "2 wheels");
  EXPECT_EQ(State(b), DEFAULT) << "150 still covers 75";

  Step();
  EXPECT_EQ(State(b), PRESSED) << "one frame after the press";
  Simulate(0.5);
  EXPECT_EQ(State(b), DEFAULT) << "refreshed when the pressed look finished";

  // The first of these presses pays 75 and leaves 75. The next cost is 100, so the button is
  // already disabled when the second one lands, in the same frame.
  Click(b->gameObject());
  Click(b->gameObject());
  EXPECT_EQ(bank->Money(""), 150 - 75) << "the second press found 75 < 100 and was not clickable";
  EXPECT_EQ(Registry().GetLevel("wheel"), 2);
  EXPECT_FALSE(Clickable(b));
  Simulate(0.5);
  EXPECT_EQ(State(b), DISABLED);
}

TEST_F(UpgradeButtonTest, ThePressEffectIsAChildForOneSecond) {
  RegisterWheel();
  SetBalance(200);
  UpgradeButton* b = MakeButton("wheel");
  Step();
  Click(b->gameObject());
  // The effect hangs under the button as soon as the press is handled, before another frame runs.
  Engine::GameObject* vfx = Child(b->gameObject(), "UpgradePressVFX");
  ASSERT_NE(vfx, nullptr);
  EXPECT_TRUE(vfx->activeInHierarchy());
  Engine::Ref<Engine::GameObject> ref(vfx);
  // 0.9 s and then 0.2 s more place the two checks on either side of the effect's one-second life.
  Simulate(0.9);
  EXPECT_TRUE(ref);
  Simulate(0.2);
  EXPECT_FALSE(ref) << "destroyed after VFX_PRESS_SPAWN_TIME";
}

TEST_F(UpgradeButtonTest, AtTheCapTheButtonIsMaxedAndNothingIsPaid) {
  // Only the cap is added, so the costs stay 50 and 75 and the two purchases total 125.
  RegisterWheel({{"m_levelCap", {{"isCapped", true}, {"maxLevel", 2}}}});
  SetBalance(1000);
  UpgradeButton* b = MakeButton("wheel");
  Step();
  Click(b->gameObject());
  Step();
  EXPECT_EQ(State(b), PRESSED);
  // Pressed while the first press is still playing its look, which shows that the animation does
  // not hold back a second purchase.
  Click(b->gameObject());
  EXPECT_EQ(Registry().GetLevel("wheel"), 2);
  EXPECT_EQ(bank->Money(""), 1000 - 50 - 75);
  // Reaching the cap outranks the balance: 875 would cover the next cost, but the button is maxed
  // and not clickable.
  EXPECT_TRUE(b->IsAtLevelCap());
  EXPECT_EQ(State(b), MAXED) << "the purchase that reached the cap";
  EXPECT_FALSE(Clickable(b));
  Simulate(0.5);
  EXPECT_EQ(State(b), MAXED) << "the pressed look's refresh keeps it maxed";

  Click(b->gameObject());
  EXPECT_EQ(bank->Money(""), 875) << "a press is impossible";
  // Forces the flag on and calls the handler directly, so the purchase step has to refuse by its
  // own check. Afterwards the flag is off again.
  b->clickable()->SetInteractable(true);
  b->OnPressed();
  EXPECT_EQ(bank->Money(""), 875) << "and the purchase step refuses without payment";
  EXPECT_EQ(Registry().GetLevel("wheel"), 2);
  EXPECT_FALSE(Clickable(b));

  // A button made at the cap starts maxed.
  UpgradeButton* later = MakeButton("wheel", 300);
  // The new button reads the level the registry already holds, so its first frame is enough to
  // show it maxed.
  Step();
  EXPECT_EQ(State(later), MAXED);
  EXPECT_FALSE(Clickable(later));
}

TEST_F(UpgradeButtonTest, ABlockedUpgradeLooksMaxedWithTheHintAndIsRefusedWithoutPayment) {
  RegisterWheel();
  SetBalance(1000);
  std::string reason = "Board full";
  // The blocker reads the string by reference each time it is asked, so editing the string changes
  // the answer without setting it again. An empty string means not blocked. The string must
  // outlive the blocker.
  Registry().SetBlocker("wheel", [&reason] { return reason; });
  UpgradeButton* b = MakeButton("wheel");
  Step();
  // The balance of 1000 covers the cost and the level is 0, so the maxed look here comes from the
  // blocker alone.
  EXPECT_EQ(State(b), MAXED);
  EXPECT_EQ(TextOf(b, "MaxLabel"), "Board full");
  EXPECT_FALSE(Clickable(b));
  EXPECT_FALSE(ArrowShown(b)) << "no hint to buy what cannot be had";

  // Gets past the disabled flag to show that the refusal is also made in the purchase step, before
  // any money moves.
  b->clickable()->SetInteractable(true);
  b->OnPressed();
  EXPECT_EQ(bank->Money(""), 1000) << "nothing is paid";
  EXPECT_EQ(Registry().GetLevel("wheel"), 0) << "and the level stays";
  Simulate(0.5);
  EXPECT_EQ(State(b), MAXED) << "the pressed look's refresh keeps it unavailable";

  // The blocker lifts; the announcement brings the button back.
  reason.clear();
  EXPECT_EQ(State(b), MAXED) << "nothing announced yet";
  // A button asks the blocker again only when told to, and it ignores announcements for other
  // upgrades. Code that changes a blocker's answer therefore has to announce that upgrade by name.
  UpgradeManager::NotifyAvailabilityChanged("flow");
  EXPECT_EQ(State(b), MAXED) << "another upgrade's announcement";
  UpgradeManager::NotifyAvailabilityChanged("wheel");
  EXPECT_EQ(State(b), DEFAULT);
  EXPECT_TRUE(Clickable(b));
  Click(b->gameObject());
  EXPECT_EQ(bank->Money(""), 950);
  EXPECT_EQ(Registry().GetLevel("wheel"), 1);

  // Blocked by the purchase itself: the button turns unavailable at once.
  reason = "Board full";
  // Setting a blocker refreshes the button by itself, so no separate announcement or frame is
  // needed before the checks.
  Registry().SetBlocker("wheel", [&reason] { return reason; });
  EXPECT_EQ(State(b), MAXED);
  EXPECT_EQ(TextOf(b, "MaxLabel"), "Board full");

  // Without a blocker it is an ordinary button again.
  Registry().SetBlocker("wheel", {});
  // An empty function removes the blocker, and that too takes effect at once.
  EXPECT_EQ(State(b), DEFAULT);
  EXPECT_THROW(Registry().SetBlocker("nope", [] { return std::string(); }), std::out_of_range);
}

TEST_F(UpgradeButtonTest, ARefusedPurchaseDisablesTheButtonUntilTheNextNotification) {
  RegisterWheel();
  // One short of the cost of 50, so the purchase is refused for lack of money and not by a cap or
  // blocker.
  SetBalance(49);
  UpgradeButton* b = MakeButton("wheel");
  Step();
  // The button is already disabled at this balance. Turning the flag on by hand lets the refused
  // purchase show that it switches it off again.
  b->clickable()->SetInteractable(true);
  b->OnPressed();
  EXPECT_EQ(bank->Money(""), 49);
  EXPECT_EQ(Registry().GetLevel("wheel"), 0);
  EXPECT_FALSE(Clickable(b));
  // The credit makes the balance exactly 50, and its notification re-enables the button.
  bank->AddMoney(1, "none", "none", "");
  EXPECT_TRUE(Clickable(b));
}

// The arrow needs an affordable cost and a level below the cap. Then it shows either because the
// upgrade was never bought, or because the saved counter has reached a threshold that is not
// switched off.
TEST_F(UpgradeButtonTest, TheHintArrowRules) {
  struct Case {
    const char* what;
    int threshold;  // attemptsWhilstAvailableBeforeUpgradeHint
    bool purchased;
    int affordCounter;  // before the button starts (its start adds 1)
    int64_t balance;
    int level;
    bool arrow;
  };
  // With a threshold of 3, a saved counter of 1 becomes 2 at the start and stays silent, while 2
  // becomes 3 and shows the arrow. A balance of 49 misses the cost by one. In the last row level 2
  // equals the cap, so 5000 does not help.
  const Case cases[] = {
      {"never bought, affordable", -1, false, 0, 50, 0, true},
      {"never bought, not affordable", -1, false, 0, 49, 0, false},
      {"bought, rule off", -1, true, 99, 500, 0, false},
      {"bought, counter below the threshold", 3, true, 1, 500, 0, false},
      {"bought, counter reaches the threshold", 3, true, 2, 500, 0, true},
      {"bought, counter reached, not affordable", 3, true, 5, 49, 0, false},
      {"threshold 0 shows at once", 0, true, 0, 50, 0, true},
      {"at the cap", -1, false, 0, 5000, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh registry and button, so the world and the singletons are dropped in
    // the middle of the test. This also destroys the canvas and bank that the fixture made.
    Engine::World::Get().Reset();
    TQCore::Utils::SingletonRegistry::ResetAll();
    Ostrum::Core()->SetCanvas(nullptr);
    // The fixture's pointers must be set again, because MakeButton uses safeCanvas and SetBalance
    // uses bank, and the old objects went with the world.
    rootCanvas = Build(MillraceTest::ROOT_CANVAS_TEMPLATE, nullptr);
    safeCanvas = Child(rootCanvas, "SafeArea")->GetComponent<Engine::Canvas>();
    bank = Engine::GameObject::Create("Bank")->AddComponent<LocalBank>();
    // The saved level, purchase flag and counter go in before the upgrade is registered and the
    // button starts, so both come up as if from an earlier session.
    Tarquel::SetInt("upgrade_manager_upgrade", c.level, "wheel");
    Tarquel::SetBool(UpgradeButton::PURCHASED_KEY, c.purchased, "wheel");
    Tarquel::SetInt(UpgradeButton::AFFORD_COST_KEY, c.affordCounter, "wheel");
    // Changes the threshold only; the merge keeps the starting cost of 50 that the balances are
    // chosen around.
    RegisterWheel({{"m_cost", {{"attemptsWhilstAvailableBeforeUpgradeHint", c.threshold}}},
                   {"m_levelCap", {{"isCapped", true}, {"maxLevel", 2}}}});
    SetBalance(c.balance);
    UpgradeButton* b = MakeButton("wheel");
    Step();
    EXPECT_EQ(ArrowShown(b), c.arrow);
    // One upgrade is registered, so all hints being active comes down to this button's own hint.
    EXPECT_EQ(Registry().AreAllHintsActive(), c.arrow) << "the registry hears the hint";
  }
}

TEST_F(UpgradeButtonTest, WithTheRepeatRuleOffTheArrowGoesForGoodAfterTheFirstPurchase) {
  RegisterWheel();
  SetBalance(40);
  UpgradeButton* b = MakeButton("wheel");
  Step();
  EXPECT_FALSE(ArrowShown(b));
  // Raises the balance from 40 to 500. After the purchase 450 remains, which still covers the next
  // cost of 75, so the arrow goes because of the purchase and not for lack of money.
  bank->AddMoney(460, "none", "none", "");
  EXPECT_TRUE(ArrowShown(b)) << "affordable and never bought";
  Click(b->gameObject());
  EXPECT_FALSE(ArrowShown(b)) << "still affordable, but bought";
  // A new button for the same upgrade stands in for a later session, and has only the saved flag
  // to go by.
  Engine::DestroyImmediate(b->gameObject());
  b = MakeButton("wheel");
  Step();
  EXPECT_FALSE(ArrowShown(b)) << "the purchase is saved";
}

TEST_F(UpgradeButtonTest, EachStartWhileAffordableCountsTowardsTheRepeatHint) {
  // Marked as bought beforehand, because otherwise the never-bought rule would show the arrow from
  // the first round on.
  Tarquel::SetBool(UpgradeButton::PURCHASED_KEY, true, "wheel");
  RegisterWheel({{"m_cost", {{"attemptsWhilstAvailableBeforeUpgradeHint", 2}}}});
  SetBalance(500);
  std::vector<bool> arrows;
  // Each round makes and starts a new button, which adds 1 to the saved counter. It runs 1, 2, 3
  // against a threshold of 2, so the arrow is missing only in the first round.
  for (int session = 0; session < 3; ++session) {
    UpgradeButton* b = MakeButton("wheel");
    Step();
    arrows.push_back(ArrowShown(b));
    // Destroyed inside the loop so that one button is alive at a time and each round adds a single
    // count.
    Engine::DestroyImmediate(b->gameObject());
  }
  EXPECT_EQ(arrows, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Tarquel::GetInt(UpgradeButton::AFFORD_COST_KEY, 0, "wheel"), 3);
}

TEST_F(UpgradeButtonTest, TheBlockerShowsWhenEveryHintIsActiveAndTheUpgradeForcesIt) {
  // The blocker follows the registry at each forcing button's refresh; the buttons refresh in
  // the order they subscribed, so the last one to refresh decides.
  RegisterWheel({{"m_cost", {{"forceUpgradeOnHint", true}}}});
  // Costs 80 against the wheel's 50, so a balance between the two lights one hint but not the
  // other.
  Registry().Register(
      "flow", Definition({{"m_cost", {{"initialValue", 80}, {"attemptsWhilstAvailableBeforeUpgradeHint", -1}, {"forceUpgradeOnHint", true}}}}), 0);
  // 60 covers the wheel but not the flow, so one of the two hints is still off when the buttons
  // start.
  SetBalance(60);
  // Plain buttons: a reference to the blocker must live in the blocker's file.
  Engine::GameObject* screen = Build(R"({"type": "Prefab", "root": {"name": "Screen",
      "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "children": [
        {"name": "Blocker", "id": "blocker", "active": false,
         "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "color": [0, 0, 0, 0.3]}]},
        {"name": "Wheel", "transform": {"type": "RectTransform"},
         "components": [{"type": "Button"}, {"type": "UpgradeButton", "m_upgradeType": "wheel", "m_costText": {"ref": "cost"},
                         "m_FTUEUpgradeArrow": {"ref": "arrow1"}, "m_uiBlocker": {"ref": "blocker"}}],
         "children": [{"name": "Cost", "id": "cost", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                      {"name": "Arrow", "id": "arrow1", "transform": {"type": "RectTransform"}}]},
        {"name": "Flow", "transform": {"type": "RectTransform"},
         "components": [{"type": "Button"}, {"type": "UpgradeButton", "m_upgradeType": "flow",
                         "m_FTUEUpgradeArrow": {"ref": "arrow2"}, "m_uiBlocker": {"ref": "blocker"}}],
         "children": [{"name": "Arrow", "id": "arrow2", "transform": {"type": "RectTransform"}}]}]}})",
                                     safeCanvas->transform());
  ASSERT_NE(screen, nullptr);
  Engine::GameObject* blocker = Child(screen, "Blocker");
  Step();
  EXPECT_FALSE(blocker->activeSelf()) << "only the wheel's hint is on";
  // 80 now covers both costs, which makes every registered hint active.
  bank->AddMoney(20, "none", "none", "");
  EXPECT_TRUE(blocker->activeSelf()) << "both hints on";
  // Leaves 10, which covers neither cost, so both hints go off and the blocker is hidden with
  // them.
  bank->Purchase(70, "", "");
  EXPECT_FALSE(blocker->activeSelf());
}

TEST_F(UpgradeButtonTest, ButtonsTakeTheirUpgradesOrderAmongTheirSiblings) {
  // The orders run against the order of creation: the wheel is made first but wants place 1, and
  // the flow is made second but wants place 0.
  RegisterWheel({{"m_order", 1}});
  Registry().Register("flow", Definition({{"m_order", 0}}), 0);
  Registry().Register("boost", Definition({{"m_order", -1}}), 0);
  Engine::GameObject* row = Build(R"({"type": "Prefab", "root": {"name": "Row", "transform": {"type": "RectTransform"}}})",
                                  safeCanvas->transform());
  UpgradeButton* wheel = MakeButton("wheel", 0, Json::object(), row->transform());
  UpgradeButton* flow = MakeButton("flow", 0, Json::object(), row->transform());
  UpgradeButton* boost = MakeButton("boost", 0, Json::object(), row->transform());
  // Before the first frame the buttons still stand as they were created; the reordering happens
  // when they start.
  EXPECT_EQ(boost->transform()->GetSiblingIndex(), 2);
  Step();
  EXPECT_EQ(flow->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(wheel->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(boost->transform()->GetSiblingIndex(), 2) << "a negative order leaves it where it is";
}

TEST_F(UpgradeButtonTest, AButtonForAnUnknownUpgradeDoesNothing) {
  SetBalance(500);
  // No upgrade has been registered under this name, so the button has neither a cost nor a level
  // to work with.
  UpgradeButton* b = MakeButton("nothing");
  Step();
  EXPECT_EQ(TextOf(b, "Cost/Amount"), "$0") << "the template's text stays";
  bank->AddMoney(1, "none", "none", "");
  Click(b->gameObject());
  // 500 plus the credited 1; the refresh and the press in between take nothing.
  EXPECT_EQ(bank->Money(""), 501);
  EXPECT_FALSE(b->IsAtLevelCap());
  EXPECT_FALSE(b->RandomVideoRewardChance());
}

TEST_F(UpgradeButtonTest, RandomVideoRewardChanceDrawsBelowThePercentage) {
  // Each chance gets an upgrade name of its own, so the definitions do not collide in the
  // registry.
  for (int chance : {0, 30, 100}) {
    SCOPED_TRACE(chance);
    const std::string name = "free" + std::to_string(chance);
    Registry().Register(name, Definition({{"m_cost", {{"freeUpgradeAfterUpgradingChance", chance}}}}), 0);
    UpgradeButton* b = MakeButton(name);
    // A fixed seed gives the same draws on every run, so the count for 30 percent cannot vary from
    // run to run.
    Engine::Random::InitState(7);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) hits += b->RandomVideoRewardChance() ? 1 : 0;
    // The ends must be exact: 0 never hits and 100 hits every time. In between, 30 percent of 1000
    // draws should be near 300, and the margin of 60 is about four standard deviations.
    if (chance == 0) EXPECT_EQ(hits, 0);
    else if (chance == 100) EXPECT_EQ(hits, 1000);
    else EXPECT_NEAR(hits, 300, 60);
  }
}

// Adds a watcher for the group's wave: it steps the game frame by frame and records when each
// button's animator enters the shake.
class UpgradeButtonGroupTest : public UpgradeButtonTest {
 protected:
  struct Shakes {
    std::vector<std::vector<double>> times;  // per button, seconds after the group started
  };
  /// Runs `seconds` and notes when each button enters its shake.
  Shakes Watch(const std::vector<UpgradeButton*>& buttons, double start, double seconds) {
    Shakes s;
    s.times.resize(buttons.size());
    std::vector<std::string> last;
    // The states are read before the first step, so a shake already running when watching begins
    // is not counted as a new one.
    for (UpgradeButton* b : buttons) last.push_back(State(b));
    const double end = Engine::Time::time() + seconds;
    while (Engine::Time::time() < end) {
      Step();
      for (size_t i = 0; i < buttons.size(); ++i) {
        std::string now = State(buttons[i]);
        // Only the change into the shake is noted, so one that lasts many frames gives a single
        // entry. Times are relative to the given start and not to the beginning of this call, so a
        // second watch can share the same origin.
        if (now == SHAKE && last[i] != SHAKE) s.times[i].push_back(Engine::Time::time() - start);
        last[i] = now;
      }
    }
    return s;
  }
};

TEST_F(UpgradeButtonGroupTest, ThreeButtonsShakeInAWaveOnlyWhenAffordable) {
  RegisterWheel();
  // With a balance of 100 the wheel (50) and the flow (10) are affordable and the boost (10000) is
  // not, so two of the three should shake.
  Registry().Register("flow", Definition({{"m_cost", {{"initialValue", 10}}}}), 0);
  Registry().Register("boost", Definition({{"m_cost", {{"initialValue", 10000}}}}), 0);
  SetBalance(100);
  Engine::GameObject* group = Build(R"({"type": "Prefab", "root": {"name": "Group", "transform": {"type": "RectTransform"},
      "components": [{"type": "UpgradeButtonGroup"}],
      "children": [
        {"prefab": "Prefabs/UI/UpgradeButton", "name": "A", "overrides": {"UpgradeButton": {"m_upgradeType": "wheel"}}},
        {"prefab": "Prefabs/UI/UpgradeButton", "name": "B", "overrides": {"UpgradeButton": {"m_upgradeType": "flow"}}},
        {"prefab": "Prefabs/UI/UpgradeButton", "name": "C", "overrides": {"UpgradeButton": {"m_upgradeType": "boost"}}}]}})",
                                    safeCanvas->transform());
  std::vector<UpgradeButton*> buttons;
  for (const char* n : {"A", "B", "C"}) buttons.push_back(Child(group, n)->GetComponent<UpgradeButton>());
  // The group's component is given no fields in the template above, so these are its own defaults.
  EXPECT_FLOAT_EQ(group->GetComponent<UpgradeButtonGroup>()->waveButtonDelay(), 0.3f);
  EXPECT_FLOAT_EQ(group->GetComponent<UpgradeButtonGroup>()->waveDelay(), 2.5f);
  Step();
  // Taken right after the first step, since the wave's delays count from the frame in which the
  // group starts.
  const double start = Engine::Time::time();  // the frame the group started in

  // Long enough for two waves. They begin at 2.5 s and 5.0 s, and the second button follows 0.3 s
  // behind, at 2.8 s and 5.3 s.
  Shakes s = Watch(buttons, start, 5.5);
  // A shake can only be noticed on a frame boundary, so the times are allowed to be off by one and
  // a half frames.
  const double frame = 1.0 / fps;
  ASSERT_EQ(s.times[0].size(), 2u);
  EXPECT_NEAR(s.times[0][0], 2.5, 1.5 * frame);
  EXPECT_NEAR(s.times[0][1], 5.0, 1.5 * frame);
  ASSERT_EQ(s.times[1].size(), 2u);
  EXPECT_NEAR(s.times[1][0], 2.8, 1.5 * frame);
  EXPECT_NEAR(s.times[1][1], 5.3, 1.5 * frame);
  EXPECT_TRUE(s.times[2].empty()) << "the third cannot afford its cost";
  // The buttons carry indices 0, 1 and 2 in sibling order, including the one that cannot afford
  // its upgrade and never shakes.
  for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->index(), static_cast<int>(i));
  EXPECT_EQ(State(buttons[0]), DEFAULT) << "each shake ends in the default look";

  // Switched off and on within the same frame. The button is active again while watching, so its
  // missing shakes show that reactivating does not restart its wave.
  buttons[0]->gameObject()->SetActive(false);
  buttons[0]->gameObject()->SetActive(true);
  s = Watch(buttons, start, 5.0);
  EXPECT_TRUE(s.times[0].empty()) << "deactivating the button ended its wave";
  // The others go on unaffected: this watch covers roughly 5.5 s to 10.5 s, in which the second
  // button shakes at about 7.8 s and 10.3 s.
  EXPECT_EQ(s.times[1].size(), 2u);
}

}  // namespace
