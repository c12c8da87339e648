/*
 * Shows one currency's balance as text that rolls toward the bank's figure in steps. OnEnable
 * snaps to the current balance; from then on MoneyValueChanged moves the target, m_value, and
 * Update walks the displayed m_followValue after it with a tally sound and haptics. The text goes
 * to the label Awake finds through the type registry; without one the widget still counts but
 * shows nothing.
 */
#include "economy/ui/CoinWidget.h"

#include <algorithm>

#include "core/Tarquel.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioSoundList.h"
#include "economy/BaseBank.h"
#include "economy/MoneyMath.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

namespace {

// Start and OnDestroy both build the delegate here, so that the one removed matches the one added.
BaseBank::BankTransactionDelegate Handler(CoinWidget* w) { return BaseBank::BankTransactionDelegate::Bind<&CoinWidget::HandleMoneyEarned>(w); }

int64_t Balance(const std::string& currencyID) {
  BaseBank* bank = BaseBank::Instance();
  return bank ? bank->Money(currencyID) : 0;
}

}  // namespace

void CoinWidget::Awake() {
  if (!m_currentMoney) return;
  const Engine::TypeRegistry& registry = Engine::TypeRegistry::Get();
  for (const auto& c : m_currentMoney->components()) {
    const Engine::TypeInfo* info = registry.FindByObject(c.get());
    if (!info) continue;
    const bool supported = std::any_of(SUPPORTED_TEXT_COMPONENTS.begin(), SUPPORTED_TEXT_COMPONENTS.end(),
                                       [&](const char* kind) { return info->name == kind; });
    if (!supported) continue;
    m_textProperty = info->FindField(TEXT_PROPERTY);
    if (!m_textProperty) continue;
    m_label = Engine::Ref<Engine::Component>(c.get());
    m_labelType = info;
    return;
  }
  Engine::Log::Warning("CoinWidget '", name(), "': m_currentMoney '", m_currentMoney->name(), "' has no text label");
}

void CoinWidget::OnEnable() {
  // A full timer lets the first roll after enabling step on the next Update instead of waiting out
  // m_valueDelay.
  m_delayTimer = m_valueDelay;
  m_value = m_followValue = Balance(m_currencyID);
  WriteLabel();
  // The speed is a divisor in Update: at 1 the step is the whole difference, so the roll lands in
  // one step.
  if (m_valueInterpSpeed < 2) m_valueInterpSpeed = 1;
}

void CoinWidget::Start() { BaseBank::MoneyValueChanged += Handler(this); }

void CoinWidget::OnDisable() { StopAllCoroutines(); }

void CoinWidget::OnDestroy() { BaseBank::MoneyValueChanged -= Handler(this); }

// With a roll from 100 to 200 showing 150, an animated 300 makes the text jump to 200 and roll on
// from there.
void CoinWidget::SetValue(int64_t newValue, bool animate) {
  if (!animate) {
    m_value = m_followValue = newValue;
  } else if (newValue != m_value) {
    // A roll in progress is cut short: it starts again from the last target.
    m_followValue = m_value;
    m_value = newValue;
  }
  WriteLabel();
}

void CoinWidget::HandleMoneyEarned(int64_t newAmount, const std::string& currencyID, int64_t) {
  if (currencyID != m_currencyID) return;
  SetValue(newAmount, true);
}

void CoinWidget::Update() {
  // m_audioPlayed stays true after the last step, so one more pass gets through to stop the sound
  // before the widget idles.
  if (m_followValue == m_value && !m_audioPlayed) return;
  m_delayTimer += Engine::Time::deltaTime();
  if (m_delayTimer < m_valueDelay) return;
  m_delayTimer = 0.0f;

  if (m_followValue == m_value) {
    // Only the tally: a purchase or a merge sounding over it on the channel plays on.
    Tarquel::StopSFXClip(TQAudio::CHANNEL_SFX);
    m_audioPlayed = false;
    return;
  }
  const int64_t d = MoneyMath::Sub(m_value, m_followValue);
  // The sound is chosen on the first step only; a new target during the roll keeps it, even if the
  // direction turns.
  if (!m_audioPlayed) {
    m_audioPlayed = true;
    if (auto* audio = Ostrum::Audio())
      if (const auto* sounds = audio->AudioSoundList()) {
        const auto& clip = d > 0 ? sounds->CoinWidgetTallyUp : sounds->CoinWidgetTallyDown;
        if (clip.audioClip) Tarquel::PlaySFX(clip, 0, true, false, {}, TQAudio::CHANNEL_SFX, 1.0f);
      }
  }
  // The roll slows as it closes in: with speed 10, a difference of 100 moves 10, then 90 moves 9.
  // Below 10 the division gives 0, so a step of one unit is forced, or the target would never be
  // reached.
  int64_t s = d / std::max<int64_t>(m_valueInterpSpeed, 1);
  if (s == 0) s = d > 0 ? 1 : -1;
  m_followValue += s;
  HapticTick();
  WriteLabel();
}

