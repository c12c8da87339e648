#pragma once
// Whether the machine has any network: an interface, other than loopback, that is up and
// running. It says nothing about whether a given server can be reached.

#include <functional>

struct ifaddrs;

namespace Engine::Net {

/// Asks the machine's interfaces (getifaddrs); false when they cannot be listed.
bool HasNetworkInterface();

/// The rule on an interface list of getifaddrs' shape (null: no interfaces).
bool AnyInterfaceUpAndRunning(const ifaddrs* list);

/// For tests: `answer` replaces the machine's interfaces; an empty function restores them.
void OverrideNetworkCheck(std::function<bool()> answer);

}  // namespace Engine::Net
