/*
 * Answers permission queries with yes and passes each request straight back to its callback, if
 * given, as granted.
 */
#include "engine/device/permissions.h"

#include "engine/base/log.h"

namespace Engine::Permissions {

bool IsGranted(std::string_view) { return true; }

void Request(std::string_view permission, const std::function<void(std::string_view, bool)>& onResult) {
  Log::Debug("permissions: '", permission, "' requested; granted");
  if (onResult) onResult(permission, true);
}

}  // namespace Engine::Permissions
