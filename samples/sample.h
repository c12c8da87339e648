#pragma once
// Samples: small scenes that show one kit each, run by `millrace --sample NAME` in the window
// or headless, with the same options and script steps as the game.
//
// A sample is a SampleInfo: its name, a line of description, a function that builds its scene
// (camera, objects, behaviours) into the empty world, and a function that fills the figures it
// shows on screen. The figures are drawn by the sample's heads-up text each frame and written
// into its dump beside every named object, so a test reads what a person would see.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Millrace::Samples {

struct SampleInfo {
  std::string name;
  std::string description;
  /// Creates the sample's objects; the world is empty and the screen size set.
  std::function<void()> buildScene;
  /// Fills `figures` (key to a number, text or array) with what the sample shows on screen.
  std::function<void(nlohmann::json& figures)> dump;
};

/// The samples by name, in the order they were added.
class SampleRegistry {
 public:
  static SampleRegistry& Get();
  /// Throws std::invalid_argument for an empty name, a missing function or a name taken.
  void Add(SampleInfo info);
  const SampleInfo* Find(const std::string& name) const;
  const std::vector<SampleInfo>& All() const { return m_samples; }
  /// "name  description" lines, for `--sample list`.
  std::string ListText() const;

 private:
  std::vector<SampleInfo> m_samples;
};

/// The running sample (set by StartSample), or null in a game run.
const SampleInfo* CurrentSample();
/// Builds the sample's scene and its heads-up text; the dump then describes it.
void StartSample(const SampleInfo& info);
/// The figures the running sample shows now ({} when there is none).
nlohmann::json CurrentFigures();

/// {"sample", "frame", "time", "objects": [{"name", "position": [x, y, z], "active"}], "figures"}
nlohmann::json DumpSample(const SampleInfo& info);
/// Writes DumpSample(info) to `file`; false (and a log line) when it cannot.
bool WriteSampleDump(const std::filesystem::path& file, const SampleInfo& info);

}  // namespace Millrace::Samples
