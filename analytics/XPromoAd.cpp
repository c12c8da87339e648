/*
 * Holds the campaigns of one ad as sorted slots, one of them in turn, and answers what to show and
 * how likely it is. For a testing ad the constructor restores the slot in turn and the last show
 * times from saved values, GetProbability reads them, and CampaignDisplayed updates and saves
 * them. The campaign with the lowest impression index sets the ad's type and the names of the
 * saved values. Times come from Now, whose clock can be replaced.
 */
#include "analytics/XPromoAd.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/Tarquel.h"

namespace TQCore::XPromo {

namespace {

std::function<int64_t()>& Clock() {
  static std::function<int64_t()> s_clock;
  return s_clock;
}

nlohmann::ordered_json CampaignTable(const CampaignData& c) {
  return {{"campaign id", c.campaignID},
          {"impression index", c.impressionIndex},
          {"probability", c.probability},
          {"max bid", c.maxBid},
          {"campaign type", static_cast<int>(c.campaignType)}};
}

/// A bid as it ranks: anything that is not a finite number ranks below every real bid.
float RankedBid(float bid) { return std::isfinite(bid) ? bid : -INFINITY; }

}  // namespace

int64_t XPromoAd::Now() {
  if (Clock()) return Clock()();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void XPromoAd::SetClock(std::function<int64_t()> clock) { Clock() = std::move(clock); }

// m_adType is read from the member m_creative, since the parameter has been moved from by then;
// this relies on m_creative being declared first.
XPromoAd::XPromoAd(CreativeData creative, std::vector<CampaignData> campaigns)
    : m_creative(std::move(creative)), m_adType(m_creative.adType), m_campaigns(std::move(campaigns)) {
  // A slot is a position in this sorted list, not an impression index: indexes 5, 2, 9 become
  // slots 1, 0, 2. Campaigns with equal indexes keep the order they came in.
  std::stable_sort(m_campaigns.begin(), m_campaigns.end(),
                   [](const CampaignData& a, const CampaignData& b) { return a.impressionIndex < b.impressionIndex; });
  m_campaignIndexTimestamps.assign(m_campaigns.size(), 0);
  if (m_campaigns.empty()) return;  // a disabled ad with no campaign in turn
  m_campaignID = m_campaigns.front().campaignID;
  m_campaignType = m_campaigns.front().campaignType;
  // Other ads stop here: they stay on slot 0, read no saved values and keep their timestamps at 0.
  if (!IsTestingAd()) return;

  // m_campaignID is part of the saved name, so it has to be set before this read.
  m_campaignIndex = Tarquel::GetInt(CAMPAIGN_INDEX_KEY, 0, m_campaignID);
  // The saved index may come from a longer campaign list: index 3 with two campaigns starts again
  // at 0.
  if (m_campaignIndex < 0 || static_cast<size_t>(m_campaignIndex) >= m_campaigns.size()) m_campaignIndex = 0;
  // A time ahead of now means the clock was set back; from now on the slot waits at most one
  // reset time instead of until the clock catches up.
  int64_t now = Now();
  for (size_t i = 0; i < m_campaigns.size(); ++i)
    m_campaignIndexTimestamps[i] = std::min(Tarquel::GetLong(CAMPAIGN_INDEX_TIMESTAMP_KEY, 0, TimestampSubKey(i)), now);
}

std::string XPromoAd::TimestampSubKey(size_t slot) const { return m_campaignID + "_" + std::to_string(slot); }

const CampaignData* XPromoAd::Campaign() const {
  if (m_campaignIndex < 0 || static_cast<size_t>(m_campaignIndex) >= m_campaigns.size()) return nullptr;
  return &m_campaigns[static_cast<size_t>(m_campaignIndex)];
}

bool XPromoAd::IsTestingAd() const {
  return m_campaignType == XPromo::CampaignType::TESTING || m_campaignType == XPromo::CampaignType::BOOST;
}

float XPromoAd::GetProbability() const {
  const CampaignData* c = Campaign();
  if (!c || !std::isfinite(c->probability)) return 0.0f;
  // The clamp keeps the elapsed time from going negative when the clock is behind the last show.
  // With a reset time of 60, a slot shown at 1000 gives 0 at 1059 and its campaign's probability
  // from 1060 on.
  int64_t shown = std::min(m_campaignIndexTimestamps[static_cast<size_t>(m_campaignIndex)], Now());
  return Now() - shown >= s_campaignIndexResetTime ? c->probability : 0.0f;
}

void XPromoAd::CampaignDisplayed() {
  if (!Campaign()) return;
  if (!IsTestingAd()) {
    // Changes the copy in memory only; nothing is saved, so a newly built ad has the bid it is
    // given.
    m_campaigns[static_cast<size_t>(m_campaignIndex)].maxBid = 0.0f;
    ResetMLPredictValues();
    return;
  }
  auto slot = static_cast<size_t>(m_campaignIndex);
  // The time belongs to the slot just shown, so it is stored before the index moves on.
  m_campaignIndexTimestamps[slot] = Now();
  Tarquel::SetLong(CAMPAIGN_INDEX_TIMESTAMP_KEY, m_campaignIndexTimestamps[slot], TimestampSubKey(slot));
  // Wraps round after the last slot: three campaigns go 0, 1, 2, 0. The new index is saved so that
  // the rotation continues after a restart.
  m_campaignIndex = slot + 1 >= m_campaigns.size() ? 0 : static_cast<int32_t>(slot + 1);
  Tarquel::SetInt(CAMPAIGN_INDEX_KEY, m_campaignIndex, m_campaignID);
}

void XPromoAd::SetMlPredictValues(float modelBid, float pLTV) { m_mlPredictValues = {modelBid, pLTV}; }

void XPromoAd::ResetMLPredictValues() { m_mlPredictValues = {}; }

nlohmann::ordered_json XPromoAd::GenerateHashTable() const {
  nlohmann::ordered_json campaigns = nlohmann::ordered_json::object();
  for (const auto& c : m_campaigns) campaigns["index " + std::to_string(c.impressionIndex)] = CampaignTable(c);
  nlohmann::ordered_json timestamps = nlohmann::ordered_json::object();
  for (size_t i = 0; i < m_campaignIndexTimestamps.size(); ++i)
    timestamps["timestamp " + std::to_string(i)] = m_campaignIndexTimestamps[i];
  const CampaignData* current = Campaign();
  return {{"campaign id", m_campaignID},
          {"campaigns", campaigns},
          {"index", m_campaignIndex},
          {"index timestamps", timestamps},
          {"current campaign", current ? CampaignTable(*current) : nlohmann::ordered_json("none")},
          {"creative", {{"target game id", m_creative.targetGameID}, {"ad type", static_cast<int>(m_adType)}}}};
}

int XPromoAd::BidComparer::Compare(const XPromoAd* x, const XPromoAd* y) {
  const CampaignData* a = x ? x->Campaign() : nullptr;
  const CampaignData* b = y ? y->Campaign() : nullptr;
  // Without two campaigns only their presence counts: none against one gives -1, none against none
  // gives 0.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  // Ranking before comparing keeps the order consistent. A raw NaN would seem equal to both 1 and
  // 2, which std::sort does not allow.
  float bidA = RankedBid(a->maxBid), bidB = RankedBid(b->maxBid);
  return bidA < bidB ? -1 : (bidB < bidA ? 1 : 0);
}

XPromoAdInfo::XPromoAdInfo(const XPromoAd* ad_, std::string location_, std::string adUnitId_, bool providerNoFill_,
                           float cost_, float appliedBid_, std::optional<float> modelBid_, std::optional<float> pLTV_,
                           int32_t appAddImpressionCount_, std::string adUnitType_)
    : ad(ad_), location(std::move(location_)), adUnitId(std::move(adUnitId_)), providerNoFill(providerNoFill_), cost(cost_),
      appliedBid(appliedBid_), modelBid(modelBid_), pLTV(pLTV_), appAddImpressionCount(appAddImpressionCount_),
      adUnitType(std::move(adUnitType_)) {
  // The ids are copied now because CampaignDisplayed can move the ad on to another campaign.
  // Without an ad both stay empty.
  if (!ad) return;
  if (const CampaignData* c = ad->Campaign()) campaignID = c->campaignID;
  creativeTargetGameID = ad->Creative().targetGameID;
}

}  // namespace TQCore::XPromo
