/*
 * Opens the settings pop-up with a pointer press on a settings button and then works its switches,
 * close button and email handler. Each press is checked in three places: the state kept by the
 * recording audio and haptics managers, the sounds requested, and the slider's animation and knob
 * position. Open has to come first in a test, because it sets the pop-up that the Slider and KnobX
 * helpers search. Managers are set up before Open where a test needs the pop-up to start in a
 * certain state, and frames are run between a press and the check of its animation. The second
 * fixture adds a replaceable network check on top.
 */
#include <gtest/gtest.h>

#include "engine/net/network_check.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/PopUpInfo.h"
#include "ui/PopUpSettings.h"

using namespace Engine;
using TQCore::UI::PopUpBase;
using TQCore::UI::UIAnimator;
using TQUserInterface::PopUpSettings;

namespace {

class SettingsTest : public MillraceTest::UiGameFixture {
 protected:
  // Set by Open and null if no pop-up appeared. It does not follow the object's life, so it must
  // not be used once the pop-up has closed.
  GameObject* popup = nullptr;
  /// Opens the pop-up the way the game does: a settings button pressed on a screen.
  PopUpSettings* Open() {
    // The button's onClick refers to its own object through the id "b", so the press goes through
    // the pointer, the Button and OnPress on SettingsButton.
    GameObject* button = Build(R"({"type": "Prefab", "root": {"name": "SettingsButton", "id": "b",
        "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [150, 150]},
        "components": [{"type": "Image"}, {"type": "SettingsButton"},
                       {"type": "Button", "onClick": [{"target": {"ref": "b"}, "method": "OnPress"}]}]}})",
                               safeCanvas->transform());
    Click(button);
    auto* s = FindObjectOfType<PopUpSettings>();
    popup = s ? s->gameObject() : nullptr;
    return s;
  }
  UIAnimator* Slider(const std::string& path) { return Child(popup, "Panel/Body/" + path)->GetComponent<UIAnimator>(); }
  // The knob rests at -50 when its switch is off and at 50 when it is on. Anything between is a
  // slide in progress.
  float KnobX(const std::string& path) { return Child(popup, "Panel/Body/" + path + "/Knob")->transform()->localPosition().x; }
};

TEST_F(SettingsTest, OpeningShowsTheSwitchesAsTheyAreWithoutSliding) {
  // Set before Open, so the pop-up finds effects off and has to show that from the start.
  audio.sfx = false;
  PopUpSettings* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
  Step();
  EXPECT_EQ(Slider("SoundRow/SoundToggle")->GetCurrentAnim(), "Off");
  EXPECT_NEAR(KnobX("SoundRow/SoundToggle"), -50, 1e-3) << "the pose at once, no slide";
  EXPECT_EQ(Slider("HapticsRow/HapticToggle")->GetCurrentAnim(), "On");
  EXPECT_NEAR(KnobX("HapticsRow/HapticToggle"), 50, 1e-3);
  EXPECT_FALSE(Child(popup, "Panel/Body/FeedbackButton")->activeSelf());
  EXPECT_FALSE(Child(popup, "Panel/Body/PrivacyButton")->activeSelf());
  // Opening makes a single request, the forced one on channel 2. Showing the switches in their
  // present state makes no sound of its own.
  ASSERT_EQ(audio.requests.size(), 1u);
  EXPECT_EQ(audio.requests[0].clip, "ButtonPositive");
  EXPECT_EQ(audio.requests[0].channel, 2);
  EXPECT_TRUE(audio.requests[0].force);
}

TEST_F(SettingsTest, PressingTheSoundSliderSlidesItOnWithThePositiveSound) {
  audio.sfx = false;
  Open();
  Simulate(0.5);  // the intro
  // Drops the opening sound, so the clips checked below come from the slider alone.
  audio.requests.clear();
  Click(Child(popup, "Panel/Body/SoundRow/SoundToggle"));
  EXPECT_TRUE(audio.sfx);
  EXPECT_TRUE(audio.music) << "music is not touched";
  Step(2);  // input is handled after the frame's updates: the animator starts the slide next frame
  EXPECT_EQ(Slider("SoundRow/SoundToggle")->GetCurrentAnim(), "SlideOn");
  EXPECT_EQ(audio.Clips(), std::vector<std::string>{"ButtonPositive"});
  float mid = KnobX("SoundRow/SoundToggle");
  EXPECT_GT(mid, -50);
  EXPECT_LT(mid, 50) << "sliding";
  Simulate(0.5);
  EXPECT_EQ(Slider("SoundRow/SoundToggle")->GetCurrentAnim(), "On") << "the slide ends in the On pose";
  EXPECT_NEAR(KnobX("SoundRow/SoundToggle"), 50, 1e-3);

  Click(Child(popup, "Panel/Body/SoundRow/SoundToggle"));
  EXPECT_FALSE(audio.sfx);
  // The list was not cleared between the presses: switching on asked for the positive clip and
  // switching off added the negative one.
  EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"ButtonPositive", "ButtonNegative"}));
}

