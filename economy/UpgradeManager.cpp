/*
 * Holds the upgrades in parallel vectors of levels, definitions and hint flags, with a map from
 * each name to its shared index. A query resolves the name through IndexOf, then asks the
 * definition at that index. Levels are loaded at registration and written through on each change,
 * while accumulated decay stays in the saved values and is read when needed. Offline-earnings
 * calls are passed on to the installed feature, if there is one.
 */
#include "economy/UpgradeManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "core/Tarquel.h"
#include "economy/BaseBank.h"
#include "engine/base/log.h"

namespace TQGameplay {

int UpgradeManager::IndexOf(const std::string& upgradeName) const {
  auto it = m_upgradeIndex.find(upgradeName);
  if (it == m_upgradeIndex.end()) throw std::out_of_range("UpgradeManager: no upgrade named '" + upgradeName + "' is registered");
  return it->second;
}

void UpgradeManager::Register(const std::string& name, std::shared_ptr<UpgradeData> upgradeData, int defaultLevel) {
  if (!upgradeData) throw std::invalid_argument("UpgradeManager: upgrade '" + name + "' has no definition");
  // The insertion doubles as the duplicate test. The index stored is the slot that the push_backs
  // below fill, so the three vectors and m_nUpgrades must grow together.
  if (!m_upgradeIndex.emplace(name, m_nUpgrades).second)
    throw std::invalid_argument("UpgradeManager: upgrade '" + name + "' is already registered");
  // A saved level wins; defaultLevel counts only when none is saved under this name.
  m_upgradeLevel.push_back(Tarquel::GetInt(LEVEL_KEY, defaultLevel, name));
  m_upgradeData.push_back(std::move(upgradeData));
  m_hintsActive.push_back(false);
  ++m_nUpgrades;
}

void UpgradeManager::Configure() {
  // Set before the check and the event, so code they call already sees initialised() as true.
  m_initialised = true;
  if (m_hasOfflineEarnings) CheckOfflineEarnings();
  Configured.Send();
}

int UpgradeManager::GetLevel(const std::string& upgradeName) const { return m_upgradeLevel[IndexOf(upgradeName)]; }

int64_t UpgradeManager::GetCost(const std::string& upgradeName, int level, float multiplier) const {
  int i = IndexOf(upgradeName);
  return m_upgradeData[i]->GetCost(LevelOrCurrent(i, level), multiplier);
}

float UpgradeManager::GetValue(const std::string& upgradeName, int level) const {
  int i = IndexOf(upgradeName);
  const UpgradeData& data = *m_upgradeData[i];
  float v = data.GetValue(LevelOrCurrent(i, level), true);
  if (!data.CanDecay()) return v;
  // The stored decay is in units of the value: 100 less 30 is 70, and bounds of 20 to 60 bring
  // that to 60. The bounds hold even when the stored decay is 0.
  float r = v - Tarquel::GetFloat(DECAY_KEY, 0.0f, upgradeName);
  // The lower bound is tested first.
  if (r < data.GetDecayMin()) return data.GetDecayMin();
  if (r > data.GetDecayMax()) return data.GetDecayMax();
  return r;
}

std::string UpgradeManager::GetCostFormatted(const std::string& upgradeName, int level, float multiplier) const {
  int i = IndexOf(upgradeName);
  return m_upgradeData[i]->GetFormattedCost(LevelOrCurrent(i, level), m_isLocalised, multiplier);
}

std::string UpgradeManager::GetValueFormatted(const std::string& upgradeName, int level) const {
  int i = IndexOf(upgradeName);
  return m_upgradeData[i]->GetFormattedValue(LevelOrCurrent(i, level), m_isLocalised);
}

std::string UpgradeManager::GetName(const std::string& upgradeName) const { return Data(upgradeName).GetName(m_isLocalised); }

bool UpgradeManager::IsAtLevelCap(const std::string& upgradeName) const {
  int i = IndexOf(upgradeName);
  return m_upgradeData[i]->IsAtLevelCap(m_upgradeLevel[i]);
}

const std::shared_ptr<UpgradeData>& UpgradeManager::GetUpgradeData(const std::string& upgradeName) const {
  return m_upgradeData[IndexOf(upgradeName)];
}

std::vector<std::string> UpgradeManager::UpgradeNames() const {
  std::vector<std::string> names(m_upgradeIndex.size());
  // The map iterates in name order, so each name is placed by its index; the indices run from 0
  // without gaps and fill every slot.
  for (const auto& [name, index] : m_upgradeIndex) names[index] = name;
  return names;
}

bool UpgradeManager::AreAllHintsActive() const {
  return std::all_of(m_hintsActive.begin(), m_hintsActive.end(), [](bool b) { return b; });
}

void UpgradeManager::Upgrade(const std::string& upgradeName, bool videoReward, const std::string& currencyId, float multiplier) {
  int i = IndexOf(upgradeName);
  int level = m_upgradeLevel[i];
  // Priced at the level being left, before the raise; a video reward is reported as costing 0.
  int64_t cost = videoReward ? 0 : m_upgradeData[i]->GetCost(level, multiplier);
  // Only a tampered saved level gets here; the level stays rather than wrapping.
  const int next = level == std::numeric_limits<int>::max() ? level : level + 1;
  // Memory and the saved value both change before the event, so that handlers see the new level.
  m_upgradeLevel[i] = next;
  Tarquel::SetInt(LEVEL_KEY, next, upgradeName);
  UpgradeUpgraded.Send(upgradeName);
  // The report keeps the low 32 bits of the cost.
  SendLedraEvents(upgradeName, static_cast<int32_t>(cost), videoReward, next, currencyId);
  // Set after the event, so a handler calling GetLastUpgradeType still gets the previous purchase.
  m_lastUpgrade = upgradeName;
}

void UpgradeManager::SendLedraEvents(const std::string& upgradeName, int cost, bool videoReward, int level, const std::string& currencyId) {
  auto* analytics = Ostrum::Analytics();
  if (!analytics) return;
  BaseBank* bank = BaseBank::Instance();
  // Callers pay before upgrading, so this is what remains after the purchase, or 0 without a bank.
  const int64_t balance = bank ? bank->Money(currencyId) : 0;
  auto e = std::make_shared<TQCore::Analytics::GenericEvent>(UPGRADES_EVENT);
  e->AddStringParam(0, upgradeName);
  e->AddStringParam(1, upgradeName);
  e->AddBoolParam(0, videoReward);
  e->AddIntParam(0, level);
  e->AddIntParam(1, cost);
  // Narrowed like the cost: 4294967301 is reported as 5.
  e->AddIntParam(2, static_cast<int32_t>(balance));
  analytics->CloseEventWithKey(analytics->AddEventWithKey(std::move(e)));
}

void UpgradeManager::TryDecay(const std::string& upgradeName) {
  int i = IndexOf(upgradeName);
  const UpgradeData& data = *m_upgradeData[i];
  if (!data.CanDecay()) return;
  float v = data.GetValue(m_upgradeLevel[i], true);
  float d = Tarquel::GetFloat(DECAY_KEY, 0.0f, upgradeName);
  // The last step may go below the minimum; reads clamp it.
  if (v - d > data.GetDecayMin()) {
    Tarquel::SetFloat(DECAY_KEY, d + data.GetDecayValue(), upgradeName);
    Tarquel::Save();
  }
}

void UpgradeManager::ResetAll() {
  // This saves a 0 and does not remove the key, so a later Register loads 0 and not its
  // defaultLevel.
  for (const auto& [name, index] : m_upgradeIndex) Tarquel::SetInt(LEVEL_KEY, 0, name);
  std::fill(m_upgradeLevel.begin(), m_upgradeLevel.end(), 0);
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, std::shared_ptr<UpgradeData> upgradeData, int defaultLevel) {
  m_offlineEarningsKey = name;
  m_hasOfflineEarnings = true;
  m_minTimeAway = static_cast<float>(MIN_TIME_AWAY);
  m_maxTimeAway = static_cast<float>(MAX_TIME_AWAY);
  // A missing feature is only logged; the upgrade is still registered and can be priced and raised
  // like the others.
  if (!s_offlineEarnings)
    Engine::Log::Error("offline earnings for '", name, "' stay off: the pop-up's module is not set up (RegisterEconomyUiTypes installs it)");
  Register(name, std::move(upgradeData), defaultLevel);
}

void UpgradeManager::CheckOfflineEarnings() {
  // The local copy shares ownership, so the feature outlives the call even if SetOfflineEarnings
  // replaces it meanwhile.
  if (auto feature = s_offlineEarnings) feature->CheckOfflineEarnings(*this);
}

void UpgradeManager::ResetOfflineTime() {
  if (auto feature = s_offlineEarnings) feature->ResetOfflineTime(*this);
}

void UpgradeManager::OnApplicationPause(bool paused) {
  // Configure sets the second flag, so a pause during start-up is dropped.
  if (!m_hasOfflineEarnings || !m_initialised) return;
  if (auto feature = s_offlineEarnings) feature->OnApplicationPause(*this, paused);
}

}  // namespace TQGameplay
