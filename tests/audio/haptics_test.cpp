/*
 * Follows haptic pulses from the manager, the hub and the facade to a device that only records
 * them. A pulse passes when the device is supported and the saved switch is on. Bursts are timed
 * routines, so the tests advance frames and then look at the recorded pulses and the completion
 * callback. The manager sits on a game object of its own, and destroying that object removes it
 * from the hub, which lets one test create several in turn.
 */
#include <gtest/gtest.h>

#include "audio/HapticsDesktop.h"
#include "audio/HapticsManager.h"
#include "engine/base/time.h"
#include "tests/audio/audio_fixture.h"

using namespace TQHaptics::Haptics;

namespace {

/// Records every pulse that reaches the device.
class FakeHaptics final : public HapticsBase {
 public:
  // The vector is borrowed: the manager takes ownership of this object, while the test keeps the
  // vector to read the pulses.
  FakeHaptics(bool supported, std::vector<int>* pulses) : m_supported(supported), m_pulses(pulses) {}
  bool IsSupported() override { return m_supported; }
  void Trigger(int type) override { m_pulses->push_back(type); }

 private:
  bool m_supported;
  std::vector<int>* m_pulses;
};

class HapticsTest : public MillraceTest::AudioFixture {
 protected:
  std::vector<int> pulses;
  // Returns a plain pointer to a component. Its game object owns it, so a test gets rid of it by
  // destroying that object.
  HapticsManager* Make(bool supported = true) {
    return CreateHubHapticsManager(nullptr, std::make_unique<FakeHaptics>(supported, &pulses));
  }
};

TEST_F(HapticsTest, SupportNeedsAtLeast1024MegabytesOfMemory) {
  EXPECT_FALSE(HapticsDesktop(1023).IsSupported());
  EXPECT_TRUE(HapticsDesktop(1024).IsSupported());
  EXPECT_FALSE(HapticsDesktop(0).IsSupported()) << "a machine that does not say";

  // The device's answer has to come through both the manager and the hub's interface to it.
  HapticsManager* small = CreateHubHapticsManager(nullptr, std::make_unique<HapticsDesktop>(1023));
  EXPECT_FALSE(small->Supported());
  EXPECT_FALSE(Ostrum::Haptics()->GetSupported());
}

TEST_F(HapticsTest, TheHubObjectLivesAcrossScenesAndAnswersForTheManager) {
  HapticsManager* h = Make();
  EXPECT_EQ(h->gameObject()->name(), "Haptics");
  EXPECT_EQ(h->gameObject()->sceneHandle(), Engine::SceneManager::DONT_DESTROY_ON_LOAD);
  EXPECT_EQ(Ostrum::Haptics(), h);
  // The hub entry is cleared within this call, with no frame in between, so nobody can fetch a
  // dead manager from it.
  Engine::DestroyImmediate(h->gameObject());
  EXPECT_EQ(Ostrum::Haptics(), nullptr);
}

TEST_F(HapticsTest, APulseNeedsSupportAndTheSwitch) {
  struct Case {
    bool supported, enabled;
    size_t pulses;
  } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    pulses.clear();
    HapticsManager* h = Make(c.supported);
    // Set in every row, also when true, because the switch is saved and a new manager would
    // otherwise start with the value from the row before.
    h->SetHapticsEnable(c.enabled);
    h->Trigger(HapticType::HEAVY);
    EXPECT_EQ(pulses.size(), c.pulses) << c.supported << c.enabled;
    Tarquel::TriggerHaptics(HapticType::WARNING);
    // One pulse from the direct call and one from the facade, so the total is 2 when pulses pass
    // and 0 when they do not.
    EXPECT_EQ(pulses.size(), 2 * c.pulses) << "through the facade";
    if (!pulses.empty()) {
      EXPECT_EQ(pulses.back(), static_cast<int>(HapticType::WARNING));
    }
    Engine::DestroyImmediate(h->gameObject());
  }
}

TEST_F(HapticsTest, TheSwitchIsSavedReportedAndReadBack) {
  HapticsManager* h = Make();
  EXPECT_TRUE(h->Enabled()) << "on by default";
  Ostrum::Haptics()->SetEnabled(false);
  EXPECT_FALSE(h->GetEnabled());
  EXPECT_FALSE(Ostrum::Core()->GetBool("haptic_enabled", true));
  bool reported = false;
  for (const auto& line : AnalyticsLines()) {
    if (line["event"] == "Haptics") {
      reported = true;
      EXPECT_EQ(line["params"]["action"], "TOGGLED");
      EXPECT_EQ(line["params"]["actionValue"], 0) << "TOGGLED is 0";
      EXPECT_EQ(line["params"]["value"], 0);
    }
  }
  EXPECT_TRUE(reported);
  Engine::DestroyImmediate(h->gameObject());
  // A second manager on the same store starts switched off, which shows that the value is read
  // back and not just kept in the first one.
  EXPECT_FALSE(Make()->Enabled());
}

