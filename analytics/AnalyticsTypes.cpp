/*
 * Registers two components with the type registry, each under the name given as a string.
 */
#include "analytics/AnalyticsTypes.h"

#include "analytics/Analytics.h"
#include "analytics/InGameRVOfferedAnalyticsButton.h"
#include "engine/object/type_registry.h"

void RegisterAnalyticsTypes(Engine::TypeRegistry& r) {
  r.Component<Analytics>("Analytics");
  r.Component<TQCore::Analytics::InGameRVOfferedAnalyticsButton>("InGameRVOfferedAnalyticsButton");
}
