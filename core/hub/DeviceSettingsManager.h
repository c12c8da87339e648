#pragma once
// The device's permissions as the hub sees them.

#include <functional>
#include <string_view>

#include "core/hub/HubService.h"

namespace TQCore {

/// Reports what a desktop grants through the device's permission service; replaceable in tests.
class DeviceSettingsManager : public HubService {
 public:
  static constexpr const char* ROLE = "device_settings";
  using PermissionQuery = std::function<bool(std::string_view)>;
  using PermissionRequest = std::function<void(std::string_view, const std::function<void(std::string_view, bool)>&)>;
  DeviceSettingsManager();
  bool HasStoragePermission() const;
  bool IsGranted(std::string_view permission) const { return m_query(permission); }
  void Request(std::string_view permission, const std::function<void(std::string_view, bool)>& done) { m_request(permission, done); }
  /// For tests: answers of a device that has not granted yet.
  static void OverridePermissions(PermissionQuery query, PermissionRequest request);
  static void ClearPermissionOverride();

 private:
  PermissionQuery m_query;
  PermissionRequest m_request;
};

}  // namespace TQCore
