/*
 * Measures an absence as the difference between the clock and a stored stamp, and turns a long
 * enough one into a pop-up. Pausing writes the stamp; resuming compares against it, and
 * CheckOfflineEarnings then loads, initialises and configures the pop-up in that order. The clock
 * is injected, so the same path runs on any time source.
 */
#include "economy/ui/OfflineEarnings.h"

#include <algorithm>
#include <chrono>

#include "core/Tarquel.h"
#include "economy/ui/OfflineEarningsPopUp.h"
#include "engine/base/log.h"
#include "engine/object/world.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"

namespace TQGameplay {

// Calling an empty std::function throws, so it is replaced here and Now() can call m_now
// unchecked.
OfflineEarnings::OfflineEarnings(TimeSource now) : m_now(now ? std::move(now) : TimeSource(&OfflineEarnings::SystemMilliseconds)) {}

std::shared_ptr<OfflineEarnings> OfflineEarnings::Install(TimeSource now) {
  auto feature = std::make_shared<OfflineEarnings>(std::move(now));
  UpgradeManager::SetOfflineEarnings(feature);
  return feature;
}

// The wall clock is used because the stamp is compared across runs of the app, where a steady
// clock's starting point may differ.
int64_t OfflineEarnings::SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t OfflineEarnings::Now() const { return static_cast<int32_t>(m_now() / 1000); }

int32_t OfflineEarnings::SecondsAway() const {
  const int32_t now = Now();
  const int32_t stamp = Tarquel::GetInt(UpgradeManager::TIME_STAMP_KEY, now);
  // Unsigned subtraction wraps without undefined behaviour: a stamp of 2147483647 and a current
  // value of -2147483648 give 1 second.
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(stamp));
}

void OfflineEarnings::CheckOfflineEarnings(UpgradeManager& registry) {
  int32_t away = SecondsAway();
  // An absence exactly equal to the minimum does not count. With no stamp stored, the absence is
  // 0.
  if (static_cast<float>(away) <= registry.minTimeAway()) return;
  if (static_cast<float>(away) > registry.maxTimeAway()) away = static_cast<int32_t>(registry.maxTimeAway());
  if (OfflineEarningsPopUp::IsShowing()) return;

  const std::string& key = registry.offlineEarningsKey();
  const auto names = registry.UpgradeNames();
  // The key is checked before anything is created, so a misconfigured upgrade leaves no pop-up
  // object behind.
  if (std::find(names.begin(), names.end(), key) == names.end()) {
    Engine::Log::Error("offline earnings: the upgrade '", key, "' that pays them is not registered");
    return;
  }
  auto prefab = Engine::Resources::Load<Engine::Prefab>(OfflineEarningsPopUp::PREFAB_NAME);
  if (!prefab) {
    Engine::Log::Error("offline earnings: no pop-up template at '", OfflineEarningsPopUp::PREFAB_NAME, "'");
    return;
  }
  Engine::GameObject* go = Engine::Instantiate(*prefab);
  if (!go) return;  // the loader has named the fault
  auto* popup = TQCore::UI::PopUpBase::InitialisePopup<OfflineEarningsPopUp>(go);
  if (!popup) {
    // Without the hub's canvas nothing is shown, and nothing may stay behind claiming to be.
    Engine::Log::Warning("offline earnings: the pop-up could not be shown (no pop-up canvas, or no OfflineEarningsPopUp on its root)");
    Engine::DestroyImmediate(go);
    return;
  }
  m_lastPopUp = Engine::Ref<OfflineEarningsPopUp>(popup);
  popup->Configure(away, registry.GetValue(key, -1));
}

// The upgrade registry is not needed: the stamp lives in the stored settings, under the key
// SecondsAway reads.
void OfflineEarnings::ResetOfflineTime(UpgradeManager&) { Tarquel::SetInt(UpgradeManager::TIME_STAMP_KEY, Now()); }

void OfflineEarnings::OnApplicationPause(UpgradeManager& registry, bool paused) {
  if (paused) ResetOfflineTime(registry);
  else CheckOfflineEarnings(registry);
}

}  // namespace TQGameplay
