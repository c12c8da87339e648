#pragma once
// Loading assets by path. "Prefabs/Screens/Screen-StartScreen" is the file
// assets/Resources/Prefabs/Screens/Screen-StartScreen.<ext>, the first extension with a
// loader that finds a file. JSON files name their type: {"type": "ConfigParams", ...}.
// A found asset stays loaded; a miss is retried on the next call.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

  /// Adds a loader for files with this extension (".png"); JSON is built in.
  static void RegisterLoader(const std::string& extension, Loader loader);
  /// Reads JSON files whose "type" is `typeName` with `reader` (for assets that are not plain
  /// data records); the reader throws AssetError on a malformed file.
  using JsonReader = std::function<std::shared_ptr<Asset>(const Json& doc, const std::string& file)>;
  static void RegisterJsonType(const std::string& typeName, JsonReader reader);

  /// Null (and one log line) when nothing is found or the file is malformed.
  static std::shared_ptr<Asset> Load(const std::string& path);
  template <typename T> static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(Load(path));
  }
  /// Every asset of type T directly in a folder of Resources/, sorted by path.
  template <typename T> static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& p : ListFolder(folder))
      if (auto a = Load<T>(p)) out.push_back(a);
    return out;
  }
  static std::vector<std::string> ListFolder(const std::string& folder);
  static bool Exists(const std::string& path);

  /// Reads a data asset from JSON text; throws AssetError naming file, object and field.
  static std::shared_ptr<ScriptableAsset> ReadScriptable(const Json& doc, const std::string& file);
  /// Reads a JSON file; throws AssetError on a parse error.
  static Json ReadJsonFile(const std::filesystem::path& file);

  /// Reads the JSON file of a loaded asset again. A template or a data asset of the same type is
  /// updated in place, so whoever holds it sees the new one; an asset of another kind is
  /// replaced for later loads. What went wrong (naming the file, object and field), empty when
  /// it reloaded or was not loaded; on an error the loaded asset stays as it was.
  static std::string Reload(const std::string& path);
  /// Forgets every loaded asset (tests).
  static void UnloadAll();
  /// Context for field readers: asset paths through Load.
  static ReadContext AssetContext();
};

}  // namespace Engine
