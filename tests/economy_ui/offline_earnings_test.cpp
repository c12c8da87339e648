// Offline earnings: the amounts, the pop-up's collect pressed with the pointer, and the
// registry's bookkeeping of the time away on a clock the test sets.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/Tarquel.h"
#include "economy/ui/OfflineEarnings.h"
#include "economy/ui/OfflineEarningsPopUp.h"
#include "tests/economy_ui/economy_ui_fixture.h"

using namespace TQGameplay;
using Engine::Json;
using ButtonType = VideoEarningsButtons::ButtonTypePressed;

namespace {

// Saved integer holding a moment in whole seconds. Tests seed it with T0 minus the time away, and
// read it back to see whether a step rewrote it or left it alone.
constexpr const char* STAMP = "while_away_time_stamp";
// A moment in 2024, in whole seconds since 1970.
constexpr int64_t T0 = 1'717'000'000;

// Runs the feature on a clock the test moves, so time away comes about in two ways: by seeding the
// stamp in the past or by advancing nowSeconds between a pause and a resume.
class OfflineEarningsTest : public MillraceTest::EconomyUiFixture {
 protected:
  // The installed clock reads this at every call, so a change takes effect at once. It is 64 bits
  // wide, which lets a test push it past the 32-bit range of the stamp.
  int64_t nowSeconds = T0;
  std::shared_ptr<OfflineEarnings> feature;

  // The base set-up goes first because it registers the economy types and clears the showing flag.
  // The clock captures the fixture itself, so tests move time without installing the feature
  // again.
  void SetUp() override {
    EconomyUiFixture::SetUp();
    // Half a second into the second, to show the milliseconds are truncated.
    feature = OfflineEarnings::Install([this] { return nowSeconds * 1000 + 500; });
  }

