/*
 * Decides whether the machine has a network from the interface list of getifaddrs, unless an
 * installed override answers instead.
 */
#include "engine/net/network_check.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <utility>

#include "engine/base/log.h"

namespace Engine::Net {

namespace {
std::function<bool()>& Override() {
  static std::function<bool()> s_override;
  return s_override;
}
}  // namespace

// Both flags must be set on the same interface, so one that is enabled but not running does not
// count.
bool AnyInterfaceUpAndRunning(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    unsigned flags = i->ifa_flags;
    if ((flags & IFF_LOOPBACK) != 0) continue;
    if ((flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0) return true;
  }
  return false;
}

bool HasNetworkInterface() {
  // The override is asked again on each call, so its answer may change.
  if (Override()) return Override()();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warning("network check: the interfaces cannot be listed; taking the machine as offline");
    return false;
  }
  bool up = AnyInterfaceUpAndRunning(list);
  freeifaddrs(list);
  return up;
}

void OverrideNetworkCheck(std::function<bool()> answer) { Override() = std::move(answer); }

}  // namespace Engine::Net
