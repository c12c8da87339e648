#pragma once
// The base of every pop-up. A pop-up is made from its template on top of the services hub's
// canvas (the last sibling there, above the screens), counts itself among the open pop-ups
// until its object is destroyed, closes through its "Outro" animation when it has one, and
// closes on the device's back key when it is the only one open.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Analytics.h"
#include "core/BaseBehaviour.h"
#include "core/CoreEvents.h"
#include "core/Ostrum.h"
#include "core/hub/CoreAccess.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"

namespace TQCore::UI {

class UIAnimator;

/// The analytics record a pop-up keeps open while it is shown.
class PopUpSchema : public TQCore::Analytics::AnalyticsEvent {
 public:
  PopUpSchema() = default;
  explicit PopUpSchema(std::string popup) : m_popup(std::move(popup)) {}
  std::string Kind() const override { return "PopUpSchema"; }
  std::string Name() const override { return "popup"; }
  nlohmann::json Params() const override { return {{"popup", m_popup}, {"close_type", m_closeType}}; }
  const std::string& popup() const { return m_popup; }
  const std::string& closeType() const { return m_closeType; }
  void SetCloseType(std::string t) { m_closeType = std::move(t); }

 private:
  std::string m_popup;
  std::string m_closeType;
};

class PopUpBase : public TQCore::Utils::BaseBehaviour {
 public:
  using Callback = std::function<void()>;
  static constexpr const char* ANIM_INTRO = "Intro";
  static constexpr const char* ANIM_OUTRO = "Outro";

  /// Shows the pop-up of the template at a resource path. Throws std::invalid_argument naming
  /// the path when there is no loadable template there (before anything is counted).
  template <typename T>
  static T* ShowPopup(const std::string& path, Callback closedCallback = {});
  /// Shows a pop-up from a template; null without the hub's canvas (the instance stays where
  /// it was made) or when the template's root has no T.
  template <typename T>
  static T* ShowPopup(const std::shared_ptr<Engine::Prefab>& model, Callback closedCallback = {});
  template <typename T>
  static T* InitialisePopup(Engine::GameObject* model, Callback closedCallback = {});

  void InitialiseBase(Callback closedCallback);
  /// Closes with the negative button sound, through "Outro" when the pop-up has it. The
  /// closed callback runs once, just before the object is destroyed.
  void Close(bool playAudio = true);
  /// The close button's handler.
  void OnClosedPopUpPressed();
  void HandleBackPressed();
  /// Whether the back key may close this pop-up.
  virtual bool AllowHardBackButtonPress() { return true; }

  static bool IsTherePopupActive() { return s_popupsActive > 0; }
  static int NumPopupsActive() { return s_popupsActive; }
  /// Tests start from no open pop-ups.
  static void ResetCount() { s_popupsActive = 0; }

  /// Opens the pop-up's analytics record (named by its class), replacing an open one.
  void CreateSchema();
  /// The open record, or null.
  std::shared_ptr<PopUpSchema> GetSchema() const;

  UIAnimator* uiAnimator() const;
  bool initialised() const { return m_initialised; }

  void OnDestroy() override;

 private:
  void FinishClose();
  std::string PopUpTypeName() const;

  static inline int s_popupsActive = 0;
  Callback m_closedcallback;
  Engine::Ref<UIAnimator> m_uiAnimator;
  int m_analyticSchemaKey = -1;
  bool m_initialised = false;
  bool m_closed = false;
};

template <typename T>
T* PopUpBase::ShowPopup(const std::string& path, Callback closedCallback) {
  auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
  if (!prefab) throw std::invalid_argument("no pop-up template at '" + path + "'");
  return ShowPopup<T>(prefab, std::move(closedCallback));
}

template <typename T>
T* PopUpBase::ShowPopup(const std::shared_ptr<Engine::Prefab>& model, Callback closedCallback) {
  if (!model) throw std::invalid_argument("ShowPopup: no template");
  Engine::GameObject* go = Engine::Instantiate(*model);
  if (!go) throw std::invalid_argument("pop-up template '" + model->file() + "' could not be built (see the log)");
  return InitialisePopup<T>(go, std::move(closedCallback));
}

template <typename T>
T* PopUpBase::InitialisePopup(Engine::GameObject* model, Callback closedCallback) {
  TQCore::CoreAccess* core = Ostrum::Core();
  Engine::Component* canvas = core ? core->GetCanvas().get() : nullptr;
  if (!canvas || !model) return nullptr;
  model->transform()->SetParent(canvas->transform(), false);
  model->transform()->SetAsLastSibling();
  T* popup = model->GetComponent<T>();
  if (!popup) return nullptr;
  TQCore::CoreEvents::PopupShown.Send(popup);
  popup->InitialiseBase(std::move(closedCallback));
  return popup;
}

}  // namespace TQCore::UI
