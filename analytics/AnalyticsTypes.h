#pragma once

#include "engine/object/type_registry.h"

/// The components of the analytics folder.
void RegisterAnalyticsTypes(Engine::TypeRegistry& r);
