#pragma once
// The hub's services that the start-up names by role only. Each is created, initialised and
// told of pause, resume and quit in the start-up component's order; what they do on this
// platform is small (mostly a debug log line), and the order is kept in a log for tests.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TQCore {

class HubService {
 public:
  explicit HubService(std::string role) : m_role(std::move(role)) {}
  virtual ~HubService() = default;
  const std::string& role() const { return m_role; }
  virtual void Initialise();
  virtual void OnPause(bool paused);
  virtual void OnQuit();

 private:
  std::string m_role;
};

/// Reports what a desktop grants through the device's permission service; replaceable in tests.
class DeviceSettingsManager : public HubService {
 public:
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

/// Prepares a level-achieved report for every completed level; this build hands none on.
class AttributionManager : public HubService {
 public:
  AttributionManager() : HubService("attribution") {}
  ~AttributionManager() override;
  void Initialise() override;
  int lastPreparedLevel() const { return m_lastLevel; }

 private:
  void OnLevelCompleted();
  int m_lastLevel = -1;
};

/// The order services were told things in ("analytics.pause", "save.quit", ...), for tests.
std::vector<std::string>& HubCallLog();

}  // namespace TQCore
