#pragma once
// Base of the palette assets handed out per level; the content lives in derived asset types.

#include "engine/object/asset.h"

namespace TQGameplay {

class SimplePaletteScriptable : public Engine::ScriptableAsset {};

}  // namespace TQGameplay