TEST_F(SettingsTest, TheMusicSwitchBesideSoundTurnsBothAndTheSoundSliderFollows) {
  Open();
  Simulate(0.5);
  GameObject* music = Child(popup, "Panel/Body/MusicRow/MusicToggle");
  EXPECT_TRUE(Child(popup, "Panel/Body/MusicRow/MusicToggle/On")->activeSelf());
  EXPECT_FALSE(Child(popup, "Panel/Body/MusicRow/MusicToggle/Off")->activeSelf());
  Click(music);
  EXPECT_FALSE(audio.music);
  EXPECT_FALSE(audio.sfx) << "the switch turns music and effects together";
  EXPECT_FALSE(Child(popup, "Panel/Body/MusicRow/MusicToggle/On")->activeSelf());
  EXPECT_TRUE(Child(popup, "Panel/Body/MusicRow/MusicToggle/Off")->activeSelf());
  Simulate(0.5);
  EXPECT_EQ(Slider("SoundRow/SoundToggle")->GetCurrentAnim(), "Off") << "the sound slider has slid off with it";
  EXPECT_NEAR(KnobX("SoundRow/SoundToggle"), -50, 1e-3);
  // The two controls are not alike: the slider changes effects alone, while the music switch sets
  // both. With music off and effects on, the next press of the music switch turns music on and
  // leaves effects on, so it goes by the music state and does not flip each one.
  Click(Child(popup, "Panel/Body/SoundRow/SoundToggle"));
  EXPECT_TRUE(audio.sfx);
  EXPECT_FALSE(audio.music) << "effects alone, music off";
  Click(music);
  EXPECT_TRUE(audio.music);
  EXPECT_TRUE(audio.sfx);
}

TEST_F(SettingsTest, PressingTheHapticsSliderTwiceComesBackAndSavesTwice) {
  Open();
  Simulate(0.5);
  Click(Child(popup, "Panel/Body/HapticsRow/HapticToggle"));
  EXPECT_FALSE(haptics.enabled);
  Simulate(0.5);
  EXPECT_EQ(Slider("HapticsRow/HapticToggle")->GetCurrentAnim(), "Off");
  Click(Child(popup, "Panel/Body/HapticsRow/HapticToggle"));
  Simulate(0.5);
  EXPECT_TRUE(haptics.enabled);
  // Two presses account for both writes, so opening the pop-up and showing the switch's state
  // wrote nothing.
  EXPECT_EQ(haptics.sets, 2);
  EXPECT_EQ(Slider("HapticsRow/HapticToggle")->GetCurrentAnim(), "On");
  EXPECT_NEAR(KnobX("HapticsRow/HapticToggle"), 50, 1e-3);
}

TEST_F(SettingsTest, WithoutHapticsTheRowIsHiddenAndItsSliderLeftAlone) {
  // Support is taken away before Open, so the pop-up already finds it missing when it sets up its
  // rows.
  haptics.supported = false;
  Open();
  Step();
  EXPECT_FALSE(Child(popup, "Panel/Body/HapticsRow")->activeSelf());
  EXPECT_EQ(Slider("HapticsRow/HapticToggle")->GetCurrentAnim(), "");
}

TEST_F(SettingsTest, TheCloseButtonAndTheBackKeyCloseIt) {
  Open();
  Simulate(0.5);
  audio.requests.clear();
  // Taken before the click: the pop-up is destroyed once its closing animation ends, and only a
  // Ref can then be asked whether it still exists.
  Ref<GameObject> ref(popup);
  Click(Child(popup, "Panel/Header/CloseButton"));
  ASSERT_EQ(audio.requests.size(), 2u);
  EXPECT_EQ(audio.requests[0].clip, "ButtonNegative");
  EXPECT_FALSE(audio.requests[0].force) << "the pop-up's own close sound";
  EXPECT_EQ(audio.requests[1].clip, "ButtonNegative");
  EXPECT_TRUE(audio.requests[1].force) << "then once more, forced";
  Simulate(0.5);
  EXPECT_FALSE(ref) << "gone after its Outro";

  Open();
  Simulate(0.5);
  // Open has made a new pop-up, so a new Ref is needed; the first one stays false.
  Ref<GameObject> again(popup);
  BackKey();
  Simulate(0.5);
  EXPECT_FALSE(again);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

}  // namespace

namespace {

// Adds a network check that the test chooses. The override is held outside the fixture, so
// TearDown replaces it with an empty function to keep it from reaching later tests.
class SettingsNetworkTest : public SettingsTest {
 protected:
  void TearDown() override {
    Engine::Net::OverrideNetworkCheck({});
    SettingsTest::TearDown();
  }
  /// Opens the pop-up on a machine with or without a network and presses its email handler.
  void PressEmail(bool online) {
    // The flag is captured by value because the check is kept and called after this function has
    // returned.
    Engine::Net::OverrideNetworkCheck([online] { return online; });
    PopUpSettings* s = Open();
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // PressEmail still run.
    ASSERT_NE(s, nullptr);
    Simulate(0.5);
    audio.requests.clear();
    // The handler is called directly, without a pointer press, and the sounds were cleared just
    // before, so the clips recorded are its own.
    s->OnEmailPressed();
  }
};

TEST_F(SettingsNetworkTest, WithoutANetworkTheEmailButtonShowsTheNoConnectionPopUp) {
  PressEmail(false);
  EXPECT_EQ(audio.Clips(), std::vector<std::string>{"ButtonNegative"});
  // The settings pop-up stays open beneath the new one, so both are counted.
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
  auto* info = FindObjectOfType<TQCore::UI::PopUpInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bodyText(), TQCore::UI::PopUpInfo::DEFAULT_BODY_TEXT);
}

TEST_F(SettingsNetworkTest, WithANetworkItShowsNothingMore) {
  PressEmail(true);
  EXPECT_EQ(audio.Clips(), std::vector<std::string>{"ButtonPositive"});
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
  EXPECT_EQ(FindObjectOfType<TQCore::UI::PopUpInfo>(), nullptr);
}

}  // namespace