TEST_F(HapticsTest, WithoutAStoreHapticsStayOnAndUnsaved) {
  // Removing the hub takes the settings store away, so the manager is built by hand here and falls
  // back to being on.
  Ostrum::Destroy();
  auto* h = Engine::GameObject::Create("Haptics")->AddComponent<HapticsManager>();
  h->Initialise(std::make_unique<FakeHaptics>(true, &pulses));
  EXPECT_TRUE(h->Enabled());
  h->SetHapticsEnable(false);
  EXPECT_FALSE(h->Enabled());
  // Opening the store on the same dataDir shows that the earlier change was not written anywhere.
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_FALSE(Ostrum::Core()->HasKey("haptic_enabled"));
}

TEST_F(HapticsTest, AnEmptyBurstCompletesInTheCallThatStartsIt) {
  HapticsManager* h = Make();
  int completed = 0;
  // With no pulses there is no gap to wait for, so the callback runs before TriggerBurst returns.
  h->TriggerBurst(0, 0.1f, HapticType::MEDIUM, false, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(pulses.empty());
}

TEST_F(HapticsTest, ABurstPulsesAtRandomGapsAndThenCompletes) {
  Make();
  bool completed = false;
  const double start = Engine::Time::time();
  double end = 0.0;
  Tarquel::TriggerHapticsBurst(15, 0.1f, HapticType::LIGHT, false, [&] {
    completed = true;
    // Taken inside the callback, because Simulate carries on after the burst has ended.
    end = Engine::Time::time();
  });
  EXPECT_EQ(pulses.size(), 1u) << "the first pulse at once";
  // Long enough in the worst case: 15 gaps of at most 0.1 s plus one frame come to about 1.75 s.
  Simulate(2.0);
  ASSERT_TRUE(completed);
  EXPECT_EQ(pulses, std::vector<int>(15, static_cast<int>(HapticType::LIGHT)));
  // Fifteen gaps, each under 0.1 s, each at least the frame it waits for.
  EXPECT_LT(end - start, 15 * (0.1 + 1.0 / 60.0));
  // Each gap lasts at least one frame, so 15 of them take 0.25 s or more. The small allowance is
  // for rounding in the summed time.
  EXPECT_GE(end - start, 15 / 60.0 - 1e-9);
}

TEST_F(HapticsTest, SwitchingOffMidBurstSilencesTheRestButTheBurstStillCompletes) {
  HapticsManager* h = Make();
  bool completed = false;
  h->TriggerBurst(15, 0.1f, HapticType::MEDIUM, false, [&] { completed = true; });
  // The first pulse comes at once and each later one needs at least a frame, so three steps give
  // between one and four pulses. The burst is certain to be unfinished when the switch goes off.
  Step(3);
  h->SetHapticsEnable(false);
  const size_t before = pulses.size();
  EXPECT_GE(before, 1u);
  EXPECT_LT(before, 15u);
  Simulate(2.0);
  EXPECT_EQ(pulses.size(), before);
  // The routine keeps counting through the silenced pulses, so code that waits for the burst is
  // not left hanging.
  EXPECT_TRUE(completed);
}

TEST_F(HapticsTest, AScaledBurstWaitsWhileTimeStandsStillARealTimeOneDoesNot) {
  HapticsManager* h = Make();
  bool scaledDone = false, realDone = false;
  Engine::Time::SetTimeScale(0.0f);
  // The two bursts differ only in the flag for real time and run side by side. At time scale 0 the
  // scaled one stops at its first gap, while the other needs at most about 1.2 s of the 3 s
  // simulated.
  h->TriggerBurst(10, 0.1f, HapticType::MEDIUM, false, [&] { scaledDone = true; });
  h->TriggerBurst(10, 0.1f, HapticType::MEDIUM, true, [&] { realDone = true; });
  Simulate(3.0);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  Engine::Time::SetTimeScale(1.0f);
  Simulate(3.0);
  EXPECT_TRUE(scaledDone);
}

TEST_F(HapticsTest, TouchingASelectableGivesASelectionPulse) {
  HapticsManager* h = Make();
  Engine::Canvas* canvas = MakeCanvas();
  struct Case {
    const char* name;
    const char* tag;
    // An offset from the centre of the screen. The button is 80 high and centred, so 300 lies well
    // outside it.
    Engine::Vector2 pressAt;
    bool enabled;
    size_t pulses;
  } cases[] = {
      {"a button", "Untagged", {0, 0}, true, 1},
      {"a tagged button", HapticsManager::DONT_TRIGGER_HAPTIC_TAG, {0, 0}, true, 0},
      {"empty space", "Untagged", {0, 300}, true, 0},
      {"haptics switched off", "Untagged", {0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    pulses.clear();
    h->SetHapticsEnable(c.enabled);
    Engine::Button* b = MakeButton(c.name, canvas->transform(), {0, 0}, {200, 80});
    b->gameObject()->SetTag(c.tag);
    Press(Centre(c.pressAt));
    Release(Centre(c.pressAt));
    // Gives a second pulse for the same touch the chance to show up before the count is checked.
    Step(2);
    EXPECT_EQ(pulses.size(), c.pulses) << c.name;
    if (c.pulses) {
      EXPECT_EQ(pulses[0], static_cast<int>(HapticType::SELECTION)) << c.name;
    }
    // The selection outlives the press, so it is cleared before its button is destroyed and the
    // next row begins with nothing selected.
    Engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    Engine::DestroyImmediate(b->gameObject());
  }
}

}  // namespace
