/*
 * Logs the body text, or a placeholder when it is empty, then runs any callback before Show
 * returns.
 */
#include "core/hub/InfoPopUpService.h"

#include "engine/base/log.h"

namespace TQCore {

void InfoPopUpService::Show(std::function<void()> closedCallback, const std::string& overrideBodyText) {
  Engine::Log::Info("information: ", overrideBodyText.empty() ? std::string("(default text)") : overrideBodyText);
  if (closedCallback) closedCallback();
}

}  // namespace TQCore
