#pragma once
// The registry's offline bookkeeping: how long the app was away, and whether to open the
// offline-earnings pop-up. Registering the economy UI's types installs it on the system clock;
// Install() puts one with another clock in its place. The registry calls in when it is
// configured, paused and resumed, and when the player collects.
//
// Times are whole seconds since 1970-01-01 UTC narrowed to 32 bits, kept under
// "while_away_time_stamp". Differences wrap like the 32-bit values do, so they stay right
// across the narrowing's wrap.

#include <cstdint>
#include <functional>
#include <memory>

#include "economy/UpgradeManager.h"

namespace TQGameplay {

class OfflineEarningsPopUp;

class OfflineEarnings : public IOfflineEarnings {
 public:
  /// Milliseconds since 1970-01-01 UTC.
  using TimeSource = std::function<int64_t()>;

  /// A null source reads the system clock.
  explicit OfflineEarnings(TimeSource now = {});
  /// Makes a feature with that clock the registry's and returns it.
  static std::shared_ptr<OfflineEarnings> Install(TimeSource now = {});
  static int64_t SystemMilliseconds();

  /// The current time in whole seconds, narrowed to 32 bits.
  int32_t Now() const;
  /// Seconds since the stored stamp (0 without one).
  int32_t SecondsAway() const;

  /// Opens the pop-up when the app was away longer than the registry's minimum (capped at its
  /// maximum) and none is showing. The stamp is left as it is.
  void CheckOfflineEarnings(UpgradeManager& registry) override;
  void ResetOfflineTime(UpgradeManager& registry) override;
  /// A pause stores the stamp; a resume runs the check.
  void OnApplicationPause(UpgradeManager& registry, bool paused) override;

  /// The pop-up opened by the last check, or null.
  OfflineEarningsPopUp* lastPopUp() const { return m_lastPopUp.get(); }

 private:
  TimeSource m_now;
  Engine::Ref<OfflineEarningsPopUp> m_lastPopUp;
};

}  // namespace TQGameplay
