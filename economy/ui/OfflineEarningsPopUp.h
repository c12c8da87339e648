#pragma once
// The pop-up that greets a player who was away: it shows what was earned meanwhile (whole
// minutes away times the rounded earnings per minute) and pays it into the bank when one of
// its reward buttons is pressed. At most one is open at a time.

#include <cstdint>
#include <string>

#include "economy/ui/VideoEarningsButtons.h"
#include "engine/object/type_registry_fwd.h"
#include "ui/PopUpBase.h"

namespace Engine {
class Text;
}

namespace TQGameplay {

class OfflineEarningsPopUp : public TQCore::UI::PopUpBase {
 public:
  static constexpr const char* PREFAB_NAME = "Prefabs/Popups/OfflineEarningsPopUp";
  static constexpr const char* OFFLINE_EARNINGS_DESCRIPTION = "offline_earnings";
  static constexpr const char* PLAYER_INTERACTION_SCHEMA = "reward_offline_earnings";

  static bool IsShowing() { return s_isShowing; }
  /// Tests start with none showing.
  static void ResetIsShowing() { s_isShowing = false; }

  /// `time`: seconds away (the caller caps it); `earningsPerMinute` is rounded to a whole
  /// number, ties to even. Negative inputs count as 0; the amount saturates at the 32-bit range.
  void Configure(int time, float earningsPerMinute);
  /// Pays the amount (whatever the button), resets the time stamp and closes; a second press
  /// while the pop-up closes does nothing.
  void OnButtonSelection(VideoEarningsButtons::ButtonTypePressed buttonType);

  int amount() const { return m_amount; }
  bool collected() const { return m_collected; }

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(Engine::TypeBuilder<OfflineEarningsPopUp>& t);

 private:
  void SendLedraEvent(VideoEarningsButtons::ButtonTypePressed buttonType);

  static inline bool s_isShowing = false;
  Engine::Ref<Engine::Text> m_amountUI;
  std::string m_earnedAmountFormat = "#,##0";
  std::string m_symbol = "$";
  Engine::Ref<VideoEarningsButtons> m_earningsButtons;
  int32_t m_amount = 0;
  bool m_collected = false;
};

}  // namespace TQGameplay
