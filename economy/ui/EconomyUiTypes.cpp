#include "economy/ui/EconomyUiTypes.h"

#include "economy/ui/CoinWidget.h"
#include "economy/ui/OfflineEarnings.h"
#include "economy/ui/OfflineEarningsPopUp.h"
#include "economy/ui/UpgradeButton.h"
#include "economy/ui/UpgradeButtonGroup.h"
#include "economy/ui/VideoEarningsButtons.h"
#include "engine/object/type_registry.h"
#include "engine/ui/ui_event.h"
#include "motion/AnimatorHelper.h"

void RegisterEconomyUiTypes(Engine::TypeRegistry& r) {
  using namespace TQGameplay;
  using Engine::UiHandlers;

  // The buttons' looks need the animation-state player in templates.
  if (!r.Find<AnimatorHelper>()) r.Component<AnimatorHelper>("AnimatorHelper");
  r.Component<UpgradeButton>("UpgradeButton");
  r.Component<UpgradeButtonGroup>("UpgradeButtonGroup");
  r.Component<CoinWidget>("CoinWidget");
  r.Component<VideoEarningsButtons>("VideoEarningsButtons");
  r.Component<OfflineEarningsPopUp, TQCore::UI::PopUpBase>("OfflineEarningsPopUp");

  UiHandlers::Register<UpgradeButton>("OnPressed", &UpgradeButton::OnPressed);
  UiHandlers::Register<VideoEarningsButtons>("OnCollectPressed", &VideoEarningsButtons::OnCollectPressed);
  UiHandlers::Register<VideoEarningsButtons>("OnDoublePressed", &VideoEarningsButtons::OnDoublePressed);
  UiHandlers::Register<VideoEarningsButtons>("OnTriplePressed", &VideoEarningsButtons::OnTriplePressed);

  // Registering an offline-earnings upgrade is all a game does: the bookkeeping on the system
  // clock is there unless a feature (a test's clock, say) was installed already.
  if (!UpgradeManager::OfflineEarningsFeature()) OfflineEarnings::Install();
}
