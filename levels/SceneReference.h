#pragma once
// A scene named as the engine's scene loader knows it.

#include <string>

#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

struct SceneReference {
  std::string m_name;

  const std::string& GetName() const { return m_name; }
  bool Exists() const { return !m_name.empty(); }

  static void Reflect(Engine::TypeBuilder<SceneReference>& t);
};

}  // namespace TQGameplay
