#pragma once
// Where the hub keeps its files.

#include <filesystem>

namespace TQCore {

struct HubSettings {
  /// Where the preference store and analytics.jsonl live.
  std::filesystem::path dataFolder;
};

}  // namespace TQCore
