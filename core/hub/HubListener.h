#pragma once
// Hears the hub's lifecycle as it goes, one call per service and step, by the service's role
// ("debugger", "save_data", "analytics", ...). Tests install one to see the order.

#include <string>

namespace TQCore {

class HubListener {
 public:
  virtual ~HubListener() = default;
  virtual void Started(const std::string& role) = 0;
  /// Paused, or resumed when `paused` is false.
  virtual void Paused(const std::string& role, bool paused) = 0;
  virtual void Quit(const std::string& role) = 0;
};

}  // namespace TQCore