  /// Registers the offline-earnings upgrade, worth `perMinute`, and configures the registry.
  void RegisterAndConfigure(float perMinute = 100.0f) {
    // The rate is the definition's initialValue. Configure also runs the time-away check, so a
    // test that wants a pop-up from this call must seed the stamp before it.
    Registry().RegisterOfflineEarnings("offline", Definition({{"m_value", {{"initialValue", perMinute}}}}), 0);
    Registry().Configure();
  }
  // Null when no pop-up is open, which is how the tests check that nothing was shown.
  static OfflineEarningsPopUp* OpenPopUp() { return Engine::FindObjectOfType<OfflineEarningsPopUp>(); }
  // Reads the label the player sees, so the currency sign and thousands separators are checked
  // apart from the number in amount().
  static std::string AmountText(OfflineEarningsPopUp* p) {
    return Child(p->gameObject(), "Panel/Amount")->GetComponent<Engine::Text>()->text();
  }
  static Engine::GameObject* RowButton(OfflineEarningsPopUp* p, const std::string& name) {
    return Child(p->gameObject(), "Panel/Buttons/" + name);
  }
  // Each pending line is a JSON document of its own. Only those whose event matches are kept, in
  // the order they were queued.
  std::vector<Json> Records(const std::string& event) const {
    std::vector<Json> out;
    for (const auto& line : Ostrum::Analytics()->pending()) {
      Json j = Json::parse(line);
      if (j["event"] == event) out.push_back(j);
    }
    return out;
  }
};

// Seconds are cut to whole minutes before the multiplication, so 119 s at 100 pays 1 x 100 and 120
// s pays 2 x 100.
TEST_F(OfflineEarningsTest, TheAmountIsWholeMinutesTimesTheRoundedRate) {
  struct Case {
    int time;
    float perMinute;
    int amount;
    const char* label;
  };
  // Ties round to the even neighbour, which the 2.5 and 3.5 rows show together: 7200 s is 120
  // minutes, giving 120 x 2 = 240 and 120 x 4 = 480. At 2.6 the rate rounds to 3 and pays 360.
  const Case cases[] = {
      {61, 100.0f, 100, "$100"},
      {119, 100.0f, 100, "$100"},
      {120, 100.0f, 200, "$200"},
      {7200, 2.5f, 240, "$240"},  // 2.5 rounds to 2
      {7200, 3.5f, 480, "$480"},  // 3.5 rounds to 4
      {7200, 2.6f, 360, "$360"},
      {600, 0.0f, 0, "$0"},
      {59, 100.0f, 0, "$0"},
      {7200, 1000.0f, 120000, "$120,000"},
      // Guards: nothing negative is paid, and the 32-bit amount saturates.
      {-120, 100.0f, 0, "$0"},
      {7200, -5.0f, 0, "$0"},
      {7200, std::numeric_limits<float>::quiet_NaN(), 0, "$0"},
      {7200, 1e12f, std::numeric_limits<int32_t>::max(), "$2,147,483,647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + " s at " + std::to_string(c.perMinute));
    // Shown directly, past the registry's check, so Configure also receives times for which that
    // check opens nothing, such as 59 s or -120 s.
    auto* popup = TQCore::UI::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::PREFAB_NAME);
    ASSERT_NE(popup, nullptr);
    popup->Configure(c.time, c.perMinute);
    EXPECT_EQ(popup->amount(), c.amount);
    EXPECT_EQ(AmountText(popup), c.label);
    EXPECT_TRUE(OfflineEarningsPopUp::IsShowing());
    // Removed at once without an outro, so the next case starts with no pop-up left over.
    Engine::DestroyImmediate(popup->gameObject());
  }
}

TEST_F(OfflineEarningsTest, CollectingPaysOnceClosesResetsTheStampAndReportsOnce) {
  // Has to be saved before the registry is configured: 300 s is 5 minutes, worth 5 x 100 = 500.
  Tarquel::SetInt(STAMP, static_cast<int32_t>(T0 - 300));
  SetBalance(1000);
  RegisterAndConfigure(100.0f);
  OfflineEarningsPopUp* popup = OpenPopUp();
  ASSERT_NE(popup, nullptr) << "five minutes away: the pop-up opens at configuration";
  EXPECT_EQ(popup->amount(), 500);
  EXPECT_EQ(AmountText(popup), "$500");
  EXPECT_TRUE(OfflineEarningsPopUp::IsShowing());
  EXPECT_EQ(TQCore::UI::PopUpBase::NumPopupsActive(), 1);
  EXPECT_EQ(Tarquel::GetInt(STAMP), T0 - 300) << "opening leaves the stamp";

  EXPECT_FALSE(RowButton(popup, "CollectButton")->activeSelf()) << "the collect button comes a frame later";
  Step();
  EXPECT_TRUE(RowButton(popup, "CollectButton")->activeSelf());
  EXPECT_FALSE(RowButton(popup, "DoubleButton")->activeSelf());
  EXPECT_FALSE(RowButton(popup, "TripleButton")->activeSelf());
  Simulate(0.5);  // the intro

  // Moves the clock between opening and collecting, so the stamp can show that it takes the time
  // of the press.
  nowSeconds += 7;
  audio.requests.clear();
  // Turns false once the pop-up is destroyed, so it can be tested after the raw pointer has gone
  // stale. The second click below uses the raw pointer only after this has been asserted.
  Engine::Ref<OfflineEarningsPopUp> ref(popup);
  Click(RowButton(popup, "CollectButton"));
  EXPECT_EQ(bank->Money(""), 1500);
  EXPECT_EQ(Tarquel::GetInt(STAMP), T0 + 7) << "collecting resets the stamp to now";
  EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
  EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"ButtonNegative", "ButtonPositive"})) << "the close, then the button";
  ASSERT_TRUE(ref) << "closing through its outro";
  Click(RowButton(popup, "CollectButton"));
  EXPECT_EQ(bank->Money(""), 1500) << "a second press while it closes pays nothing";

  Simulate(0.5);
  EXPECT_FALSE(ref);
  EXPECT_EQ(TQCore::UI::PopUpBase::NumPopupsActive(), 0);
  // Two presses were made, yet a single record is expected, matching the single payment.
  auto records = Records(OfflineEarningsPopUp::PLAYER_INTERACTION_SCHEMA);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["kind"], "PlayerInteraction");
  EXPECT_EQ(records[0]["params"]["action"], "COLLECT");
  EXPECT_EQ(records[0]["params"]["actionValue"], 1) << "COLLECT is 1";
  EXPECT_EQ(records[0]["params"]["value"], 500);
}

