// The coin counter: its roll towards the balance, its tally sounds, haptic ticks and label.

#include <gtest/gtest.h>

#include <cstdint>

#include "economy/ui/CoinWidget.h"
#include "economy/ui/UpgradeButton.h"
#include "engine/scene/resources.h"
#include "tests/economy_ui/economy_ui_fixture.h"

using namespace TQGameplay;
using Engine::Json;

namespace {

// Steps the counter frame by frame against the fixture's bank. value() is the target balance and
// followValue() the number on display, which lags behind while a roll is under way.
class CoinWidgetTest : public MillraceTest::EconomyUiFixture {
 protected:
  // 1/64 s frames keep every sum of frame times exact.
  CoinWidgetTest() { fps = 64.0; }

  CoinWidget* widget = nullptr;

  // Builds the prefab with the given CoinWidget fields replaced and points widget at the new
  // instance. Tests that call it repeatedly destroy the previous counter first, so that just one
  // follows the bank.
  CoinWidget* Make(const Json& overrides = Json::object()) {
    Json doc = {{"type", "Prefab"}, {"root", {{"prefab", "Prefabs/UI/CoinWidget"}, {"overrides", {{"CoinWidget", overrides}}}}}};
    Engine::GameObject* go = Build(doc.dump(), safeCanvas->transform());
    widget = go->GetComponent<CoinWidget>();
    return widget;
  }
  std::string Label() const { return Child(widget->gameObject(), "Amount")->GetComponent<Engine::Text>()->text(); }

  /// Steps until the shown number holds still for a second; the numbers shown, with the
  /// frame each was first shown in.
  struct Roll {
    std::vector<int64_t> shown;
    std::vector<int64_t> frames;
  };
  // 64 unchanged frames are one second at this frame rate, far longer than the gap between two
  // steps, so the pause between steps does not end the recording early. maxFrames bounds a counter
  // that never settles.
  Roll RunRoll(int maxFrames = 600) {
    Roll r;
    int64_t last = widget->followValue();
    int quiet = 0;
    for (int i = 0; i < maxFrames && quiet < 64; ++i) {
      Step();
      if (widget->followValue() != last) {
        last = widget->followValue();
        r.shown.push_back(last);
        r.frames.push_back(Engine::Time::frameCount());
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return r;
  }
  /// Each step a 1/speed share of the rest, truncated, at least one unit.
  static std::vector<int64_t> ExpectedRoll(int64_t from, int64_t to, int64_t speed) {
    std::vector<int64_t> out;
    while (from != to) {
      // From 100 to 200 at speed 4 the steps are 100/4 = 25, 75/4 = 18, 57/4 = 14 and 43/4 = 10,
      // giving 125, 143, 157 and 167.
      int64_t s = (to - from) / speed;
      // Once the rest is smaller than speed the division gives 0, and without a step of one unit
      // the loop would never arrive.
      if (s == 0) s = to > from ? 1 : -1;
      from += s;
      out.push_back(from);
    }
    return out;
  }
};

TEST_F(CoinWidgetTest, RollsFrom100To200AQuarterOfTheRestPerStepWithOneTallySoundAndAStop) {
  SetBalance(100);
  Make();
  Step();
  EXPECT_EQ(Label(), "$100");
  // Drops whatever was requested while the counter was set up, so the count of two below covers
  // the roll alone.
  audio.requests.clear();

  bank->AddMoney(100, "none", "none", "");
  EXPECT_EQ(widget->value(), 200);
  EXPECT_EQ(Label(), "$100") << "the label shows the number on its way, not the new balance";
  const int64_t notified = Engine::Time::frameCount();

  Roll roll = RunRoll();
  ASSERT_GE(roll.shown.size(), 4u);
  EXPECT_EQ(std::vector<int64_t>(roll.shown.begin(), roll.shown.begin() + 4), (std::vector<int64_t>{125, 143, 157, 167}));
  EXPECT_EQ(roll.shown, ExpectedRoll(100, 200, 4)) << "ends with steps of 1, exactly at 200";
  EXPECT_EQ(Label(), "$200");
  EXPECT_EQ(roll.frames.front(), notified + 1) << "the first step comes in the next frame";
  // 0.03 s is 1.92 frames of 1/64 s, so a step falls due on every second frame.
  for (size_t i = 1; i < roll.frames.size(); ++i) EXPECT_EQ(roll.frames[i] - roll.frames[i - 1], 2) << "a step every 0.03 s";

  ASSERT_EQ(audio.requests.size(), 2u);
  const auto& play = audio.requests[0];
  EXPECT_EQ(play.what, "play");
  EXPECT_EQ(play.clip, "CoinWidgetTallyUp");
  EXPECT_EQ(play.channel, 2);
  EXPECT_TRUE(play.force);
  EXPECT_FALSE(play.looping);
  EXPECT_EQ(play.delay, 0u);
  EXPECT_FLOAT_EQ(play.pitch, 1.0f);
  EXPECT_EQ(play.frame, roll.frames.front()) << "at the first step";
  const auto& stop = audio.requests[1];
  EXPECT_EQ(stop.what, "stopclip") << "only the tally stops: a purchase sounding over it plays on";
  EXPECT_EQ(stop.channel, 2);
  // Arrival is acted on at the next step, which is two frames after the last change of the number.
  EXPECT_EQ(stop.frame, roll.frames.back() + 2) << "on the step after it arrives";
  EXPECT_FALSE(widget->audioPlayed());
}

// Covers the whole path from a click to the counter: the button pays 50 from the bank, and the
// falling balance picks the other tally clip.
TEST_F(CoinWidgetTest, APurchaseThroughTheButtonRollsDownWithTheTallyDownClip) {
  // The button refers to its upgrade by the name "wheel", so the definition is in place before the
  // button is built.
  Registry().Register("wheel", Definition({{"m_name", "Wheel"}, {"m_cost", {{"initialValue", 50}}}}), 0);
  SetBalance(200);
  Make();
  Engine::GameObject* button = Build(R"({"type": "Prefab", "root": {"prefab": "Prefabs/UI/UpgradeButton",
      "transform": {"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [480, 250]},
      "overrides": {"UpgradeButton": {"m_upgradeType": "wheel"}}}})",
                                     safeCanvas->transform());
  Step();
  audio.requests.clear();

