/*
 * Fills the engine's tables with the user interface's components and the methods that can be
 * called on them by name. Component types go first into the registry passed in, each under a
 * string name, and those deriving from PopUpBase also state that base. Handlers follow through the
 * static UiHandlers::Register, which pairs a type and a string with a member function pointer. The
 * function keeps no state and has no guard against a repeat call, so every call runs all
 * registrations again.
 */
#include "ui/UserInterfaceTypes.h"

#include "engine/object/type_registry.h"
#include "engine/ui/ui_event.h"
#include "ui/FadeWidget.h"
#include "ui/FakeSplashScreen.h"
#include "ui/FrameCounterWidget.h"
#include "ui/NoticeOverlay.h"
#include "ui/OnScreenIndicators.h"
#include "ui/HiddenOnPlay.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpFullScreenFade.h"
#include "ui/PopUpInfo.h"
#include "ui/PopUpSettings.h"
#include "ui/Screen.h"
#include "ui/PressFeedback.h"
#include "ui/SoundToggleWidget.h"
#include "ui/TarquelCanvas.h"
#include "ui/TimerWidget.h"
#include "ui/TouchArea.h"
#include "ui/UIFollowWorldSpaceObject.h"
#include "ui/UIAnimator.h"

namespace TQUserInterface {

void RegisterUserInterfaceTypes(Engine::TypeRegistry& r) {
  using Engine::UiHandlers;
  using namespace TQCore::UI;
  using namespace TQGameplay;

  r.Component<Screen>("Screen");
  r.Component<OnScreenIndicators>("OnScreenIndicators");
  r.Component<UIFollowWorldSpaceObject>("UIFollowWorldSpaceObject");
  r.Component<PopUpBase>("PopUpBase");
  // The second template argument names the base class, and PopUpBase itself is registered just
  // before the three types that use it.
  r.Component<PopUpFullScreenFade, PopUpBase>("PopUpFullScreenFade");
  r.Component<PopUpSettings, PopUpBase>("PopUpSettings");
  r.Component<PopUpInfo, PopUpBase>("PopUpInfo");
  r.Component<UIAnimator>("UIAnimator");
  r.Component<TarquelCanvas>("TarquelCanvas");
  // SettingsButton has no include named after it; its declaration arrives through one of the other
  // headers, so pruning includes can break this line.
  r.Component<SettingsButton>("SettingsButton");
  r.Component<FadeWidget>("FadeWidget");
  r.Component<TimerWidget>("TimerWidget");
  r.Component<TouchArea>("TouchArea");
  r.Component<SoundToggleWidget>("SoundToggleWidget");
  r.Component<PressFeedback>("PressFeedback");
  r.Component<FakeSplashScreen>("FakeSplashScreen");
  r.Component<FrameCounterWidget>("FrameCounterWidget");
  r.Component<NoticeOverlay>("NoticeOverlay");
  r.Component<HiddenOnPlay>("HiddenOnPlay");

  // Handlers do not go through r, so they are not tied to the registry the caller passed.
  UiHandlers::Register<Screen>("OnBackPressed", &Screen::OnBackPressed);
  UiHandlers::Register<Screen>("OnBlackClicked", &Screen::OnBlackClicked);
  UiHandlers::Register<PopUpBase>("OnClosedPopUpPressed", &PopUpBase::OnClosedPopUpPressed);
  UiHandlers::Register<PopUpSettings>("OnSoundTogglePressed", &PopUpSettings::OnSoundTogglePressed);
  UiHandlers::Register<PopUpSettings>("OnHapticTogglePressed", &PopUpSettings::OnHapticTogglePressed);
  UiHandlers::Register<PopUpSettings>("OnClosePressed", &PopUpSettings::OnClosePressed);
  UiHandlers::Register<PopUpSettings>("OnEmailPressed", &PopUpSettings::OnEmailPressed);
  UiHandlers::Register<PopUpSettings>("OnPrivacyPolicyPressed", &PopUpSettings::OnPrivacyPolicyPressed);
  UiHandlers::Register<SettingsButton>("OnPress", &SettingsButton::OnPress);
  UiHandlers::Register<UIAnimator>("AnimationFinished", &UIAnimator::AnimationFinished);
  UiHandlers::Register<UIAnimator>("StopAnimator", &UIAnimator::StopAnimator);
  // The string is separate from the C++ identifier: renaming the method leaves the registered name
  // unchanged, and editing the string changes what bindings must spell.
  UiHandlers::Register<SoundToggleWidget>("OnMusicTooglePressed", &SoundToggleWidget::OnMusicTooglePressed);
  UiHandlers::Register<FadeWidget>("Hide", &FadeWidget::Hide);
  UiHandlers::Register<TimerWidget>("StartTimer", &TimerWidget::StartTimer);
  UiHandlers::Register<TimerWidget>("ResumeTimer", &TimerWidget::ResumeTimer);
  UiHandlers::Register<TimerWidget>("PauseTimer", &TimerWidget::PauseTimer);
  UiHandlers::Register<TimerWidget>("Reset", &TimerWidget::Reset);
}

}  // namespace TQUserInterface
