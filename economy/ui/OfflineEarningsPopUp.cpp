/*
 * Computes the reward once in Configure, shows it, and pays that same m_amount when the button row
 * calls back into OnButtonSelection. The static s_isShowing is shared by all instances and tells
 * the offline check whether to open another; it is raised by Awake and Configure, and lowered on
 * collection or destruction.
 */
#include "economy/ui/OfflineEarningsPopUp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/ui/text.h"

namespace TQGameplay {

void OfflineEarningsPopUp::Awake() { s_isShowing = true; }

void OfflineEarningsPopUp::OnDestroy() {
  PopUpBase::OnDestroy();
  // A pop-up that went without being collected (the back key) must not block the next one.
  s_isShowing = false;
}

void OfflineEarningsPopUp::Configure(int time, float earningsPerMinute) {
  // NaN and infinity become 0 here, because converting them to an integer later would be
  // undefined.
  const double perMinute = std::isfinite(earningsPerMinute) ? std::max(0.0, std::nearbyint(static_cast<double>(earningsPerMinute))) : 0.0;
  const double minutes = static_cast<double>(std::max(0, time / 60));
  // The product is formed and capped as a double, so it cannot overflow before the cast. For
  // example, 3599 seconds at 2.5 per minute is 59 whole minutes times 2, which is 118.
  m_amount = static_cast<int32_t>(std::min(perMinute * minutes, static_cast<double>(std::numeric_limits<int32_t>::max())));

  if (m_amountUI) {
    std::string number;
    try {
      number = Engine::Format::Number(static_cast<int64_t>(m_amount), m_earnedAmountFormat);
    } catch (const std::invalid_argument& e) {
      Engine::Log::Error("OfflineEarningsPopUp '", name(), "': m_earnedAmountFormat '", m_earnedAmountFormat, "' cannot be applied: ", e.what());
      // A malformed pattern still shows the amount, as plain digits.
      number = std::to_string(m_amount);
    }
    m_amountUI->SetText(m_symbol + number);
  }
  s_isShowing = true;
  if (VideoEarningsButtons* row = m_earningsButtons.get()) {
    // The row keeps this callback, so it holds a reference that can be tested instead of a bare
    // this, and a press after the pop-up has gone does nothing.
    Engine::Ref<OfflineEarningsPopUp> self(this);
    row->Config(m_amount, [self](VideoEarningsButtons::ButtonTypePressed type) {
      if (self) self->OnButtonSelection(type);
    });
  }
}

void OfflineEarningsPopUp::OnButtonSelection(VideoEarningsButtons::ButtonTypePressed buttonType) {
  // The closing animation leaves the buttons on screen for a moment; they pay once.
  if (m_collected) return;
  // Set before paying and closing, so a further call made during either is turned away.
  m_collected = true;
  // Restarts the measured absence, so the time being paid for is not counted again by the next
  // check.
  if (UpgradeManager* registry = UpgradeManager::Instance()) registry->ResetOfflineTime();
  if (BaseBank* bank = BaseBank::Instance()) bank->AddMoney(m_amount, OFFLINE_EARNINGS_DESCRIPTION, "collect", "");
  Close(true);
  // The pop-up stops counting as showing at collection, without waiting for OnDestroy.
  s_isShowing = false;
  if (buttonType == VideoEarningsButtons::ButtonTypePressed::COLLECT) SendLedraEvent(buttonType);
}

void OfflineEarningsPopUp::SendLedraEvent(VideoEarningsButtons::ButtonTypePressed buttonType) {
  auto* analytics = Ostrum::Analytics();
  if (!analytics) return;
  const bool multiplied = buttonType == VideoEarningsButtons::ButtonTypePressed::DOUBLE ||
                          buttonType == VideoEarningsButtons::ButtonTypePressed::TRIPLE;
  const auto action = multiplied ? buttonType : VideoEarningsButtons::ButtonTypePressed::COLLECT;
  // The action is sent both as its name and as its enum number, together with the amount.
  analytics->AddEvent(std::make_shared<TQCore::Analytics::PlayerInteractionEvent>(PLAYER_INTERACTION_SCHEMA, ToString(action),
                                                                                  static_cast<int32_t>(action), m_amount));
}

void OfflineEarningsPopUp::Reflect(Engine::TypeBuilder<OfflineEarningsPopUp>& t) {
  t.Field("m_amountUI", &OfflineEarningsPopUp::m_amountUI)
      .Field("m_earnedAmountFormat", &OfflineEarningsPopUp::m_earnedAmountFormat)
      .Field("m_symbol", &OfflineEarningsPopUp::m_symbol)
      .Field("m_earningsButtons", &OfflineEarningsPopUp::m_earningsButtons);
}

}  // namespace TQGameplay
