#pragma once
// The balance counter: rolls the number it shows towards the bank's balance of one currency,
// a step every m_valueDelay seconds (a 1/m_valueInterpSpeed share of the rest, at least 1),
// with a tally sound on the effects channel and optional haptic ticks.

#include <array>
#include <cstdint>
#include <string>

#include "core/audio/HapticType.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class CoinWidget : public Engine::Behaviour {
 public:
  static constexpr const char* TEXT_PROPERTY = "text";
  /// The label kinds the counter writes into, by registered type name.
  static constexpr std::array<const char*, 1> SUPPORTED_TEXT_COMPONENTS{"Text"};

  /// With `animate` the shown number rolls from the previous target to `newValue`; without,
  /// it jumps. The label is rewritten either way.
  void SetValue(int64_t newValue, bool animate);
  /// The bank's notification: another currency is ignored; a new balance becomes the target,
  /// and a roll in progress first jumps to the old target.
  void HandleMoneyEarned(int64_t newAmount, const std::string& currencyID, int64_t diffAmount);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  int64_t value() const { return m_value; }
  int64_t followValue() const { return m_followValue; }
  int valueInterpSpeed() const { return m_valueInterpSpeed; }
  bool audioPlayed() const { return m_audioPlayed; }
  /// The label found on m_currentMoney, or null.
  Engine::Component* label() const { return m_label.get(); }

  static void Reflect(Engine::TypeBuilder<CoinWidget>& t);

 private:
  using HapticType = TQHaptics::Haptics::HapticType;

  void WriteLabel();
  /// The balance shown, in m_numberFormat (plain digits when that is empty or malformed).
  std::string AmountText() const;

 public:
  /// `value` in three figures, cut (not rounded) to what it holds, with K, M, B, T or Q:
  /// 1,999,999 is "1.99M", 2,000,000,000 is "2.00B".
  static std::string ShortAmount(int64_t value);

 private:
  void HapticTick();

  std::string m_currencyID;
  Engine::Ref<Engine::GameObject> m_currentMoney;
  std::string m_currencySuffix;
  std::string m_currencyPrefix;
  /// How the balance is written between prefix and suffix (an Engine::Format number
  /// pattern such as "#,##0"); empty writes plain digits.
  std::string m_numberFormat;
  /// From this size on (0: never) the balance is shortened to three figures and a unit
  /// ("2.00B"), so that an idle game's large numbers fit the panel.
  int64_t m_shortenFrom = 0;
  int32_t m_valueInterpSpeed = 4;
  float m_valueDelay = 0.03f;
  bool m_hapticsEnabled = false;
  float m_timeBetweenHaptics = 0.2f;
  HapticType m_hapticType = HapticType::LIGHT;
  float m_hapticTimer = 0.0f;
  int64_t m_value = 0;
  int64_t m_followValue = 0;
  bool m_audioPlayed = false;
  Engine::Ref<Engine::Component> m_label;
  const Engine::FieldInfo* m_textProperty = nullptr;
  const Engine::TypeInfo* m_labelType = nullptr;
  float m_delayTimer = 0.0f;
  mutable bool m_reportedFormat = false;
};

}  // namespace TQGameplay
