/*
 * Base start-up step that logs the role; overrides can call it first.
 */
#include "core/hub/HubService.h"

#include "engine/base/log.h"

namespace TQCore {

void HubService::Initialise() { Engine::Log::Debug("hub: ", m_role, " started"); }

}  // namespace TQCore
