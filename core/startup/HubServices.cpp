/*
 * Gives the hub's services a common base that records each call by role, and adds two services
 * with work of their own. Device settings sends permission questions through two replaceable
 * functions, while attribution listens for completed levels from its initialisation until its
 * destruction.
 */
#include "core/startup/HubServices.h"

#include "core/Progress.h"
#include "core/Tarquel.h"
#include "engine/base/log.h"
#include "engine/device/permissions.h"

namespace TQCore {

namespace {
// Read only by the manager's constructor, so an override must be set before the manager is
// created; later changes do not reach an existing one.
DeviceSettingsManager::PermissionQuery g_queryOverride;
DeviceSettingsManager::PermissionRequest g_requestOverride;
}  // namespace

// Returned by mutable reference, so a caller can clear the log between runs.
std::vector<std::string>& HubCallLog() {
  static std::vector<std::string> log;
  return log;
}

void HubService::Initialise() {
  // For the role "device_settings" this records "device_settings.init".
  HubCallLog().push_back(m_role + ".init");
  Engine::Log::Debug("hub: ", m_role, " started");
}
void HubService::OnPause(bool paused) { HubCallLog().push_back(m_role + (paused ? ".pause" : ".resume")); }
void HubService::OnQuit() { HubCallLog().push_back(m_role + ".quit"); }

DeviceSettingsManager::DeviceSettingsManager() : HubService("device_settings") {
  // Each function falls back to the engine's on its own, so a test may replace just one of them.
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

void AttributionManager::Initialise() {
  HubService::Initialise();
  TQGameCore::Events::GameCoreEvents::LevelCompleted +=
      Engine::Delegate<void()>::Bind<&AttributionManager::OnLevelCompleted>(this);
}

// The delegate holds a raw pointer to this service; left in place, the next completed level would
// call a destroyed object.
AttributionManager::~AttributionManager() {
  TQGameCore::Events::GameCoreEvents::LevelCompleted -=
      Engine::Delegate<void()>::Bind<&AttributionManager::OnLevelCompleted>(this);
}

void AttributionManager::OnLevelCompleted() {
  // Takes the finished level as the one before the current level, which relies on the counter
  // having advanced before the event: current level 8 gives 7.
  m_lastLevel = Tarquel::CurrentLevel() - 1;
  Engine::Log::Debug("attribution: level ", m_lastLevel, " achieved (report kept on the device)");
}

}  // namespace TQCore
