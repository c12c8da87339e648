#pragma once
// One cross-promotion creative with its server-given campaigns: which campaign is in turn,
// how likely it is to be shown, and how ads rank by bid.
//
// Testing ads (campaign type TESTING or BOOST) rotate through their campaigns and remember
// the rotation in saved values named after the first campaign's id; other ads give up their
// bid once shown.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SaveData.h"

namespace TQCore::XPromo {

enum class CampaignType { ML = 0, TESTING = 1, BOOST = 2, DISABLED = 3 };
enum class AdType { INTERSTITIAL = 0, REWARD = 1, BANNER = 2, BIG_BANNER = 3 };

/// A campaign as the cross-promotion service hands it over (its type already derived).
struct CampaignData {
  std::string campaignID;
  int32_t impressionIndex = 0;
  float probability = 0.0f;
  float maxBid = 0.0f;
  XPromo::CampaignType campaignType = XPromo::CampaignType::ML;
};

struct CreativeData {
  std::string targetGameID;
  XPromo::AdType adType = XPromo::AdType::INTERSTITIAL;
};

struct MlPredictValues {
  std::optional<float> modelBid;
  std::optional<float> pLTV;
};

class XPromoAd {
 public:
  static constexpr const char* CAMPAIGN_INDEX_KEY = "campaign_index_";
  static constexpr const char* CAMPAIGN_INDEX_TIMESTAMP_KEY = "campaign_index_timestamp_";

  /// Minimum seconds between two shows of the same campaign slot.
  static inline int32_t s_campaignIndexResetTime = 0;

  /// Seconds since 1970-01-01 UTC; the system clock unless a test set another (empty: back to it).
  static int64_t Now();
  static void SetClock(std::function<int64_t()> clock);

  /// An empty campaign list makes a DISABLED ad with no campaign in turn.
  XPromoAd(CreativeData creative, std::vector<CampaignData> campaigns);

  /// The campaign in turn, or null when the index is past the end.
  const CampaignData* Campaign() const;
  bool IsTestingAd() const;
  float GetProbability() const;
  /// Call after the ad was shown.
  void CampaignDisplayed();
  void SetMlPredictValues(float modelBid, float pLTV);
  void ResetMLPredictValues();
  /// A description for debug screens.
  nlohmann::ordered_json GenerateHashTable() const;

  const CreativeData& Creative() const { return m_creative; }
  XPromo::CampaignType CampaignType() const { return m_campaignType; }
  XPromo::AdType AdType() const { return m_adType; }
  const XPromo::MlPredictValues& MlPredictValues() const { return m_mlPredictValues; }
  const std::string& campaignID() const { return m_campaignID; }
  int32_t campaignIndex() const { return m_campaignIndex; }
  const std::vector<int64_t>& campaignIndexTimestamps() const { return m_campaignIndexTimestamps; }
  const std::vector<CampaignData>& campaigns() const { return m_campaigns; }

  /// Ascending by the campaign's bid, ads without a campaign first; sorting with it puts the
  /// highest bid last. A bid that is not a finite number ranks with the lowest.
  struct BidComparer {
    static int Compare(const XPromoAd* x, const XPromoAd* y);
    /// Strict "sorts before", for std::sort.
    bool operator()(const XPromoAd* x, const XPromoAd* y) const { return Compare(x, y) < 0; }
  };

 private:
  std::string TimestampSubKey(size_t slot) const;

  CreativeData m_creative;
  XPromo::AdType m_adType = XPromo::AdType::INTERSTITIAL;
  XPromo::CampaignType m_campaignType = XPromo::CampaignType::DISABLED;
  std::string m_campaignID;
  std::vector<CampaignData> m_campaigns;
  int32_t m_campaignIndex = 0;
  std::vector<int64_t> m_campaignIndexTimestamps;
  XPromo::MlPredictValues m_mlPredictValues;
};

/// One shown ad, for reporting.
struct XPromoAdInfo {
  XPromoAdInfo(const XPromoAd* ad, std::string location, std::string adUnitId, bool providerNoFill, float cost,
               float appliedBid, std::optional<float> modelBid, std::optional<float> pLTV, int32_t appAddImpressionCount,
               std::string adUnitType);

  const XPromoAd* ad = nullptr;
  std::string location;
  std::string adUnitId;
  bool providerNoFill = false;
  float cost = 0.0f;
  float appliedBid = 0.0f;
  std::optional<float> modelBid;
  std::optional<float> pLTV;
  std::string appCreativeID;
  std::string campaignID;
  std::string creativeTargetGameID;
  int32_t appAddImpressionCount = 0;
  std::string adUnitType;
};

/// Low-latency impression counters of the cross-promotion service; declared, never created.
class XPromoBucketLLE : public SaveData::SimpleBucket {
 public:
  XPromoBucketLLE() : SimpleBucket("BUCKET_XPROMO_LLE", {"impressions_counter", "player_creatives_counter", "last_stored_day"}) {}
};

}  // namespace TQCore::XPromo
