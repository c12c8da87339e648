/*
 * Returns the MILLRACE_ASSET_DIR macro, fixed when this is compiled, as a path.
 */
#include "engine/base/asset_root.h"

namespace Engine {

std::filesystem::path BuiltInAssetRoot() { return MILLRACE_ASSET_DIR; }

}  // namespace Engine