// The stamp is rewritten for every case and the check is called by hand, so one configured
// registry serves the whole table.
TEST_F(OfflineEarningsTest, TheCheckOpensOnlyAfterMoreThanAMinuteAndCapsAtTwoHours) {
  struct Case {
    int64_t away;
    int expectedAmount;  // -1: no pop-up
  };
  // 60 s opens nothing and 61 s does, so the limit itself is excluded. 7260 s would be 121 minutes
  // but pays 12000, the same 120 x 100 as 7200 s. The -500 row puts the stamp in the future.
  const Case cases[] = {{61, 100}, {60, -1}, {0, -1}, {-500, -1}, {119, 100}, {7200, 12000}, {7260, 12000}, {9000, 12000}};
  // No stamp is saved yet, so configuring opens nothing here.
  RegisterAndConfigure(100.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.away) + " s away");
    Tarquel::SetInt(STAMP, static_cast<int32_t>(T0 - c.away));
    Registry().CheckOfflineEarnings();
    OfflineEarningsPopUp* popup = OpenPopUp();
    if (c.expectedAmount < 0) {
      EXPECT_EQ(popup, nullptr);
      continue;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->amount(), c.expectedAmount);
    EXPECT_EQ(feature->lastPopUp(), popup);
    EXPECT_EQ(Tarquel::GetInt(STAMP), T0 - c.away) << "the check leaves the stamp";
    // An open pop-up would keep the next case's check from opening its own.
    Engine::DestroyImmediate(popup->gameObject());
  }
}

// A game that registers its types and the offline upgrade, and installs nothing by hand.
using OfflineEarningsByRegistrationTest = MillraceTest::EconomyUiFixture;

// The expected 600 is 60 minutes at 10. A second or two passing during the test does not alter it,
// because 3602 s is still 60 whole minutes.
TEST_F(OfflineEarningsByRegistrationTest, RegisteringTheUpgradeIsEnoughOnTheSystemClock) {
  auto systemNow = [] { return static_cast<int32_t>(OfflineEarnings::SystemMilliseconds() / 1000); };
  Tarquel::SetInt(STAMP, systemNow() - 3600);
  Registry().RegisterOfflineEarnings("offline", Definition({{"m_value", {{"initialValue", 10}}}}), 0);
  Registry().Configure();
  auto* popup = Engine::FindObjectOfType<OfflineEarningsPopUp>();
  ASSERT_NE(popup, nullptr) << "an hour away opens the pop-up";
  EXPECT_EQ(popup->amount(), 600);
  Engine::DestroyImmediate(popup->gameObject());
  // The real clock may tick between the stamp and the comparison, hence the tolerance of 2 s.
  Engine::Application::Get().SendPause(true);
  EXPECT_NEAR(Tarquel::GetInt(STAMP), systemNow(), 2) << "a pause stamps the time";
}

// With no stamp saved there is no absence to measure. The extra frame would catch a pop-up that
// opened late.
TEST_F(OfflineEarningsTest, AFirstLaunchOpensNothing) {
  RegisterAndConfigure();
  Step();
  EXPECT_EQ(OpenPopUp(), nullptr);
  EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
}

TEST_F(OfflineEarningsTest, APauseRecordsTheStampAndTheResumeChecks) {
  RegisterAndConfigure(100.0f);
  Engine::Application::Get().SendPause(true);
  EXPECT_EQ(Tarquel::GetInt(STAMP), T0);

  // 300 s after the pause stamped T0 gives 5 x 100 = 500.
  nowSeconds += 300;
  Engine::Application::Get().SendPause(false);
  OfflineEarningsPopUp* popup = OpenPopUp();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->amount(), 500);

  // While it is open no second one opens, however long the next absence.
  nowSeconds += 600;
  // This second absence would be worth 10 minutes by itself, but the open pop-up keeps the 500 it
  // was configured with.
  Engine::Application::Get().SendPause(true);
  nowSeconds += 600;
  Engine::Application::Get().SendPause(false);
  EXPECT_EQ(TQCore::UI::PopUpBase::NumPopupsActive(), 1);
  EXPECT_EQ(popup->amount(), 500);

  // The collect button only becomes active a frame after opening, so this step must come before
  // the click.
  Step();
  Simulate(0.5);
  Click(RowButton(popup, "CollectButton"));
  Simulate(0.5);
  EXPECT_EQ(bank->Money(""), 500);
  // A resume with no pause before it measures from the stamp that collecting wrote. The test clock
  // has not moved since, so the time away is 0 s.
  Engine::Application::Get().SendPause(false);
  EXPECT_EQ(OpenPopUp(), nullptr) << "collected just now";
}

