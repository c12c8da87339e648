/*
 * Sorts changed paths into the lists that LiveReload's steps work through. ClassifyChange decides
 * by scratch name, then folder and extension, and PlanReload keeps the incoming order within each
 * list.
 */
#include "devtools/watch/ReloadPlan.h"

#include <filesystem>

namespace TQTools {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Files editors write beside the one being saved: vim's swap files and its "4913" probe, emacs's
// lock and backup files, "~" backups, and hidden files in general.
bool IsEditorScratch(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name.front() == '.' || name.front() == '#' || name.back() == '~') return true;
  if (name == "4913") return true;
  const std::string ext = path.extension().string();
  return ext == ".swp" || ext == ".swx" || ext == ".tmp" || ext == ".bak";
}

}  // namespace

ChangeKind ClassifyChange(const std::string& relativePath) {
  const std::filesystem::path path(relativePath);
  // Checked before the folder and extension, since a lock file such as "Resources/.#item.json"
  // still ends in ".json".
  if (IsEditorScratch(path)) return ChangeKind::Ignored;
  const std::string ext = path.extension().string();
  // Everything under shaders/ is settled here, so "shaders/noise.png" is ignored and never reaches
  // the image test.
  if (StartsWith(relativePath, "shaders/")) return ext == ".glsl" || ext == ".comp" ? ChangeKind::Shader : ChangeKind::Ignored;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return ChangeKind::Image;
  if (ext != ".json") return ChangeKind::Ignored;
  if (StartsWith(relativePath, "Resources/")) return ChangeKind::Asset;
  if (StartsWith(relativePath, "scenes/")) return ChangeKind::Scene;
  return ChangeKind::Ignored;
}

ReloadPlan PlanReload(const std::vector<std::string>& relativePaths) {
  static const std::string RESOURCES = "Resources/";
  ReloadPlan plan;
  for (const std::string& p : relativePaths) {
    switch (ClassifyChange(p)) {
      case ChangeKind::Ignored: break;
      case ChangeKind::Shader: plan.shaderFiles.push_back(p); break;
      case ChangeKind::Image: plan.images.push_back(p); break;
      case ChangeKind::Asset:
        // ClassifyChange has already established both the prefix and the extension, so the lengths
        // cannot underflow. "Resources/Prefabs/Shop.json" has 27 characters; 27 - 10 - 5 leaves
        // the 12 of "Prefabs/Shop".
        plan.assets.push_back(p.substr(RESOURCES.size(), p.size() - RESOURCES.size() - std::string(".json").size()));
        break;
      case ChangeKind::Scene: plan.scenes.push_back(p); break;
    }
  }
  return plan;
}

}  // namespace TQTools
