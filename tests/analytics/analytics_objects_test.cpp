/*
 * Checks when analytics events are opened, sent and dropped, down to the records themselves. The
 * tests drive an event's owner, either an object or a button component, and read the service's
 * pending lines back as JSON. An event lives under its owner's key: Close turns it into one record
 * and sets the key to -1, while an owner destroyed with the key open leaves no record. The last
 * tests put a counting social SDK in place and take the launch component through a start and two
 * resumes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsObjectBase.h"
#include "analytics/InGameRVOfferedAnalyticsButton.h"
#include "engine/device/social_sdk.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/ui/selectable.h"
#include "tests/core/core_fixture.h"

using namespace Engine;
using TQCore::Analytics::AnalyticsObjectBase;
using TQCore::Analytics::InGameRVOfferedAnalyticsButton;
using TQCore::Analytics::ShopCosmeticAnalytics;

namespace {

class AnalyticsObjectsTest : public MillraceTest::CoreFixture {
 protected:
  /// The records handed to the service so far, parsed.
  std::vector<nlohmann::json> Sent() const {
    std::vector<nlohmann::json> out;
    for (const auto& l : Ostrum::Analytics()->pending()) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  // Counts made on this list are not upset by records of other events that wait in the same queue.
  std::vector<nlohmann::json> SentNamed(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& j : Sent())
      if (j["event"] == name) out.push_back(j);
    return out;
  }
};

TEST_F(AnalyticsObjectsTest, ShopCosmeticFillsItsParametersAndIsSentOnceAtClose) {
  Tarquel::StartStage();
  ShopCosmeticAnalytics shop("hat_3", "hat", 250, 1000, true, false);
  EXPECT_TRUE(SentNamed("shop_cosmetic").empty()) << "open until closed";
  shop.Close();
  auto sent = SentNamed("shop_cosmetic");
  ASSERT_EQ(sent.size(), 1u);
  const auto& p = sent[0]["params"];
  // The slots do not follow the constructor's order: the second argument, "hat", is string 0 and
  // the first, "hat_3", is string 1. Ints 2 and 3 are no arguments at all but the level and stage
  // the game is in.
  EXPECT_EQ(p["string"], (nlohmann::json{{"0", "hat"}, {"1", "hat_3"}}));
  EXPECT_EQ(p["bool"], (nlohmann::json{{"0", true}, {"1", false}}));
  EXPECT_EQ(p["int"], (nlohmann::json{{"0", 250}, {"1", 1000}, {"2", Tarquel::CurrentLevel()}, {"3", Tarquel::CurrentStage()}}));
}

TEST_F(AnalyticsObjectsTest, ASecondGetReturnsTheSameLiveEventWithEarlierParameters) {
  AnalyticsObjectBase obj("custom");
  obj.AddIntParam(4, 7);
  auto first = obj.GetGenericEvent();
  auto second = obj.GetGenericEvent();
  ASSERT_NE(first, nullptr);
  // Compares the pointers, so an equal copy would not pass. The 7 stored in slot 4 before the
  // first call must still be there after the second.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->ints().at(4), 7);
  EXPECT_EQ(second->Name(), "custom");
}

TEST_F(AnalyticsObjectsTest, AfterCloseTheKeyIsDeadAndLaterCallsOpenNothing) {
  int openKey;
  {
    AnalyticsObjectBase obj("custom");
    // Kept aside because obj.key() is -1 after Close, and the old number is needed to ask the
    // service whether a late call opened the event again.
    openKey = obj.key();
    obj.Close();
    EXPECT_EQ(obj.key(), -1);
    obj.AddStringParam(0, "late");
    obj.AddBoolParam(0, true);
    EXPECT_EQ(obj.GetGenericEvent(), nullptr);
    EXPECT_FALSE(Ostrum::Analytics()->IsOpen(openKey)) << "no fresh event under the dead key";
    obj.Close();
  }
  auto sent = SentNamed("custom");
  ASSERT_EQ(sent.size(), 1u) << "one record, closed once, none added by the late calls or the destructor";
  EXPECT_TRUE(sent[0]["params"]["string"].empty());
}

TEST_F(AnalyticsObjectsTest, AnOwnerDestroyedWithItsKeyOpenDropsItsEventUnsent) {
  int key;
  {
    AnalyticsObjectBase obj("forgotten");
    obj.AddIntParam(0, 3);
    key = obj.key();
    EXPECT_TRUE(Ostrum::Analytics()->IsOpen(key));
  }
  EXPECT_FALSE(Ostrum::Analytics()->IsOpen(key)) << "nothing left behind under the key";
  EXPECT_TRUE(SentNamed("forgotten").empty()) << "an abandoned flow makes no record";
}

class OfferButtonTest : public AnalyticsObjectsTest {
 protected:
  GameObject* MakeOffer(int clicks, bool started) {
    GameObject* go = GameObject::Create("RVOffer");
    auto* button = go->AddComponent<Button>();
    auto* offer = go->AddComponent<InGameRVOfferedAnalyticsButton>();
    offer->SetOfferReward("coins_500");
    offer->SetAdLocation("shop");
    // The component gets its key in this frame. Without it evKey() is still -1, and the clicks
    // below reach an offer that has no event.
    if (started) Step();
    for (int i = 0; i < clicks; ++i) button->Press();
    return go;
  }
};

TEST_F(OfferButtonTest, ReportsWhetherTheOfferWasTaken) {
  struct Case {
    int clicks;
    bool accepted;
  };
  // Three clicks must give the same single record as one: acceptance is a yes or no, not a count.
  for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
    Ostrum::Analytics()->Flush();  // earlier cases go to the file, so pending() holds this one only
    GameObject* go = MakeOffer(c.clicks, true);
    EXPECT_TRUE(SentNamed("in_game_rv_offered").empty()) << "nothing while the offer shows";
    Destroy(go);
    // The record is looked for after one more frame, in which the destruction asked for above has
    // been carried out.
    Step();
    auto sent = SentNamed("in_game_rv_offered");
    ASSERT_EQ(sent.size(), 1u) << c.clicks << " clicks";
    const auto& p = sent[0]["params"];
    EXPECT_EQ(p["string"], (nlohmann::json{{"0", "coins_500"}, {"1", "shop"}}));
    EXPECT_EQ(p["bool"]["0"], c.accepted) << c.clicks << " clicks";
  }
}

TEST_F(OfferButtonTest, DestroyedBeforeItStartedReportsNothing) {
  // The click comes before the start, so even a taken offer must stay unreported when it never had
  // an event.
  GameObject* go = MakeOffer(1, false);
  EXPECT_EQ(go->GetComponent<InGameRVOfferedAnalyticsButton>()->evKey(), -1);
  DestroyImmediate(go);
  EXPECT_TRUE(SentNamed("in_game_rv_offered").empty());
}

/// A social SDK that initialises, for the launch component's own rules.
class RecordingSdk : public SocialSdk::Backend {
 public:
  explicit RecordingSdk(bool initialises, int* activations) : m_initialises(initialises), m_activations(activations) {}
  void Init(std::function<void()> onInitComplete) override {
    m_inited = m_initialises;
    // Completion is announced even when initialising failed, so the callback alone proves nothing
    // and the component has to ask IsInitialized before it reports.
    onInitComplete();
  }
  bool IsInitialized() const override { return m_inited; }
  void ActivateApp() override { ++*m_activations; }

 private:
  bool m_initialises;
  bool m_inited = false;
  // Belongs to the caller and must outlive every ActivateApp call.
  int* m_activations;
};

class LaunchComponentTest : public MillraceTest::EngineFixture {
 protected:
  void TearDown() override {
    // The backend is global, so it is taken out here to keep the next test from meeting this one's
    // SDK.
    SocialSdk::SetBackend(nullptr);
    EngineFixture::TearDown();
  }
  /// Starts the component, then resumes from a pause twice; the activations counted.
  int ActivationsWith(bool initialises) {
    int activations = 0;
    SocialSdk::SetBackend(std::make_unique<RecordingSdk>(initialises, &activations));
    GameObject* go = GameObject::Create("Analytics");
    auto* launch = go->AddComponent<Analytics>();
    // Checked before the first Step: the frame rate must be set as soon as the component is added.
    EXPECT_EQ(Time::targetFrameRate(), Analytics::TARGET_FRAME_RATE);
    Step();
    // Only the resume half of each round may count, so an initialised SDK gives 1 + 2 = 3
    // activations, not 5.
    for (int i = 0; i < 2; ++i) {
      launch->OnApplicationPause(true);
      launch->OnApplicationPause(false);
    }
    return activations;
  }
};

TEST_F(LaunchComponentTest, ReportsActivationsOnlyWhenTheSdkIsInitialised) {
  EXPECT_EQ(ActivationsWith(true), 3) << "once at start-up, once per resume";
  // Removes the first call's component, so the second count comes from one component alone.
  World::Get().Reset();
  EXPECT_EQ(ActivationsWith(false), 0);
}

TEST_F(LaunchComponentTest, TheDesktopStandInNeverInitialises) {
  bool completed = false;
  SocialSdk::Get().Init([&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_FALSE(SocialSdk::Get().IsInitialized());
}

}  // namespace
