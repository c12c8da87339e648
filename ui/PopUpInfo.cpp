/*
 * Shows the hub's information messages as a pop-up and falls back to the plain service when that
 * cannot be done. Install puts PopUpInfoService into the hub, whose Show then builds a PopUpInfo
 * and fills in its text.
 */
#include "ui/PopUpInfo.h"

#include <memory>
#include <stdexcept>

#include "core/Ostrum.h"
#include "core/hub/CoreAccess.h"
#include "core/hub/InfoPopUpService.h"
#include "engine/base/log.h"
#include "engine/object/type_registry.h"

namespace TQCore::UI {

void PopUpInfo::Install() {
  if (TQCore::CoreAccess* core = Ostrum::Core()) core->SetInfoPopUpService(std::make_unique<PopUpInfoService>());
}

void PopUpInfo::SetBodyText(const std::string& text) {
  if (m_bodyText) m_bodyText->SetText(text);
}

const std::string& PopUpInfo::bodyText() const {
  // Static, so that the reference returned without a text component stays valid.
  static const std::string none;
  return m_bodyText ? m_bodyText->text() : none;
}

void PopUpInfo::Reflect(Engine::TypeBuilder<PopUpInfo>& t) { t.Field("m_bodyText", &PopUpInfo::m_bodyText); }

void PopUpInfoService::Show(std::function<void()> closedCallback, const std::string& overrideBodyText) {
  TQCore::CoreAccess* core = Ostrum::Core();
  if (!core || !core->GetCanvas()) {
    InfoPopUpService::Show(std::move(closedCallback), overrideBodyText);
    return;
  }
  PopUpInfo* popup = nullptr;
  try {
    // Passed as a copy: if no pop-up results, the fallback below still needs the callback.
    popup = PopUpBase::ShowPopup<PopUpInfo>(PopUpInfo::PREFAB_NAME, closedCallback);
  } catch (const std::invalid_argument& e) {
    Engine::Log::Error("information pop-up: ", e.what());
  }
  if (!popup) {
    InfoPopUpService::Show(std::move(closedCallback), overrideBodyText);
    return;
  }
  popup->SetBodyText(overrideBodyText.empty() ? PopUpInfo::DEFAULT_BODY_TEXT : overrideBodyText);
}

}  // namespace TQCore::UI
