#pragma once

#include <memory>

#include "engine/gpu/shader.h"
#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

/// A material as an asset: {"type": "Material", "shader": "Millrace/Diffuse", "floats": {...},
/// "colors": {"_Color": [r, g, b, a]}, "vectors": {...}}.
class MaterialAsset : public ScriptableAsset {};

/// Material fields are written as the material asset's path.
template <> struct Serializer<std::shared_ptr<Material>> {
  static void Read(const Json& v, std::shared_ptr<Material>& out, ReadContext& ctx);
  static Json Write(const std::shared_ptr<Material>&, WriteContext&);
};

/// Registers cameras, renderers and the JSON reader of materials.
void RegisterRenderTypes(TypeRegistry& r);

}  // namespace Engine
