/*
 * Answers permission questions through two function objects, which the constructor picks: the
 * overrides if set, otherwise the engine's permission service.
 */
#include "core/hub/DeviceSettingsManager.h"

#include "engine/device/permissions.h"

namespace TQCore {

namespace {
DeviceSettingsManager::PermissionQuery g_queryOverride;
DeviceSettingsManager::PermissionRequest g_requestOverride;
}  // namespace

DeviceSettingsManager::DeviceSettingsManager() : HubService(ROLE) {
  // The choice is copied into the instance, so an override must be set before the manager is
  // constructed; setting or clearing one later leaves existing managers as they are.
  m_query = g_queryOverride ? g_queryOverride : PermissionQuery(&Engine::Permissions::IsGranted);
  m_request = g_requestOverride ? g_requestOverride : PermissionRequest(&Engine::Permissions::Request);
}

bool DeviceSettingsManager::HasStoragePermission() const { return m_query("android.permission.WRITE_EXTERNAL_STORAGE"); }

void DeviceSettingsManager::OverridePermissions(PermissionQuery query, PermissionRequest request) {
  g_queryOverride = std::move(query);
  g_requestOverride = std::move(request);
}
void DeviceSettingsManager::ClearPermissionOverride() {
  g_queryOverride = nullptr;
  g_requestOverride = nullptr;
}

}  // namespace TQCore
