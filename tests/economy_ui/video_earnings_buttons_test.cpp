// The reward-button row: arming, the delayed collect button, and presses of each kind.

#include <gtest/gtest.h>

#include "economy/ui/VideoEarningsButtons.h"
#include "tests/economy_ui/economy_ui_fixture.h"

using namespace TQGameplay;
using ButtonType = VideoEarningsButtons::ButtonTypePressed;

namespace {

// The ids bind the component's button refs to the children, and every onClick calls a method on
// the row by name. Collect alone has an m_text label; Double and Triple leave it out, which the
// last test relies on.
constexpr const char* ROW = R"({"type": "Prefab", "root": {"name": "Row", "id": "row",
  "transform": {"type": "RectTransform", "sizeDelta": [1000, 200]},
  "components": [{"type": "VideoEarningsButtons",
    "m_collectButton": {"m_button": {"ref": "collect"}, "m_visual": {"ref": "collect"}, "m_text": {"ref": "collectLabel"}},
    "m_doubleButton": {"m_button": {"ref": "double"}, "m_visual": {"ref": "double"}},
    "m_tripleButton": {"m_button": {"ref": "triple"}, "m_visual": {"ref": "triple"}}}],
  "children": [
    {"name": "Collect", "id": "collect", "transform": {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [300, 150]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "row"}, "method": "OnCollectPressed"}]}],
     "children": [{"name": "Label", "id": "collectLabel", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]},
    {"name": "Double", "id": "double", "transform": {"type": "RectTransform", "anchoredPosition": [-350, 0], "sizeDelta": [300, 150]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "row"}, "method": "OnDoublePressed"}]}]},
    {"name": "Triple", "id": "triple", "transform": {"type": "RectTransform", "anchoredPosition": [350, 0], "sizeDelta": [300, 150]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "row"}, "method": "OnTriplePressed"}]}]}]}})";

class VideoEarningsButtonsTest : public MillraceTest::EconomyUiFixture {
 protected:
  Engine::GameObject* go = nullptr;
  VideoEarningsButtons* row = nullptr;
  std::vector<ButtonType> pressed;

  void SetUp() override {
    EconomyUiFixture::SetUp();
    go = Build(ROW, safeCanvas->transform());
    row = go->GetComponent<VideoEarningsButtons>();
    Step();
  }
  // The callback appends, so the vector keeps the kinds in the order pressed. Presses made without
  // this call leave it empty.
  void Arm() {
    row->Config(250, [this](ButtonType t) { pressed.push_back(t); });
  }
  Engine::GameObject* Button(const char* name) const { return Child(go, name); }
};

TEST_F(VideoEarningsButtonsTest, ArmingHidesTheMultipliersAndShowsCollectOnTheNextFrame) {
  Arm();
  EXPECT_EQ(row->amount(), 250);
  EXPECT_FALSE(Button("Double")->activeSelf());
  EXPECT_FALSE(Button("Triple")->activeSelf());
  // Collect is hidden straight after Config as well, so this check has to stay ahead of the Step
  // that brings the button in.
  EXPECT_FALSE(Button("Collect")->activeSelf());
  Step();
  EXPECT_TRUE(Button("Collect")->activeSelf());
  EXPECT_TRUE(row->collectButton().IsShown());
}

TEST_F(VideoEarningsButtonsTest, TheCollectDelayRunsInRealTime) {
  // With the time scale at zero, scaled time stands still. The button can then appear below only
  // if its delay counts unscaled time.
  Engine::Time::SetTimeScale(0.0f);
  row->ShowCollectButton(0.5f);
  // 0.45 seconds falls short of the 0.5 delay; the further 0.1 below makes 0.55 and passes it.
  Simulate(0.45);
  EXPECT_FALSE(Button("Collect")->activeSelf()) << "a stopped game clock does not hold it back, but the delay does";
  Simulate(0.1);
  EXPECT_TRUE(Button("Collect")->activeSelf());

  // The button is showing by now, so a new delay must also hide it again. After 1.0 second the 0.5
  // delay would have run out but the 2.0 one has not, so a hidden button means the second call
  // won.
  row->ShowCollectButton(0.5f);
  row->ShowCollectButton(2.0f);
  Simulate(1.0);
  EXPECT_FALSE(Button("Collect")->activeSelf()) << "a new delay replaces the running one";
}

TEST_F(VideoEarningsButtonsTest, EachPressReportsItsKindAndPlaysThePositiveSound) {
  Arm();
  Step();
  // Config left both multipliers inactive, so the test switches them on itself before clicking
  // them.
  Button("Double")->SetActive(true);
  Button("Triple")->SetActive(true);
  // Emptied here so that the count of three below covers the clicks and nothing played earlier.
  audio.requests.clear();
  Click(Button("Collect"));
  Click(Button("Double"));
  Click(Button("Triple"));
  EXPECT_EQ(pressed, (std::vector<ButtonType>{ButtonType::COLLECT, ButtonType::DOUBLE, ButtonType::TRIPLE}));
  // Unlike the callback's list, the row remembers just the latest press.
  EXPECT_EQ(row->rewardPressed(), ButtonType::TRIPLE);
  ASSERT_EQ(audio.requests.size(), 3u);
  for (const auto& r : audio.requests) {
    EXPECT_EQ(r.what, "oneshot");
    EXPECT_EQ(r.clip, "ButtonPositive");
    EXPECT_EQ(r.channel, 2);
    EXPECT_FLOAT_EQ(r.volume, 1.0f);
    EXPECT_FLOAT_EQ(r.pitch, 1.0f);
  }
  EXPECT_TRUE(row->HasInternetConnection());
  EXPECT_STREQ(ToString(ButtonType::DOUBLE), "DOUBLE");
}

TEST_F(VideoEarningsButtonsTest, ARowThatWasNeverArmedStillAnswersPresses) {
  // Config has not run, so no callback was handed over. The press must still record its kind and
  // play its sound.
  Click(Button("Collect"));
  EXPECT_EQ(row->rewardPressed(), ButtonType::COLLECT);
  EXPECT_EQ(audio.Clips(), std::vector<std::string>{"ButtonPositive"});
  row->collectButton().SetButtonText("Take it");
  EXPECT_EQ(Child(go, "Collect/Label")->GetComponent<Engine::Text>()->text(), "Take it");
  row->collectButton().SetButtonInteractable(false);
  Click(Button("Collect"));
  // The one clip is from the first click; a second entry would mean the disabled button still
  // reacted.
  EXPECT_EQ(audio.Clips().size(), 1u) << "not interactable";
  row->doubleButton().SetButtonText("ignored");  // no label: nothing happens
}

}  // namespace
