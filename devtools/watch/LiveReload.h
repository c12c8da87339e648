#pragma once
// Live reload of the assets folder while the game runs (`--watch`). Changed files are gathered
// until the folder is quiet (ChangeBatch), then:
//   a shader file    recompiles, in place, every loaded shader and compute shader that reads it (its
//                    own file or an include);
//   an image         is decoded again into the textures and UI images made from it;
//   a JSON resource  is read again into the loaded asset (templates, configurations, sprites), and
//                    every screen on the stack made from a template that is or names it is rebuilt;
//   a scene file     is checked; the scene manager reads it whenever the scene next loads.
// A file that does not read or compile keeps what was loaded; its error stays on screen (and in
// the dump) until a later change to it reloads cleanly.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devtools/watch/ChangeBatch.h"
#include "devtools/watch/FolderWatcher.h"
#include "devtools/watch/ReloadPlan.h"
#include "engine/loop/application.h"

namespace TQTools {

class LiveReload : public Engine::EngineSystem {
 public:
  ~LiveReload() override;
  /// The live reload that watches, or null.
  static LiveReload* Active();
  /// Active()'s Dump(), or that of a run that does not watch.
  static nlohmann::json DumpState();

  /// Watches the assets folder; what went wrong (nothing is watched then), empty when it watches.
  std::string Start();
  /// Reloads what changed once the folder has been quiet for a moment.
  void PollEvents() override;
  /// Reloads every change seen so far at once, without waiting for quiet.
  void ReloadNow();

  /// Batches of changes that reloaded something.
  int reloads() const { return m_reloads; }
  /// "file: message" a problem, by file (relative to the assets folder).
  std::vector<std::string> Errors() const;
  /// {"enabled", "reloads", "errors"} for the state dump.
  nlohmann::json Dump() const;

 private:
  void Apply(const std::vector<std::string>& changed);
  bool ReloadShaders(const std::vector<std::string>& files);
  bool ReloadImages(const std::vector<std::string>& files);
  bool ReloadAssets(const std::vector<std::string>& paths);
  bool CheckScenes(const std::vector<std::string>& files);
  void Report(const std::string& file, const std::string& message);
  void Clear(const std::string& file);
  void ShowErrors() const;

  FolderWatcher m_watcher;
  ChangeBatch m_batch;
  bool m_watching = false;
  int m_reloads = 0;
  std::map<std::string, std::string> m_errors;
};

/// The first error of a compiler log as "file:line: message", the file relative to `root`;
/// the log's first line when no location is found.
std::string ShaderErrorLine(const std::string& message, const std::string& root);
/// A message with the assets folder's path taken out of the file names in it.
std::string RelativeToRoot(std::string message, const std::string& root);

}  // namespace TQTools