void CoinWidget::HapticTick() {
  if (!m_hapticsEnabled) return;
  m_hapticTimer += Engine::Time::deltaTime();
  if (m_hapticTimer >= m_timeBetweenHaptics) {
    Tarquel::TriggerHaptics(m_hapticType);
    // Subtracting instead of zeroing carries the excess into the next interval.
    m_hapticTimer -= m_timeBetweenHaptics;
  }
}

void CoinWidget::WriteLabel() {
  Engine::Component* label = m_label.get();
  if (!label || !m_textProperty) return;
  Engine::ReadContext ctx;
  m_textProperty->read(m_labelType->self(label), Engine::Json(m_currencyPrefix + AmountText() + m_currencySuffix), ctx);
}

// 1234567 gives "1.23M" and -45678 gives "-45.6K". Cutting keeps 999999 at "999K", where rounding
// would need a fourth digit.
std::string CoinWidget::ShortAmount(int64_t value) {
  static constexpr const char* UNITS[] = {"K", "M", "B", "T", "Q"};
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude < 1000) return std::to_string(value);
  uint64_t unit = 1000;
  size_t u = 0;
  // Stops at the last unit, so amounts from 10^18 up show four digits before the "Q".
  while (u + 1 < std::size(UNITS) && magnitude / unit >= 1000) {
    unit *= 1000;
    ++u;
  }
  // Three significant figures, cut: whole units, then the two or one or no decimals after them.
  const uint64_t whole = magnitude / unit;
  const int decimals = whole < 10 ? 2 : whole < 100 ? 1 : 0;
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const uint64_t fraction = (magnitude % unit) / (unit / scale);
  std::string text = (value < 0 ? "-" : "") + std::to_string(whole);
  if (decimals > 0) {
    std::string digits = std::to_string(fraction);
    // Zero padding keeps the decimal place: 1050 has fraction 5 and reads "1.05K", not "1.5K".
    text += "." + std::string(static_cast<size_t>(decimals) - digits.size(), '0') + digits;
  }
  return text + UNITS[u];
}

// Judges the rolling amount, not the target, so the text can change form partway through a roll. A
// format that is rejected is logged once per widget and plain digits are shown instead.
std::string CoinWidget::AmountText() const {
  if (m_shortenFrom > 0 && (m_followValue >= m_shortenFrom || m_followValue <= -m_shortenFrom)) return ShortAmount(m_followValue);
  if (m_numberFormat.empty()) return std::to_string(m_followValue);
  try {
    return Engine::Format::Number(m_followValue, m_numberFormat);
  } catch (const std::invalid_argument& e) {
    if (!m_reportedFormat) Engine::Log::Error("CoinWidget '", name(), "': m_numberFormat '", m_numberFormat, "': ", e.what());
    m_reportedFormat = true;
    return std::to_string(m_followValue);
  }
}

void CoinWidget::Reflect(Engine::TypeBuilder<CoinWidget>& t) {
  t.Field("m_currencyID", &CoinWidget::m_currencyID)
      .Field("m_currentMoney", &CoinWidget::m_currentMoney)
      .Field("m_currencySuffix", &CoinWidget::m_currencySuffix)
      .Field("m_currencyPrefix", &CoinWidget::m_currencyPrefix)
      .Field("m_numberFormat", &CoinWidget::m_numberFormat)
      .Field("m_shortenFrom", &CoinWidget::m_shortenFrom)
      .Field("m_valueInterpSpeed", &CoinWidget::m_valueInterpSpeed)
      .Field("m_valueDelay", &CoinWidget::m_valueDelay)
      .Field("m_hapticsEnabled", &CoinWidget::m_hapticsEnabled)
      .Field("m_timeBetweenHaptics", &CoinWidget::m_timeBetweenHaptics)
      .Field("m_hapticType", &CoinWidget::m_hapticType)
      .Field("m_hapticTimer", &CoinWidget::m_hapticTimer)
      .Field("m_value", &CoinWidget::m_value)
      .Field("m_followValue", &CoinWidget::m_followValue);
}

}  // namespace TQGameplay
