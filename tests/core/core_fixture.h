#pragma once
// A running hub with a fresh data folder per test.

#include <filesystem>
#include <random>
#include <string>

#include "core/MonoSingleton.h"
#include "core/Ostrum.h"
#include "core/Tarquel.h"
#include "core/hub/HubLifecycle.h"
#include "tests/support/engine_fixture.h"

namespace MillraceTest {

inline std::filesystem::path FreshDataFolder(const std::string& name) {
  const char* base = std::getenv("MILLRACE_TEST_TMP");
  std::filesystem::path root = base ? base : std::filesystem::temp_directory_path() / "millrace-tests";
  std::random_device rd;
  std::filesystem::path dir = root / (name + "-" + std::to_string(rd()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class CoreFixture : public EngineFixture {
 protected:
  std::filesystem::path dataDir;
  void SetUp() override {
    EngineFixture::SetUp();
    TQCore::Utils::SingletonRegistry::ResetAll();
    dataDir = FreshDataFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    TQCore::HubLifecycle::StartUp({dataDir});
  }
  void TearDown() override {
    Ostrum::Destroy();
    TQCore::Utils::SingletonRegistry::ResetAll();
    EngineFixture::TearDown();
    std::filesystem::remove_all(dataDir);
  }
  /// Ends the hub as a quit would and starts a new one on the same folder.
  void Restart() {
    TQCore::HubLifecycle::Quit();
    Ostrum::Destroy();
    TQCore::HubLifecycle::StartUp({dataDir});
  }
};

}  // namespace MillraceTest