TEST_F(OfflineEarningsTest, ABackKeyCloseWithoutCollectingDoesNotBlockTheNextPopUp) {
  Tarquel::SetInt(STAMP, static_cast<int32_t>(T0 - 120));
  RegisterAndConfigure(100.0f);
  ASSERT_NE(OpenPopUp(), nullptr);
  Simulate(0.5);
  BackKey();
  Simulate(0.5);
  EXPECT_EQ(OpenPopUp(), nullptr);
  EXPECT_EQ(bank->Money(""), 0) << "nothing paid";
  EXPECT_EQ(Tarquel::GetInt(STAMP), T0 - 120) << "the stamp stays: the time away is still owed";
  EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());

  // This pause writes T0 over the older stamp, so the resume counts only the 180 s after it: 3 x
  // 100 = 300.
  Engine::Application::Get().SendPause(true);
  nowSeconds += 180;
  Engine::Application::Get().SendPause(false);
  ASSERT_NE(OpenPopUp(), nullptr) << "the next resume offers a pop-up again";
  EXPECT_EQ(OpenPopUp()->amount(), 300);
}

TEST_F(OfflineEarningsTest, TimesAreWholeSecondsNarrowedTo32BitsAndDifferencesSurviveTheWrap) {
  EXPECT_EQ(feature->Now(), static_cast<int32_t>(T0)) << "milliseconds are truncated";
  // One past the 32-bit maximum wraps to the minimum, so 50 past it lands on the minimum plus 49.
  nowSeconds = int64_t{std::numeric_limits<int32_t>::max()} + 50;
  EXPECT_EQ(feature->Now(), std::numeric_limits<int32_t>::min() + 49);
  // The stamp lies 30 s before the wrap and the clock 50 s after it. The difference still comes
  // out as 80 s, which is one whole minute and pays 100.
  Tarquel::SetInt(STAMP, std::numeric_limits<int32_t>::max() - 30);
  EXPECT_EQ(feature->SecondsAway(), 80);
  RegisterAndConfigure(100.0f);
  ASSERT_NE(OpenPopUp(), nullptr);
  EXPECT_EQ(OpenPopUp()->amount(), 100);

  // Built without a clock and not installed, so it falls back to the system time. The wall time is
  // narrowed the same way before comparing.
  OfflineEarnings systemClock;
  const auto wall = static_cast<int64_t>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(systemClock.Now()), static_cast<double>(static_cast<int32_t>(wall)), 2.0)
      << "by default the system clock";
}

TEST_F(OfflineEarningsTest, FailedShowsLeaveNothingBehind) {
  Tarquel::SetInt(STAMP, static_cast<int32_t>(T0 - 1000));
  // Switched on without naming an upgrade: nothing to pay from.
  Registry().EnableOfflineEarnings(true);
  Registry().Configure();
  EXPECT_EQ(OpenPopUp(), nullptr);

  // Takes away the canvas a pop-up needs. The search that follows includes inactive objects, so a
  // half-made instance would be found too.
  Ostrum::Core()->SetCanvas(nullptr);
  RegisterAndConfigure();
  EXPECT_EQ(Engine::FindObjectOfType<OfflineEarningsPopUp>(true), nullptr) << "no pop-up canvas";
  EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
  EXPECT_EQ(TQCore::UI::PopUpBase::NumPopupsActive(), 0);
}

}  // namespace
