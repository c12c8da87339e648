#pragma once

#include "engine/object/type_registry.h"

namespace Engine {

/// A material as an asset: {"type": "Material", "shader": "Millrace/Diffuse", "floats": {...},
/// "colors": {"_Color": [r, g, b, a]}, "vectors": {...}}.
class MaterialAsset : public ScriptableAsset {};

/// Registers cameras, renderers and the JSON reader of materials.
void RegisterRenderTypes(TypeRegistry& r);

}  // namespace Engine
