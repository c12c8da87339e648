#pragma once
// The services hub's information pop-up: a short message with an OK button. Installed as the
// hub's information service once the hub has a pop-up canvas; without one the hub's plain
// service (a log line) stays in place.

#include <string>

#include "core/hub/InfoPopUpService.h"
#include "engine/ui/text.h"
#include "ui/PopUpBase.h"

namespace TQCore::UI {

class PopUpInfo : public PopUpBase {
 public:
  static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpInfo";
  static constexpr const char* DEFAULT_BODY_TEXT = "No internet connection.\nPlease check your connection and try again.";

  /// Makes the hub show this pop-up for its information requests.
  static void Install();

  void SetBodyText(const std::string& text);
  const std::string& bodyText() const;

  static void Reflect(Engine::TypeBuilder<PopUpInfo>& t);

 private:
  Engine::Ref<Engine::Text> m_bodyText;
};

/// The hub's information service, showing PopUpInfo on the hub's canvas.
class PopUpInfoService : public TQCore::InfoPopUpService {
 public:
  void Show(std::function<void()> closedCallback, const std::string& overrideBodyText) override;
};

}  // namespace TQCore::UI
