/*
 * Keeps one upgrade's button in step with the registry and the bank, and carries out the purchase
 * when it is pressed. Bank changes, availability changes, re-enabling and the end of the pressed
 * animation all lead to UpdateUI, which reads the level, cost and texts again and picks a look:
 * the cap first, then a blocker, then the balance. The cost it stores is the one a later press
 * pays. Registry() stands in front of the upgrade lookups, so a button with an unknown upgrade
 * name does nothing. Callbacks that may outlive the button hold an Engine::Ref and test it before
 * use.
 */
#include "economy/ui/UpgradeButton.h"

#include <algorithm>
#include <stdexcept>

#include "core/GameplayEvents.h"
#include "core/Tarquel.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioSoundList.h"
#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "motion/AnimatorHelper.h"
#include "motion/CoroutineUtils.h"

namespace TQGameplay {

void UpgradeButton::Awake() {
  BaseBank::MoneyValueChanged += BaseBank::BankTransactionDelegate::Bind<&UpgradeButton::Bank_MoneyValueChanged>(this);
  GameplayEvents::GameStarted += GameplayEvents::BasicDelegate::Bind<&UpgradeButton::HandleGameStarted>(this);
  UpgradeManager::AvailabilityChanged += UpgradeManager::StringDelegate::Bind<&UpgradeButton::HandleAvailabilityChanged>(this);
  // Copied now because SetUnavailableVisual writes its hint over this text; SetMaxLevelVisual puts
  // the copy back.
  if (m_maxLevelText) m_maxLevelLabel = m_maxLevelText->text();
  m_animatorHelper = Engine::Ref<AnimatorHelper>(GetComponentInChildren<AnimatorHelper>(true));
  m_button = Engine::Ref<Engine::Button>(GetComponentInChildren<Engine::Button>(true));
  if (UpgradeManager* r = UpgradeManager::Instance()) m_isLocalised = r->IsLocalised();
}

void UpgradeButton::Start() {
  if (UpgradeManager* r = Registry()) {
    if (m_nameText) m_nameText->SetText(r->GetName(m_upgradeType));
    // m_upgradeCost is still 0 here: the first refresh below computes it.
    if (CanAfford(m_upgradeCost, m_currencyID)) Tarquel::IncrementAndSetInt(AFFORD_COST_KEY, 0, m_upgradeType, 1);
    // A negative order leaves the button where it already stands among its siblings.
    const int order = r->GetOrder(m_upgradeType);
    if (order >= 0) transform()->SetSiblingIndex(order);
  }
  UpdateUI();
  // Until this is set, OnEnable and HandleAvailabilityChanged skip their refresh, so neither runs
  // one before the name and position above are in place.
  m_started = true;
}

void UpgradeButton::OnEnable() {
  if (m_started) UpdateUI();
}

void UpgradeButton::OnDestroy() {
  // Each delegate is rebuilt from the same method and object as in Awake, which is how the event
  // finds the one to drop. A subscription added there needs its counterpart here.
  BaseBank::MoneyValueChanged -= BaseBank::BankTransactionDelegate::Bind<&UpgradeButton::Bank_MoneyValueChanged>(this);
  GameplayEvents::GameStarted -= GameplayEvents::BasicDelegate::Bind<&UpgradeButton::HandleGameStarted>(this);
  UpgradeManager::AvailabilityChanged -= UpgradeManager::StringDelegate::Bind<&UpgradeButton::HandleAvailabilityChanged>(this);
}

void UpgradeButton::HandleAvailabilityChanged(const std::string& upgradeName) {
  if (m_started && upgradeName == m_upgradeType) UpdateUI();
}

std::string UpgradeButton::BlockedReason() const {
  UpgradeManager* r = Registry();
  return r ? r->BlockedReason(m_upgradeType) : std::string();
}

bool UpgradeButton::Purchasable() const {
  return !IsAtLevelCap() && BlockedReason().empty() && CanAfford(m_upgradeCost, m_currencyID);
}

// The arguments are ignored: a change in whichever currency refreshes the button, and UpdateUI
// asks the bank itself.
void UpgradeButton::Bank_MoneyValueChanged(int64_t, const std::string&, int64_t) { UpdateUI(); }

Engine::Button* UpgradeButton::clickable() const { return m_button.get(); }
AnimatorHelper* UpgradeButton::animatorHelper() const { return m_animatorHelper.get(); }

// The name is looked up on every call, so an upgrade registered later is picked up without further
// steps. The error flag limits the log to one line per button, since refreshes come often; a
// missing registry returns null without logging.
UpgradeManager* UpgradeButton::Registry() const {
  UpgradeManager* r = UpgradeManager::Instance();
  if (!r) return nullptr;
  const auto names = r->UpgradeNames();
  if (std::find(names.begin(), names.end(), m_upgradeType) != names.end()) return r;
  if (!m_reportedUnknown) {
    m_reportedUnknown = true;
    Engine::Log::Error("UpgradeButton '", name(), "': m_upgradeType '", m_upgradeType, "' is not a registered upgrade");
  }
  return nullptr;
}

bool UpgradeButton::CanAfford(int64_t cost, const std::string& currencyID) {
  BaseBank* bank = BaseBank::Instance();
  return bank && bank->CanAfford(cost, currencyID);
}

// Without a helper or its animator, `onFinished` is dropped and not called, so it should carry
// only work that follows from the animation.
void UpgradeButton::Play(const char* state, std::function<void()> onFinished) {
  AnimatorHelper* helper = m_animatorHelper.get();
  if (!helper || !helper->GetAnimator()) return;
  helper->Play(state, std::move(onFinished), 0.0f, false, 0.0f, 0);
}

// Levels count from 0 and are shown from 1: level 4 with "Level {0}" gives "Level 5". When
// localised, m_levelFormat is handed to the text lookup instead of being used as the pattern here.
// A format that cannot be applied is logged and leaves the bare number, "5".
std::string UpgradeButton::LevelText(int level) const {
  try {
    return m_isLocalised ? Tarquel::GetLocalisedText(m_levelFormat, level + 1) : Engine::Format::Composite(m_levelFormat, level + 1);
  } catch (const std::invalid_argument& e) {
    Engine::Log::Error("UpgradeButton '", name(), "': m_levelFormat '", m_levelFormat, "' cannot be applied: ", e.what());
    return std::to_string(level + 1);
  }
}

void UpgradeButton::UpdateUI() {
  UpgradeManager* r = Registry();
  if (!r) return;
  const int level = r->GetLevel(m_upgradeType);
  // Stored for later: Purchasable tests this value and CoinPurchase pays it, so it has to be
  // refreshed whenever the level changes.
  m_upgradeCost = r->GetCost(m_upgradeType, level, 1.0f);
  if (m_costText) m_costText->SetText(r->GetCostFormatted(m_upgradeType, level, 1.0f));
  if (m_valueText) m_valueText->SetText(r->GetValueFormatted(m_upgradeType, level));
  // The first level reads "Level 1".
  if (m_levelText) m_levelText->SetText(LevelText(level));

  const bool atCap = r->IsAtLevelCap(m_upgradeType);
  // The blocker is not asked at the cap, so the cap's own label wins over a hint.
  const std::string blocked = atCap ? std::string() : r->BlockedReason(m_upgradeType);
  if (m_FTUEUpgradeArrow) {
    bool hint = false;
    if (!atCap && blocked.empty() && CanAfford(m_upgradeCost, "")) {
      const int attempts = Tarquel::GetInt(AFFORD_COST_KEY, 0, m_upgradeType);
      const int threshold = r->GetAttemptsWhilstAvailableBeforeUpgradeHint(m_upgradeType);
      const bool purchased = Tarquel::GetBool(PURCHASED_KEY, false, m_upgradeType);
      // A first purchase is hinted at once. After that the count of affordable starts must reach
      // the threshold, and -1 turns this off: with a threshold of 3, a count of 2 gives no hint
      // and 3 does.
      hint = !purchased || (threshold != -1 && attempts >= threshold);
    }
    EnableUpgradeHint(hint);
  }

  if (atCap) {
    SetMaxLevelVisual();
  } else if (!blocked.empty()) {
    SetUnavailableVisual(blocked);
  } else if (m_costType == CostType::MONEY) {
    const bool affordable = CanAfford(m_upgradeCost, m_currencyID);
    if (m_button) m_button->SetInteractable(affordable);
    Play(affordable ? ANIM_UPGRADEBUTTON_DEFAULT : ANIM_UPGRADEBUTTON_DISABLED);
  }
}

bool UpgradeButton::IsAtLevelCap() const {
  UpgradeManager* r = Registry();
  return r && r->IsAtLevelCap(m_upgradeType);
}

// CoinPurchase plays looks of its own during this frame, so the pressed look starts one frame
// later and replaces them. It plays after a refused purchase too, and the refresh at its end sets
// the button by the current balance again.
void UpgradeButton::OnPressed() {
  CoinPurchase();
  Engine::Ref<UpgradeButton> self(this);
  StartCoroutine(CoroutineUtils::WaitFrames(1, [self] {
    if (!self) return;
    self->Play(ANIM_UPGRADEBUTTON_PRESSED, [self] {
      if (self) self->UpdateUI();
    });
  }));
}

// Purchase stands last in the refusal test because it takes the money: a condition added after it
// could refuse an upgrade that is already paid for. Once it succeeds, the steps below run to the
// end without another way out.
void UpgradeButton::CoinPurchase() {
  UpgradeManager* r = Registry();
  BaseBank* bank = BaseBank::Instance();
  // The cap and the blocker are tested first, so nothing is paid for what cannot be had.
  if (!r || !bank || r->IsAtLevelCap(m_upgradeType) || !r->BlockedReason(m_upgradeType).empty() || !bank->Purchase(m_upgradeCost, m_currencyDescription, m_currencyID)) {
    if (m_button) m_button->SetInteractable(false);
    return;
  }
  if (auto* audio = Ostrum::Audio())
    if (const auto* sounds = audio->AudioSoundList()) Tarquel::PlayOneShotSFX(sounds->UpgradeButton, 1.0f, TQAudio::CHANNEL_SFX, 1.0f);
  // The count starts again from 0 before UpdateUI runs below, as the hint is decided from it.
  Tarquel::SetInt(AFFORD_COST_KEY, 0, m_upgradeType);

  if (m_onPressVFX) {
    if (Engine::GameObject* vfx = Engine::Instantiate(*m_onPressVFX, transform())) {
      vfx->SetActive(true);
      // The effect is a child of the button and can be destroyed with it before the delayed call
      // runs, hence the reference and the test.
      Engine::Ref<Engine::GameObject> effect(vfx);
      Tarquel::Invoke(
          [effect] {
            if (effect) Engine::Destroy(effect.get());
          },
          VFX_PRESS_SPAWN_TIME);
    }
  }

  r->Upgrade(m_upgradeType, false, m_currencyID, 1.0f);
  Tarquel::SetInt(UNAFFORD_COST_KEY, 0, m_upgradeType);
  if (!Tarquel::GetBool(PURCHASED_KEY, false, m_upgradeType)) Tarquel::SetBool(PURCHASED_KEY, true, m_upgradeType);

  UpdateUI();
  if (r->IsAtLevelCap(m_upgradeType)) SetMaxLevelVisual();
  else if (const std::string blocked = r->BlockedReason(m_upgradeType); !blocked.empty()) SetUnavailableVisual(blocked);
  else SetToDefaultState();
}

void UpgradeButton::SetToDefaultState() {
  Play(CanAfford(m_upgradeCost, "") ? ANIM_UPGRADEBUTTON_DEFAULT : ANIM_UPGRADEBUTTON_DISABLED);
}

void UpgradeButton::SetMaxLevelVisual() {
  if (m_maxLevelText) m_maxLevelText->SetText(m_maxLevelLabel);
  if (m_button) m_button->SetInteractable(false);
  Play(ANIM_UPGRADEBUTTON_MAXED);
}

void UpgradeButton::SetUnavailableVisual(const std::string& hint) {
  if (m_maxLevelText) m_maxLevelText->SetText(hint);
  if (m_button) m_button->SetInteractable(false);
  Play(ANIM_UPGRADEBUTTON_MAXED);
}

void UpgradeButton::EnableUpgradeHint(bool enable) {
  UpgradeManager* r = Registry();
  if (!r) return;
  // The registry gets this button's state first, so that AreAllHintsActive below answers with it
  // included.
  r->SetUpgradeHintActive(m_upgradeType, enable);
  if (m_FTUEUpgradeArrow) m_FTUEUpgradeArrow->SetActive(enable);
  if (m_uiBlocker && r->GetForceUpdateOnHint(m_upgradeType)) m_uiBlocker->SetActive(r->AreAllHintsActive());
}

// The comparison is strict: a chance of 25 wins on the draws 0 to 24, a chance of 0 on none.
bool UpgradeButton::RandomVideoRewardChance() const {
  UpgradeManager* r = Registry();
  return r && Engine::Random::Range(0, UpgradeManager::MAX_CHANCE_FREE_UPGRADE) < r->GetFreeUpgradeAfterUpgradingChance(m_upgradeType);
}

void UpgradeButton::SetWaveAnimParams(int index, float waveButtonDelay, float waveDelay) {
  m_index = index;
  // A second call replaces the running wave; otherwise two loops would shake the same button.
  if (m_waveRoutine) StopCoroutine(m_waveRoutine);
  m_waveRoutine = StartCoroutine(WaveRoutine(waveButtonDelay * static_cast<float>(index), waveDelay));
}

// The first shake comes after both delays. With index 2, a button delay of 0.3 and a wave delay of
// 2.5, that is 0.6 + 2.5 = 3.1 seconds, then one each 2.5 seconds, so neighbours stay 0.3 apart. A
// button that cannot be bought skips its turn but keeps its place in the rhythm. The loop has no
// exit of its own and ends when the routine is stopped.
Engine::Routine UpgradeButton::WaveRoutine(float firstDelay, float waveDelay) {
  co_await Engine::WaitForSeconds(firstDelay);
  for (;;) {
    co_await Engine::WaitForSeconds(waveDelay);
    if (Purchasable()) {
      Engine::Ref<UpgradeButton> self(this);
      Play(ANIM_UPGRADEBUTTON_SHAKE, [self] {
        if (self) self->Play(ANIM_UPGRADEBUTTON_DEFAULT);
      });
    }
  }
}

// Lists the fields a template fills in; the label copy, the cost and the helper references are set
// at run time and stay out.
void UpgradeButton::Reflect(Engine::TypeBuilder<UpgradeButton>& t) {
  t.Field("m_levelFormat", &UpgradeButton::m_levelFormat)
      .Field("m_costText", &UpgradeButton::m_costText)
      .Field("m_nameText", &UpgradeButton::m_nameText)
      .Field("m_levelText", &UpgradeButton::m_levelText)
      .Field("m_valueText", &UpgradeButton::m_valueText)
      .Field("m_maxLevelText", &UpgradeButton::m_maxLevelText)
      .Field("m_upgradeType", &UpgradeButton::m_upgradeType)
      .Field("m_FTUEUpgradeArrow", &UpgradeButton::m_FTUEUpgradeArrow)
      .Field("m_uiBlocker", &UpgradeButton::m_uiBlocker)
      .Field("m_onPressVFX", &UpgradeButton::m_onPressVFX)
      .Field("m_currencyDescription", &UpgradeButton::m_currencyDescription)
      .Field("m_currencyID", &UpgradeButton::m_currencyID)
      .Field("m_costType", &UpgradeButton::m_costType);
}

}  // namespace TQGameplay
