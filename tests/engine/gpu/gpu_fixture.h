#pragma once
// One headless GPU context for the whole test process, made before the first test and
// dropped after the last one (while the engine's static tables still exist).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/gpu/context.h"
#include "engine/gpu/shader.h"
#include "engine/base/asset_root.h"

namespace MillraceTest {

class GpuEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      context = Engine::GpuContext::Create({Engine::GpuContextKind::Headless});
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  void TearDown() override { context.reset(); }

  static inline std::unique_ptr<Engine::GpuContext> context;
  static inline std::string error;
};

inline ::testing::Environment* const g_gpuEnvironment = ::testing::AddGlobalTestEnvironment(new GpuEnvironment);

class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GpuEnvironment::context, nullptr) << "no headless GPU context: " << GpuEnvironment::error;
    Engine::SetAssetRoot(Engine::BuiltInAssetRoot());
  }
  Engine::GpuContext& Gpu() { return *GpuEnvironment::context; }
};

/// A fresh folder under the test scratch area.
inline std::filesystem::path ScratchDir(const std::string& name) {
  const char* root = std::getenv("MILLRACE_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) /
                              (name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace MillraceTest
