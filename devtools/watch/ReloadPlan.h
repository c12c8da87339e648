#pragma once
// What a batch of changed files asks to reload, from their paths below the assets folder.

#include <string>
#include <vector>

namespace TQTools {

enum class ChangeKind {
  Ignored,  // an editor's temporary or backup file, or a file no cache reads
  Shader,   // a GLSL file under shaders/ (a program, a compute kernel file, or an include of them)
  Image,    // a PNG or JPEG (textures, sprites, UI images)
  Asset,    // a JSON asset under Resources/ (a template, a configuration, a sprite)
  Scene,    // a scene file under scenes/
};

/// The kind of a changed file from its path relative to the assets folder ("shaders/UI/Default.glsl").
ChangeKind ClassifyChange(const std::string& relativePath);

struct ReloadPlan {
  std::vector<std::string> shaderFiles;  // relative paths
  std::vector<std::string> images;       // relative paths, as sprites name their textures
  std::vector<std::string> assets;       // resource paths, without "Resources/" and ".json"
  std::vector<std::string> scenes;       // relative paths
  bool empty() const { return shaderFiles.empty() && images.empty() && assets.empty() && scenes.empty(); }
};

ReloadPlan PlanReload(const std::vector<std::string>& relativePaths);

}  // namespace TQTools