  Click(button);
  EXPECT_EQ(bank->Money(""), 150);
  Roll roll = RunRoll();
  EXPECT_EQ(roll.shown.back(), 150);
  // Sorted when read backwards means that the number never rises on the way from 200 to 150.
  EXPECT_TRUE(std::is_sorted(roll.shown.rbegin(), roll.shown.rend())) << "counting down";
  EXPECT_EQ(Label(), "$150");
  EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"UpgradeButton", "CoinWidgetTallyDown"}));
}

TEST_F(CoinWidgetTest, TheNewestBalanceIsTheTargetAndOtherCurrenciesAreIgnored) {
  SetBalance(100);
  Make();
  Step();
  bank->AddMoney(100, "none", "none", "");
  Step();
  // One step into the roll, 100 + 100/4, so the next deposits arrive while it is still under way.
  ASSERT_EQ(widget->followValue(), 125);

  bank->AddMoney(50, "none", "none", "gems");
  EXPECT_EQ(widget->value(), 200) << "another currency leaves the counter untouched";
  EXPECT_EQ(Label(), "$125");

  // The new roll therefore starts from 200, not from 125, and the sequence below is the one for
  // 200 to 300.
  bank->AddMoney(100, "none", "none", "");
  EXPECT_EQ(widget->followValue(), 200) << "a roll in progress first jumps to its old target";
  EXPECT_EQ(widget->value(), 300);
  EXPECT_EQ(Label(), "$200");
  Roll roll = RunRoll();
  EXPECT_EQ(roll.shown, ExpectedRoll(200, 300, 4));

  widget->SetValue(40, false);
  EXPECT_EQ(widget->followValue(), 40) << "without animation the number jumps";
  EXPECT_EQ(Label(), "$40");
  widget->SetValue(40, true);
  EXPECT_TRUE(RunRoll().shown.empty()) << "an unchanged value does not roll";
}

// The speed divides the remaining distance, so 0 must not reach the division and a negative one
// would move away from the target. Speed 1 covers the whole distance in a single step, while 10
// goes 110, 119, 127 and on.
TEST_F(CoinWidgetTest, SpeedsBelowTwoBecomeOneWhenEnabled) {
  struct Case {
    int speed;
    int enabledSpeed;
  };
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{2, 2}, Case{10, 10}}) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    SetBalance(100);
    Make({{"m_valueInterpSpeed", c.speed}});
    Step();
    EXPECT_EQ(widget->valueInterpSpeed(), c.enabledSpeed);
    bank->AddMoney(100, "none", "none", "");
    EXPECT_EQ(RunRoll().shown, ExpectedRoll(100, 200, c.enabledSpeed));
    // Removes this row's counter before the next row changes the balance and builds its own.
    Engine::DestroyImmediate(widget->gameObject());
  }
}

// Haptic time advances per step of the number and by one frame's time, although steps are two
// frames apart. Keeping the remainder matters: resetting to zero after a pulse would put the
// pulses at steps 3, 6 and 9 instead of 3, 5 and 8.
TEST_F(CoinWidgetTest, HapticTicksAddTheFrameTimeAtEachStepAndKeepTheRemainder) {
  SetBalance(100);
  Make({{"m_hapticsEnabled", true}, {"m_timeBetweenHaptics", 2.5 / 64.0}, {"m_hapticType", "MEDIUM"}});
  Step();
  bank->AddMoney(100, "none", "none", "");
  // Entry k - 1 holds the total number of pulses after step k, which is what the expected list
  // computes as k / 2.5 rounded down.
  std::vector<size_t> pulsesAfterStep;
  int64_t last = widget->followValue();
  while (widget->followValue() != 200) {
    Step();
    if (widget->followValue() != last) {
      last = widget->followValue();
      pulsesAfterStep.push_back(haptics.pulses.size());
    }
  }
  // 1/64 s per step against 2.5/64 s between pulses: pulses at steps 3, 5, 8, 10, 13, 15, ...
  std::vector<size_t> expected;
  for (size_t k = 1; k <= pulsesAfterStep.size(); ++k) expected.push_back(static_cast<size_t>(static_cast<double>(k) / 2.5));
  EXPECT_EQ(pulsesAfterStep, expected);
  for (auto p : haptics.pulses) EXPECT_EQ(p, TQHaptics::Haptics::HapticType::MEDIUM);

  haptics.pulses.clear();
  Engine::DestroyImmediate(widget->gameObject());
  Make();
  Step();
  bank->AddMoney(100, "none", "none", "");
  RunRoll();
  EXPECT_TRUE(haptics.pulses.empty()) << "off by default";
}

