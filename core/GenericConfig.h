#pragma once
// Configuration assets found by their type name: the resource "ConfigParams", or failing
// that "Configs/ConfigParams". A found asset stays loaded; a miss is retried next time.

#include <filesystem>
#include <memory>
#include <string>

#include "core/TypeName.h"
#include "engine/scene/resources.h"

namespace TQGameplay {

template <typename T>
class GenericConfig : public Engine::ScriptableAsset {
 public:
  static constexpr const char* CONFIG_LOCATION_OLD = "Configs";

  static T* Instance() {
    if (!s_instance) {
      const std::string name = TQCore::Utils::FullTypeName<T>();
      s_instance = Engine::Resources::Load<T>(name);
      if (!s_instance) s_instance = Engine::Resources::Load<T>(std::string(CONFIG_LOCATION_OLD) + "/" + name);
      if (!s_instance) CreateConfig();
    }
    return s_instance.get();
  }
  static void SetInstance(std::shared_ptr<T> asset) { s_instance = std::move(asset); }

  /// Editor tooling: makes the folder when it does not exist.
  static void ValidateDirectory(const std::string& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
  }
  /// Nothing in the game build.
  static void CreateConfig() {}

 private:
  static inline std::shared_ptr<T> s_instance;
};

}  // namespace TQGameplay
