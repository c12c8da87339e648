#pragma once
// A ghost manager on the fixed clock, with its built-in and saved folders in a scratch folder.

#include <fstream>
#include <string>

#include "core/MonoSingleton.h"
#include "engine/base/log.h"
#include "kits/ghosts/GhostManager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"
#include "engine/base/asset_root.h"

namespace MillraceTest {

class GhostFixture : public EngineFixture {
 protected:
  std::unique_ptr<ScratchFolder> scratch;
  std::string log;
  TQGameplay::GhostManager* manager = nullptr;

  void SetUp() override {
    EngineFixture::SetUp();
    TQCore::Utils::SingletonRegistry::ResetAll();
    scratch = std::make_unique<ScratchFolder>("kits-ghosts");
    Engine::SetAssetRoot(scratch->Path() / "assets");
    TQGameplay::GhostManager::SetDataFolder(scratch->Path() / "data");
    Engine::Log::SetCapture(&log);
    manager = TQGameplay::GhostManager::Instance();
  }
  void TearDown() override {
    Engine::Log::SetCapture(nullptr);
    TQGameplay::GhostManager::SetDataFolder(std::nullopt);
    TQCore::Utils::SingletonRegistry::ResetAll();
    scratch.reset();
    EngineFixture::TearDown();
  }
  std::filesystem::path BuiltIn(const std::string& name) const {
    return TQGameplay::GhostManager::BuiltInFolder() / (name + ".bytes");
  }
  std::filesystem::path Saved(const std::string& name) const {
    return TQGameplay::GhostManager::SavedFolder() / (name + ".bytes");
  }
  static void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  /// A recording of `frames` samples one unit apart along x, at `rate` samples a second.
  static TQGameplay::GhostData Line(int frames, float rate = 10.0f, float time = 1.0f) {
    TQGameplay::GhostData d;
    d.m_fileName = "line";
    d.m_frameRate = rate;
    d.m_recordingTime = time;
    for (int i = 0; i < frames; ++i)
      d.m_frames.push_back({{static_cast<float>(i), 0, 0}, Engine::Quaternion::identity(), 0, std::nullopt});
    return d;
  }
  /// Records `seconds` at `fps` game frames a second, one Record call a frame.
  void RecordFor(double fps, double seconds) {
    UseFrameRate(fps);
    manager->StartRecording({0, 0, 0}, Engine::Quaternion::identity());
    const int frames = static_cast<int>(fps * seconds + 0.5);
    for (int i = 0; i < frames; ++i) {
      Step();
      manager->Record({static_cast<float>(i), 0, 0}, Engine::Quaternion::identity());
    }
  }
};

}  // namespace MillraceTest
