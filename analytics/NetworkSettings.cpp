/*
 * Reports airplane mode as the absence of a network interface.
 */
#include "analytics/NetworkSettings.h"

#include "engine/net/network_check.h"

namespace TQCore::Utils {

bool NetworkSettings::IsAirplaneMode() { return !Engine::Net::HasNetworkInterface(); }

}  // namespace TQCore::Utils
