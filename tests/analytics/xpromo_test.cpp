/*
 * The tests build ads from small campaign lists and check sorting, rotation, saved state,
 * probability and bid order. The fixture replaces the ad clock with its own `now`, so a test moves
 * time by adding seconds. Rotation state is saved under the id of the first campaign after
 * sorting, which is why the tests read and write keys with suffixes such as "a" and "a_0".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analytics/XPromoAd.h"
#include "tests/core/core_fixture.h"

using namespace TQCore::XPromo;

namespace {

constexpr int64_t START = 1'766'000'000;

class XPromoTest : public MillraceTest::CoreFixture {
 protected:
  int64_t now = START;
  void SetUp() override {
    CoreFixture::SetUp();
    // The lambda reads the member at the time of the call, so changing `now` moves the clock of
    // ads that already exist.
    XPromoAd::SetClock([this] { return now; });
    // Static and shared by the ads, so it is reset before and after a test.
    XPromoAd::s_campaignIndexResetTime = 0;
  }
  void TearDown() override {
    XPromoAd::SetClock({});
    XPromoAd::s_campaignIndexResetTime = 0;
    CoreFixture::TearDown();
  }
  static CampaignData Camp(const std::string& id, int impressionIndex, CampaignType type, float bid = 1.0f,
                           float probability = 0.5f) {
    // The order differs from the parameters: probability comes before bid in CampaignData.
    return {id, impressionIndex, probability, bid, type};
  }
  /// Three testing campaigns, given out of order.
  static std::vector<CampaignData> Testing() {
    return {Camp("c", 2, CampaignType::TESTING), Camp("a", 0, CampaignType::TESTING), Camp("b", 1, CampaignType::TESTING)};
  }
};

TEST_F(XPromoTest, CampaignsAreSortedAndTheFirstNamesTheAd) {
  XPromoAd ad({"mill2", AdType::REWARD}, Testing());
  EXPECT_EQ(ad.campaignID(), "a");
  EXPECT_EQ(ad.CampaignType(), CampaignType::TESTING);
  EXPECT_EQ(ad.AdType(), AdType::REWARD);
  EXPECT_TRUE(ad.IsTestingAd());
  EXPECT_TRUE(XPromoAd({}, {Camp("x", 0, CampaignType::BOOST)}).IsTestingAd());
  EXPECT_FALSE(XPromoAd({}, {Camp("x", 0, CampaignType::ML)}).IsTestingAd());
}

TEST_F(XPromoTest, ATestingAdCyclesItsCampaignsAndStoresTheIndexAfterEachShow) {
  XPromoAd ad({}, Testing());
  std::vector<std::string> shown;
  std::vector<int> stored;
  // The index goes 0, 1, 2 and back to 0, and the stored value is the next one to show: 1, 2, 0,
  // 1. Slot 0 is shown at START and again at START + 30, so its timestamp is the later.
  for (int i = 0; i < 4; ++i) {
    shown.push_back(ad.Campaign()->campaignID);
    ad.CampaignDisplayed();
    stored.push_back(Tarquel::GetInt(XPromoAd::CAMPAIGN_INDEX_KEY, -1, "a"));
    now += 10;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(Tarquel::GetLong(XPromoAd::CAMPAIGN_INDEX_TIMESTAMP_KEY, -1, "a_0"), START + 30) << "slot 0, shown last";
  EXPECT_EQ(Tarquel::GetLong(XPromoAd::CAMPAIGN_INDEX_TIMESTAMP_KEY, -1, "a_2"), START + 20);

  Restart();  // the rotation survives a new launch
  // Built from the same campaigns, so it finds the state saved under "a": index 1 and the three
  // times.
  XPromoAd again({}, Testing());
  EXPECT_EQ(again.campaignIndex(), 1);
  EXPECT_EQ(again.campaignIndexTimestamps(), (std::vector<int64_t>{START + 30, START + 10, START + 20}));
}

TEST_F(XPromoTest, ASlotShownWithinTheResetTimeHasNoProbability) {
  XPromoAd::s_campaignIndexResetTime = 3600;
  XPromoAd ad({}, {Camp("solo", 0, CampaignType::TESTING, 1.0f, 0.25f)});
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.25f) << "never shown";
  ad.CampaignDisplayed();  // one campaign: the index wraps back to the same slot
  now += 600;
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.0f) << "10 minutes after";
  // 600 + 3000 = 3600, exactly the reset time, which already counts as elapsed.
  now += 3000;
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.25f) << "an hour after";
}

TEST_F(XPromoTest, SavedValuesThatCannotBeTrueAreMended) {
  // The list has three campaigns, so 7 is out of range, as is -2 further down.
  Tarquel::SetInt(XPromoAd::CAMPAIGN_INDEX_KEY, 7, "a");
  Tarquel::SetLong(XPromoAd::CAMPAIGN_INDEX_TIMESTAMP_KEY, START + 10LL * 365 * 24 * 3600, "a_0");  // the clock was set back
  XPromoAd::s_campaignIndexResetTime = 3600;
  XPromoAd ad({}, Testing());
  EXPECT_EQ(ad.campaignIndex(), 0) << "an index past the list starts over";
  EXPECT_EQ(ad.campaignIndexTimestamps()[0], START) << "a future time becomes now";
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.0f);
  // The mended timestamp is START, so the block ends at START + 3600.
  now += 3600;
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.5f) << "blocked for one reset time, not ten years";

  Tarquel::SetInt(XPromoAd::CAMPAIGN_INDEX_KEY, -2, "a");
  EXPECT_EQ(XPromoAd({}, Testing()).campaignIndex(), 0);
}

TEST_F(XPromoTest, OtherAdsStartAtZeroAndIgnoreSavedValues) {
  // A valid index for this list, so the 0 below shows that the saved value was ignored rather than
  // mended.
  Tarquel::SetInt(XPromoAd::CAMPAIGN_INDEX_KEY, 1, "m");
  XPromoAd ad({}, {Camp("m", 0, CampaignType::ML), Camp("n", 1, CampaignType::ML)});
  EXPECT_EQ(ad.campaignIndex(), 0);
  EXPECT_EQ(ad.campaignIndexTimestamps(), (std::vector<int64_t>{0, 0}));
}

TEST_F(XPromoTest, NoCampaignsMakeADisabledAdWithNothingInTurn) {
  XPromoAd ad({"mill2", AdType::BANNER}, {});
  EXPECT_EQ(ad.Campaign(), nullptr);
  EXPECT_EQ(ad.CampaignType(), CampaignType::DISABLED);
  EXPECT_EQ(ad.campaignID(), "");
  EXPECT_FALSE(ad.IsTestingAd());
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.0f);
  // With no campaign in turn this must do nothing, and the ad must still describe itself
  // afterwards.
  ad.CampaignDisplayed();
  EXPECT_EQ(ad.GenerateHashTable()["current campaign"], "none");
  XPromoAdInfo info(&ad, "menu", "unit", false, 0.0f, 0.0f, {}, {}, 0, "banner");
  EXPECT_EQ(info.campaignID, "");
  EXPECT_EQ(info.creativeTargetGameID, "mill2");
}

TEST_F(XPromoTest, AShownNonTestingAdLosesEveryBidComparison) {
  XPromoAd shown({}, {Camp("m", 0, CampaignType::ML, 5.0f)});
  XPromoAd other({}, {Camp("o", 0, CampaignType::ML, 0.5f)});
  shown.SetMlPredictValues(4.0f, 9.0f);
  // 5.0 against 0.5 gives 1. Showing the ad drops its bid to 0 and clears both predictions, so the
  // same comparison then gives -1.
  EXPECT_EQ(XPromoAd::BidComparer::Compare(&shown, &other), 1);
  shown.CampaignDisplayed();
  EXPECT_FLOAT_EQ(shown.Campaign()->maxBid, 0.0f);
  EXPECT_FALSE(shown.MlPredictValues().modelBid.has_value());
  EXPECT_FALSE(shown.MlPredictValues().pLTV.has_value());
  EXPECT_EQ(XPromoAd::BidComparer::Compare(&shown, &other), -1);
  EXPECT_EQ(XPromoAd::BidComparer::Compare(&other, &shown), 1);
}

// The comparer must stay a consistent order even for NaN, since std::sort is undefined without
// one. Values that are not finite therefore compare equal to each other and below a real bid.
TEST_F(XPromoTest, BidOrderPutsAdsWithoutCampaignFirstAndNumbersThatAreNotBidsLowest) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  XPromoAd none({}, {}), none2({}, {});
  XPromoAd low({}, {Camp("low", 0, CampaignType::ML, 1.0f)}), high({}, {Camp("high", 0, CampaignType::ML, 8.0f)});
  XPromoAd isNan({}, {Camp("nan", 0, CampaignType::ML, nan)}), isInf({}, {Camp("inf", 0, CampaignType::ML, inf)});
  XPromoAd negInf({}, {Camp("-inf", 0, CampaignType::ML, -inf)});
  using C = XPromoAd::BidComparer;
  EXPECT_EQ(C::Compare(&none, &none2), 0);
  EXPECT_EQ(C::Compare(&none, &low), -1);
  EXPECT_EQ(C::Compare(&low, &none), 1);
  EXPECT_EQ(C::Compare(&isNan, &isInf), 0);
  EXPECT_EQ(C::Compare(&isNan, &low), -1);
  EXPECT_EQ(C::Compare(&isInf, &low), -1) << "an infinite bid is no bid";

  // Sorted, the eight entries are `none`, four non-finite bids in no fixed order, `low`, and
  // `high` twice. The checks avoid the middle four for that reason.
  std::vector<XPromoAd*> ads{&high, &isNan, &low, &none, &isInf, &negInf, &high, &isNan};
  std::sort(ads.begin(), ads.end(), C{});
  EXPECT_EQ(ads.front(), &none);
  EXPECT_EQ(ads[ads.size() - 2], &high);
  EXPECT_EQ(ads.back(), &high) << "highest bid last";
  EXPECT_EQ(ads[ads.size() - 3], &low);
  EXPECT_TRUE(std::is_sorted(ads.begin(), ads.end(), C{}));
}

TEST_F(XPromoTest, NotANumberProbabilityIsNoChance) {
  XPromoAd ad({}, {Camp("p", 0, CampaignType::TESTING, 1.0f, std::numeric_limits<float>::quiet_NaN())});
  EXPECT_FLOAT_EQ(ad.GetProbability(), 0.0f);
}

TEST_F(XPromoTest, TheDebugTableDescribesTheAd) {
  XPromoAd ad({"mill2", AdType::INTERSTITIAL}, Testing());
  // One show moves the index from 0 to 1, so the current campaign is "b" while the ad keeps the id
  // "a".
  ad.CampaignDisplayed();
  auto t = ad.GenerateHashTable();
  EXPECT_EQ(t["campaign id"], "a");
  EXPECT_EQ(t["index"], 1);
  EXPECT_EQ(t["campaigns"].size(), 3u);
  EXPECT_EQ(t["campaigns"]["index 2"]["campaign id"], "c");
  EXPECT_EQ(t["index timestamps"]["timestamp 0"], START);
  EXPECT_EQ(t["current campaign"]["campaign id"], "b");
  EXPECT_EQ(t["creative"]["target game id"], "mill2");
}

TEST_F(XPromoTest, AdInfoNamesTheCampaignInTurnAndTheTargetGame) {
  XPromoAd ad({"mill2", AdType::REWARD}, Testing());
  ad.CampaignDisplayed();
  // The info takes its campaign from the one in turn, not from the ad's own id. The missing
  // prediction must stay empty rather than become 0.
  XPromoAdInfo info(&ad, "end_screen", "unit-7", true, 0.1f, 0.2f, 0.3f, std::nullopt, 4, "reward");
  EXPECT_EQ(info.campaignID, "b");
  EXPECT_EQ(info.creativeTargetGameID, "mill2");
  EXPECT_EQ(info.location, "end_screen");
  EXPECT_TRUE(info.providerNoFill);
  EXPECT_EQ(info.modelBid, 0.3f);
  EXPECT_FALSE(info.pLTV.has_value());
  EXPECT_EQ(info.appAddImpressionCount, 4);
}

}  // namespace
