#pragma once
// Whether the device has any network at all.

namespace TQCore::Utils {

class NetworkSettings {
 public:
  /// True when no interface other than loopback is up and running.
  static bool IsAirplaneMode();
};

}  // namespace TQCore::Utils
