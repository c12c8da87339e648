#pragma once
// The registry of every upgrade the player can buy: a name, its definition and its saved
// level. It prices and values each level, raises the level on a purchase (the caller has
// already paid through the bank), announces it and reports it to analytics.
//
// Unknown names throw std::out_of_range naming the upgrade. A level below 0 in a query
// means the current level.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "economy/UpgradeData.h"
#include "engine/base/event.h"

namespace TQGameplay {

class UpgradeManager;

/// The offline-earnings feature, installed by the module that owns its pop-up. The registry
/// keeps the switches and calls in at its hooks: Configure and a resume run the check, the
/// collection resets the time stamp, and a pause records it.
class IOfflineEarnings {
 public:
  virtual ~IOfflineEarnings() = default;
  virtual void CheckOfflineEarnings(UpgradeManager& registry) = 0;
  virtual void ResetOfflineTime(UpgradeManager& registry) = 0;
  /// Only while offline earnings are on and the registry is configured.
  virtual void OnApplicationPause(UpgradeManager& registry, bool paused) = 0;
};

class UpgradeManager : public TQCore::Utils::MonoSingleton<UpgradeManager> {
 public:
  using StringDelegate = Engine::Delegate<void(const std::string& text)>;
  using BasicDelegate = Engine::Delegate<void()>;

  static constexpr int MIN_TIME_AWAY = 60;
  static constexpr int MAX_TIME_AWAY = 7200;
  static constexpr int MAX_CHANCE_FREE_UPGRADE = 100;
  static constexpr const char* UPGRADES_EVENT = "upgrades";
  static constexpr const char* LEVEL_KEY = "upgrade_manager_upgrade";
  static constexpr const char* DECAY_KEY = "upgrade_decay";
  static constexpr const char* TIME_STAMP_KEY = "while_away_time_stamp";

  /// Fired with the upgrade's name after each purchase; handlers see the new level.
  static inline Engine::Event<const std::string&> UpgradeUpgraded;
  /// Fired when Configure finishes.
  static inline Engine::Event<> Configured;
  /// Fired with an upgrade's name when what its blocker says may have changed.
  static inline Engine::Event<const std::string&> AvailabilityChanged;

  /// Why an upgrade cannot be bought right now (a short hint such as "Board full"), or ""
  /// when nothing stands in the way.
  using Blocker = std::function<std::string()>;

  void Init() override { m_isLocalised = false; }
  void OnApplicationPause(bool paused) override;

  /// Throws std::invalid_argument, before anything changes, for a name registered twice or
  /// a missing definition.
  void Register(const std::string& name, std::shared_ptr<UpgradeData> upgradeData, int defaultLevel);
  void Configure();
  void SetLocalised(bool localised) { m_isLocalised = localised; }
  bool IsLocalised() const { return m_isLocalised; }

  bool IsRegistered(const std::string& upgradeName) const { return m_upgradeIndex.count(upgradeName) > 0; }
  int GetLevel(const std::string& upgradeName) const;
  int64_t GetCost(const std::string& upgradeName, int level, float multiplier) const;
  /// Capped by an internal cap, then decayed and held within the decay bounds.
  float GetValue(const std::string& upgradeName, int level) const;
  std::string GetCostFormatted(const std::string& upgradeName, int level, float multiplier) const;
  std::string GetValueFormatted(const std::string& upgradeName, int level) const;
  std::string GetName(const std::string& upgradeName) const;
  bool IsAtLevelCap(const std::string& upgradeName) const;
  const std::shared_ptr<UpgradeData>& GetUpgradeData(const std::string& upgradeName) const;
  int GetOrder(const std::string& upgradeName) const { return Data(upgradeName).GetOrder(); }
  int GetGamesPlayedThisBootForVideoReward(const std::string& upgradeName) const {
    return Data(upgradeName).GetGamesPlayedThisBootForVideoReward();
  }
  int GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& upgradeName) const {
    return Data(upgradeName).GetAttemptsWhilstAvailableBeforeUpgradeHint();
  }
  int GetFreeUpgradeAfterUpgradingChance(const std::string& upgradeName) const {
    return Data(upgradeName).GetFreeUpgradeAfterUpgradingChance();
  }
  bool GetForceUpdateOnHint(const std::string& upgradeName) const { return Data(upgradeName).GetForceUpdateOnHint(); }
  bool GetFreeUpgradeAfterUpgrading(const std::string& upgradeName) const { return Data(upgradeName).GetFreeUpgradeAfterUpgrading(); }
  void SetUpgradeHintActive(const std::string& upgradeName, bool active) { m_hintsActive[IndexOf(upgradeName)] = active; }
  /// True for an empty registry.
  bool AreAllHintsActive() const;
  const std::string& GetLastUpgradeType() const { return m_lastUpgrade; }
  void LastUpgradePurchasedForVideo(const std::string& type) {
    if (m_lastUpgrade == type) m_lastUpgrade.clear();
  }