// The counter is switched off in the middle of a roll and misses a deposit of 1000. Enabling it
// must take the balance from the bank, 100 + 100 + 1000 = 1200, and drop the unfinished roll.
TEST_F(CoinWidgetTest, EnablingShowsTheBalanceAtOnceAndADestroyedCounterHearsNothing) {
  SetBalance(100);
  Make();
  Step();
  bank->AddMoney(100, "none", "none", "");
  Step();
  widget->gameObject()->SetActive(false);
  bank->AddMoney(1000, "none", "none", "");
  widget->gameObject()->SetActive(true);
  EXPECT_EQ(widget->followValue(), 1200);
  EXPECT_EQ(widget->value(), 1200);
  EXPECT_EQ(Label(), "$1,200") << "grouped like the upgrade buttons' costs";

  Engine::DestroyImmediate(widget->gameObject());
  bank->AddMoney(5, "none", "none", "");  // would reach a destroyed handler if still subscribed
  Step();
}

// An empty format writes plain digits without grouping, and a minus sign goes between the prefix
// and the digits.
TEST_F(CoinWidgetTest, TheNumberFormatWritesTheBalance) {
  struct Case {
    const char* format;
    int64_t balance;
    const char* shown;
  };
  for (const Case& c : {Case{"#,##0", 1052, "$1,052"}, Case{"#,##0", 1234567, "$1,234,567"}, Case{"#,##0", -2633, "$-2,633"},
                        Case{"", 1052, "$1052"}}) {
    SetBalance(c.balance);
    // A m_shortenFrom of 0 turns shortening off, which is why 1234567 appears in full.
    Make({{"m_numberFormat", c.format}, {"m_shortenFrom", 0}});
    Step();
    EXPECT_EQ(Label(), c.shown) << "format '" << c.format << "'";
    Engine::DestroyImmediate(widget->gameObject());
  }
}

// Figures are cut off, not rounded, so 1999999 shows as 1.99M and the label does not claim more
// than the balance. The threshold itself is already shortened, and negative balances are judged by
// their size. Q is the largest unit, so INT64_MAX keeps four figures before it.
TEST_F(CoinWidgetTest, LargeBalancesAreShortenedToThreeFiguresFromTheConfiguredSize) {
  struct Case {
    int64_t balance;
    const char* shown;
  };
  for (const Case& c : {Case{999999, "$999,999"}, Case{1000000, "$1.00M"}, Case{1999999, "$1.99M"}, Case{12345678, "$12.3M"},
                        Case{2000000000, "$2.00B"}, Case{987654321098, "$987B"}, Case{-3500000, "$-3.50M"},
                        Case{INT64_MAX, "$9223Q"}}) {
    SetBalance(c.balance);
    Make({{"m_numberFormat", "#,##0"}, {"m_shortenFrom", 1000000}});
    Step();
    EXPECT_EQ(Label(), c.shown) << c.balance;
    Engine::DestroyImmediate(widget->gameObject());
  }
  EXPECT_EQ(CoinWidget::ShortAmount(INT64_MIN), "-9223Q") << "the most negative value has a magnitude too";
  // Called directly, ShortAmount shortens below the widget's configured threshold too.
  EXPECT_EQ(CoinWidget::ShortAmount(1500), "1.50K");
}

TEST_F(CoinWidgetTest, PrefixSuffixNegativeNumbersAndMissingLabels) {
  SetBalance(-42);
  Make({{"m_currencyPrefix", "<"}, {"m_currencySuffix", " coins>"}});
  Step();
  EXPECT_EQ(Label(), "<-42 coins>");
  EXPECT_NE(widget->label(), nullptr);

  // An object without a supported label: the counter keeps counting and writes nothing.
  Engine::GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Bare", "transform": {"type": "RectTransform"},
      "components": [{"type": "CoinWidget", "m_currentMoney": {"ref": "img"}}],
      "children": [{"name": "Img", "id": "img", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}})",
                                 safeCanvas->transform());
  // Its m_currentMoney points at an Image, which is no label the counter can write to.
  auto* bare = go->GetComponent<CoinWidget>();
  Step();
  EXPECT_EQ(bare->label(), nullptr);
  bank->AddMoney(10, "none", "none", "");
  // The distance is 10 and a step is at least 1, so ten steps at most bring the number from -42 to
  // -32.
  Simulate(1.0);
  EXPECT_EQ(bare->followValue(), -32);
}

}  // namespace
