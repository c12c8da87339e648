#pragma once
// Runs the engine on the fixed clock for tests: a clean world, time and scene state per test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/object/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/base/asset_root.h"

namespace MillraceTest {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(60.0); }
  void TearDown() override { ResetEngine(60.0); }

  static void ResetEngine(double fps) {
    Engine::SceneManager::Reset();
    Engine::Resources::UnloadAll();
    Engine::SetAssetRoot(Engine::BuiltInAssetRoot());
    Engine::Application::Get().Reset();
    Engine::Application::Get().SetClock(std::make_unique<Engine::FixedClock>(fps));
    Engine::Time::Reset();
    Engine::Input::Reset();
  }
  void UseFrameRate(double fps) { Engine::Application::Get().SetClock(std::make_unique<Engine::FixedClock>(fps)); }
  /// Runs n frames.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Application::Get().RunFrame();
  }
  /// Runs frames until `seconds` of simulated clock have passed.
  void Simulate(double seconds) {
    double end = Engine::Time::realtimeSinceStartup() + seconds;
    while (Engine::Time::realtimeSinceStartup() < end - 1e-9) Step();
  }
};

/// A log of callbacks, shared by the probe components of a test.
struct CallLog {
  std::vector<std::string> entries;
  void Add(std::string s) { entries.push_back(std::move(s)); }
  void Clear() { entries.clear(); }
};

}  // namespace MillraceTest
