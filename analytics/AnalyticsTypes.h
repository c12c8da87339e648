#pragma once

#include "engine/object/type_registry_fwd.h"

/// The components of the analytics folder.
void RegisterAnalyticsTypes(Engine::TypeRegistry& r);
