#pragma once
// Images below assets/ as GPU textures, decoded and uploaded once.

#include <memory>
#include <string>

#include "engine/gpu/texture.h"

namespace Engine {

class TextureCache {
 public:
  /// Null (and one log line) when the file is missing or unreadable; "" gives a white pixel.
  static std::shared_ptr<Texture2D> Get(const std::string& assetPath);
  /// Decodes a cached image again; the next Get gives the new texture. False when it is not
  /// cached. Throws ImageDecodeError (the cached texture stays) when the file cannot be decoded.
  static bool Reload(const std::string& assetPath);
  static void Clear();
};

}  // namespace Engine