  /// Installs (or, with an empty function, removes) the blocker of an upgrade; the buttons
  /// refuse a blocked purchase and show the hint. Throws std::out_of_range for an unknown name.
  void SetBlocker(const std::string& upgradeName, Blocker blocker);
  /// The blocker's hint, "" when the upgrade has none or it lets the purchase through.
  std::string BlockedReason(const std::string& upgradeName) const;
  /// Tells the buttons to ask the blocker again.
  static void NotifyAvailabilityChanged(const std::string& upgradeName) { AvailabilityChanged.Send(upgradeName); }

  /// Raises the level by one. Takes no money and tests no cap: callers pay and test first.
  void Upgrade(const std::string& upgradeName, bool videoReward, const std::string& currencyId, float multiplier);
  /// Adds the definition's decay step to the stored decay while the decayed value is above
  /// its minimum, and saves.
  void TryDecay(const std::string& upgradeName);
  /// Every level to 0, saved; decay, hints and the last purchase stay.
  void ResetAll();
  void SendLedraEvents(const std::string& upgradeName, int cost, bool videoReward, int level, const std::string& currencyId);

  int upgradeCount() const { return m_nUpgrades; }
  /// The registered names in registration order (index order).
  std::vector<std::string> UpgradeNames() const;

  // Offline earnings: the registry's switches, and the hooks the feature is called at.
  /// Names the upgrade whose value pays offline earnings, switches them on, then registers it.
  void RegisterOfflineEarnings(const std::string& name, std::shared_ptr<UpgradeData> upgradeData, int defaultLevel);
  void EnableOfflineEarnings(bool enabled) { m_hasOfflineEarnings = enabled; }
  /// Runs the installed feature's check; nothing without one.
  void CheckOfflineEarnings();
  void ResetOfflineTime();
  static void SetOfflineEarnings(std::shared_ptr<IOfflineEarnings> feature) { s_offlineEarnings = std::move(feature); }
  static const std::shared_ptr<IOfflineEarnings>& OfflineEarningsFeature() { return s_offlineEarnings; }
  const std::string& offlineEarningsKey() const { return m_offlineEarningsKey; }
  float minTimeAway() const { return m_minTimeAway; }
  float maxTimeAway() const { return m_maxTimeAway; }
  bool hasOfflineEarnings() const { return m_hasOfflineEarnings; }
  bool initialised() const { return m_initialised; }

 private:
  int IndexOf(const std::string& upgradeName) const;
  const UpgradeData& Data(const std::string& upgradeName) const { return *m_upgradeData[IndexOf(upgradeName)]; }
  int LevelOrCurrent(int index, int level) const { return level < 0 ? m_upgradeLevel[index] : level; }

  static inline std::shared_ptr<IOfflineEarnings> s_offlineEarnings;

  std::map<std::string, int> m_upgradeIndex;
  std::vector<int> m_upgradeLevel;
  std::vector<std::shared_ptr<UpgradeData>> m_upgradeData;
  int m_nUpgrades = 0;
  std::vector<bool> m_hintsActive;
  std::map<std::string, Blocker> m_blockers;
  std::string m_offlineEarningsKey;
  bool m_initialised = false;
  float m_minTimeAway = 0.0f;
  float m_maxTimeAway = 0.0f;
  bool m_hasOfflineEarnings = false;
  // Cleared by Init, so names are plain unless SetLocalised(true) is called.
  bool m_isLocalised = true;
  std::string m_lastUpgrade;
};

}  // namespace TQGameplay
