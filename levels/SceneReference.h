#pragma once
// A scene named as the engine's scene loader knows it.

#include <string>

#include "engine/object/type_registry.h"

namespace TQGameplay {

struct SceneReference {
  std::string m_name;

  const std::string& GetName() const { return m_name; }
  bool Exists() const { return !m_name.empty(); }

  static void Reflect(Engine::TypeBuilder<SceneReference>& t) { t.Field("m_name", &SceneReference::m_name); }
};

}  // namespace TQGameplay
