#pragma once
// The game's root canvas with a bank and the upgrade registry and the economy's UI types, over
// the UI fixture's recording audio and haptics managers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/EconomyTypes.h"
#include "economy/LocalBank.h"
#include "economy/UpgradeManager.h"
#include "economy/ui/EconomyUiTypes.h"
#include "economy/ui/OfflineEarningsPopUp.h"
#include "engine/object/type_registry.h"
#include "motion/AnimatorHelper.h"
#include "tests/ui/ui_test_fixture.h"

namespace MillraceTest {

class EconomyUiFixture : public UiGameFixture {
 protected:
  TQGameplay::LocalBank* bank = nullptr;

  void SetUp() override {
    UiGameFixture::SetUp();
    RegisterEconomyTypes(Engine::TypeRegistry::Get());
    RegisterEconomyUiTypes(Engine::TypeRegistry::Get());
    TQGameplay::OfflineEarningsPopUp::ResetIsShowing();
    bank = Engine::GameObject::Create("Bank")->AddComponent<TQGameplay::LocalBank>();
  }
  void TearDown() override {
    TQGameplay::UpgradeManager::SetOfflineEarnings(nullptr);
    UiGameFixture::TearDown();
    TQGameplay::OfflineEarningsPopUp::ResetIsShowing();
    Engine::Time::SetTimeScale(1.0f);
  }

  TQGameplay::UpgradeManager& Registry() { return *TQGameplay::UpgradeManager::Instance(); }
  void SetBalance(int64_t money) { bank->OverrideMoney(money, ""); }

  /// An upgrade definition from the fields of its asset, e.g.
  /// {"m_name": "Wheel", "m_cost": {"initialValue": 50, "increaseValue": 25}}.
  static std::shared_ptr<TQGameplay::UpgradeData> Definition(const Engine::Json& fields) {
    auto d = std::make_shared<TQGameplay::UpgradeData>();
    const Engine::TypeInfo* info = Engine::TypeRegistry::Get().Find("UpgradeData");
    Engine::ReadContext ctx;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const Engine::FieldInfo* f = info->FindField(it.key());
      if (!f) throw std::invalid_argument("UpgradeData has no field " + it.key());
      f->read(info->self(d.get()), it.value(), ctx);
    }
    return d;
  }

  /// The animator's current state on layer 0, by the names the helper knows ("" when none).
  static std::string StateOf(AnimatorHelper* helper) {
    if (!helper || !helper->GetAnimator()) return "";
    const int32_t hash = helper->GetAnimator()->GetCurrentAnimatorStateInfo(0).shortNameHash;
    auto* s = helper->GetAnimStateFromAnimationNameHash(hash);
    return s ? s->animationName : "";
  }
};

}  // namespace MillraceTest
