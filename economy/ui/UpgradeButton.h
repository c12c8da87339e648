#pragma once
// The button that buys one upgrade: it shows the upgrade's name, cost, value and level,
// enables itself while the balance covers the cost, buys when pressed, shows a hint arrow
// when the player should buy, shakes in a wave with its siblings, and turns to its maxed
// look at the level cap. While the registry's blocker for its upgrade gives a hint ("Board
// full"), it looks as at the cap with the hint in place of the cap's label and refuses to
// buy; it comes back when the registry announces a change. Its looks are named states of the AnimatorHelper on its object.
//
// Saved per upgrade (sub-key: the upgrade name): "upgrade_afford_cost" (starts while the
// recorded cost was affordable since the last purchase), "upgrade_purchased" (bought at
// least once), "upgrade_unafford_cost" (cleared on purchase).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/object/behaviour.h"
#include "engine/object/routine.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/prefab.h"

class AnimatorHelper;

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace TQGameplay {

class UpgradeManager;

enum class CostType : int32_t { MONEY = 0 };

class UpgradeButton : public Engine::Behaviour {
 public:
  static constexpr const char* ANIM_UPGRADEBUTTON_DEFAULT = "UpgradeButton-Default";
  static constexpr const char* ANIM_UPGRADEBUTTON_RV = "UpgradeButton-RV";
  static constexpr const char* ANIM_UPGRADEBUTTON_DISABLED = "UpgradeButton-Disabled";
  static constexpr const char* ANIM_UPGRADEBUTTON_MAXED = "UpgradeButton-Maxed";
  static constexpr const char* ANIM_UPGRADEBUTTON_SHAKE = "UpgradeButton-Shake";
  static constexpr const char* ANIM_UPGRADEBUTTON_PRESSED = "UpgradeButton-Pressed";
  static constexpr float VFX_PRESS_SPAWN_TIME = 1.0f;
  static constexpr const char* OFFER_PREFIX = "upgrade_";
  static constexpr const char* AFFORD_COST_KEY = "upgrade_afford_cost";
  static constexpr const char* PURCHASED_KEY = "upgrade_purchased";
  static constexpr const char* UNAFFORD_COST_KEY = "upgrade_unafford_cost";

  /// The click handler: buys, then one frame later plays the pressed look and refreshes
  /// when it has finished.
  void OnPressed();
  /// Stores the index and starts the shake routine: `waveButtonDelay` x `index` seconds,
  /// then every `waveDelay` seconds a shake while the balance covers the cost.
  void SetWaveAnimParams(int index, float waveButtonDelay, float waveDelay);
  void UpdateUI();
  /// False for an upgrade the registry does not know.
  bool IsAtLevelCap() const;
  void EnableUpgradeHint(bool enable);
  void SetMaxLevelVisual();
  /// The maxed look with `hint` in the cap label's place, not interactable.
  void SetUnavailableVisual(const std::string& hint);
  void SetToDefaultState();
  /// A uniform draw of 0..99 below the upgrade's free-upgrade chance.
  bool RandomVideoRewardChance() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  const std::string& upgradeType() const { return m_upgradeType; }
  void SetUpgradeType(std::string type) { m_upgradeType = std::move(type); }
  int64_t upgradeCost() const { return m_upgradeCost; }
  int index() const { return m_index; }
  bool started() const { return m_started; }
  Engine::Button* clickable() const;
  AnimatorHelper* animatorHelper() const;

  static void Reflect(Engine::TypeBuilder<UpgradeButton>& t);

 private:
  void CoinPurchase();
  void Bank_MoneyValueChanged(int64_t totalAmount, const std::string& currencyID, int64_t diffAmount);
  void HandleGameStarted() {}
  void HandleAvailabilityChanged(const std::string& upgradeName);
  /// The blocker's hint for this button's upgrade ("" when it can be bought).
  std::string BlockedReason() const;
  /// Neither at the cap nor blocked, and affordable.
  bool Purchasable() const;
  /// The registry when it knows this button's upgrade; otherwise null (logged once).
  UpgradeManager* Registry() const;
  /// The balance of a currency covers `cost`; false without a bank.
  static bool CanAfford(int64_t cost, const std::string& currencyID);
  void Play(const char* state, std::function<void()> onFinished = {});
  std::string LevelText(int level) const;
  Engine::Routine WaveRoutine(float firstDelay, float waveDelay);

  std::string m_levelFormat = "Level {0}";
  Engine::Ref<Engine::Text> m_costText;
  Engine::Ref<Engine::Text> m_nameText;
  Engine::Ref<Engine::Text> m_levelText;
  Engine::Ref<Engine::Text> m_valueText;
  /// The label shown at the cap; a blocker's hint takes its place while it holds.
  Engine::Ref<Engine::Text> m_maxLevelText;
  std::string m_maxLevelLabel;
  std::string m_upgradeType;
  Engine::Ref<Engine::GameObject> m_FTUEUpgradeArrow;
  Engine::Ref<Engine::GameObject> m_uiBlocker;
  std::shared_ptr<Engine::Prefab> m_onPressVFX;
  std::string m_currencyDescription;
  std::string m_currencyID;
  bool m_isLocalised = false;
  int64_t m_upgradeCost = 0;
  CostType m_costType = CostType::MONEY;
  Engine::Ref<AnimatorHelper> m_animatorHelper;
  Engine::Ref<Engine::Button> m_button;
  bool m_started = false;
  int m_index = 0;
  Engine::RoutineHandle m_waveRoutine;
  mutable bool m_reportedUnknown = false;
};

}  // namespace TQGameplay

namespace Engine {

template <> struct EnumNames<TQGameplay::CostType> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<TQGameplay::CostType, const char*>, 1> names{{{TQGameplay::CostType::MONEY, "MONEY"}}};
};

}  // namespace Engine
