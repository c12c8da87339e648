// Runs without the shared context: these tests make and break their own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/gpu/context.h"

using namespace Engine;

namespace {

// Hides both display variables while a test runs, so that no window can find a display through
// them, and puts them back afterwards.
class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* old = std::getenv(v);
      // The value is copied before unsetenv, because the pointer from getenv may no longer be
      // valid after it. The optional keeps a variable that was never set apart from one that was
      // set to an empty text.
      m_saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    // Variables that were unset before the test stay unset.
    for (auto& [name, value] : m_saved)
      if (value) setenv(name.c_str(), value->c_str(), 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(GpuContextTest, HeadlessContextDescribesTheDevice) {
  auto context = GpuContext::Create({GpuContextKind::Headless});
  EXPECT_EQ(GpuContext::Current(), context.get());
  EXPECT_EQ(context->Kind(), GpuContextKind::Headless);
  EXPECT_FALSE(context->Renderer().empty());
  // Compares the two answers with each other rather than with a fixed value, so the test holds on
  // a real GPU as well as on a software rasterizer.
  EXPECT_EQ(context->IsSoftwareRasterizer(), GpuContext::IsSoftwareRendererName(context->Renderer()));
  EXPECT_GE(context->Limits().maxComputeWorkGroupSizeX, 64);
  EXPECT_EQ(context->DrawableSize(), (Vector2Int{0, 0}));
  EXPECT_THROW(GpuContext::Create({GpuContextKind::Headless}), std::logic_error) << "one context at a time";
  context.reset();
  EXPECT_EQ(GpuContext::Current(), nullptr);
  // The context made here is a temporary and ends with the statement, so the next test can make
  // its own.
  EXPECT_NO_THROW(GpuContext::Create({GpuContextKind::Headless})) << "a new context after the old one is gone";
}

TEST(GpuContextTest, SoftwareRasterizersAreRecognised) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                 Case{"Mali-G78", false}, Case{"Adreno (TM) 640", false}, Case{"", false}}) {
    EXPECT_EQ(GpuContext::IsSoftwareRendererName(c.renderer), c.software) << c.renderer;
  }
}

TEST_F(NoDisplay, AWindowWithoutDisplayNamesSdl) {
  try {
    auto context = GpuContext::Create({GpuContextKind::Window});
    FAIL() << "a window opened without a display";
  } catch (const GpuUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("SDL2"), std::string::npos) << e.what();
  }
  // A failed Create must not leave a half-made context registered as the current one.
  EXPECT_EQ(GpuContext::Current(), nullptr);
}

TEST_F(NoDisplay, AutoFallsBackToHeadless) {
  auto context = GpuContext::Create({GpuContextKind::Auto});
  EXPECT_EQ(context->Kind(), GpuContextKind::Headless);
}

TEST(GpuContextTest, RasterizerThreadsAreFewForHeadlessAndTheUsersValueIsKept) {
  // The last field is the expected setting, where nullopt means that the user's value stands and
  // nothing is to be set.
  struct Case {
    GpuContextKind kind;
    int cores;
    const char* user;
    std::optional<int> set;
  };
  // Without a user value the result is the number of cores, at most the cap for the kind and at
  // least 1: a window on 2 cores gets 2, on 0 cores 1. A user value wins even when it is "0".
  const Case cases[] = {
      {GpuContextKind::Headless, 15, nullptr, GpuContext::MAX_HEADLESS_RASTERIZER_THREADS},
      {GpuContextKind::Headless, 1, nullptr, 1},
      {GpuContextKind::Window, 15, nullptr, GpuContext::MAX_WINDOW_RASTERIZER_THREADS},
      {GpuContextKind::Window, 2, nullptr, 2},
      {GpuContextKind::Window, 0, nullptr, 1},  // an affinity query that found nothing
      {GpuContextKind::Window, 15, "12", std::nullopt},
      {GpuContextKind::Headless, 15, "0", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GpuContext::RasterizerThreadsSetting(c.kind, c.cores, c.user), c.set)
        << static_cast<int>(c.kind) << " on " << c.cores << " cores, user value " << (c.user ? c.user : "none");
  }
  EXPECT_LT(GpuContext::MAX_HEADLESS_RASTERIZER_THREADS, GpuContext::MAX_WINDOW_RASTERIZER_THREADS);
}

TEST(GpuContextTest, MakingAContextSetsTheRasterizerThreadsUnlessTheUserDid) {
  // This process did not set LP_NUM_THREADS itself (the test runs it clean), so a context sets it.
  if (std::getenv("LP_NUM_THREADS") != nullptr) GTEST_SKIP() << "LP_NUM_THREADS is set by the caller";
  auto context = GpuContext::Create({GpuContextKind::Headless});
  const char* value = std::getenv("LP_NUM_THREADS");
  // Has to be an ASSERT, since atoi below must not be given a null pointer.
  ASSERT_NE(value, nullptr);
  const int threads = std::atoi(value);
  EXPECT_GE(threads, 1);
  EXPECT_LE(threads, GpuContext::MAX_HEADLESS_RASTERIZER_THREADS);
}

TEST(GpuContextTest, ThePathFollowsTheVersionAndTheRequest) {
  struct Case {
    GpuPath requested;
    int major, minor;
    GpuPath path;  // Auto: GpuUnavailable
  };
  // Auto takes the 3.1 path from version 3.1 upwards and the 3.0 path on 3.0. An explicit request
  // is met exactly or refused: Es30 stays Es30 on a 3.2 device, and Es31 on 3.0 throws instead of
  // falling back.
  const Case cases[] = {
      {GpuPath::Auto, 3, 2, GpuPath::Es31}, {GpuPath::Auto, 3, 1, GpuPath::Es31}, {GpuPath::Auto, 3, 0, GpuPath::Es30},
      {GpuPath::Es30, 3, 2, GpuPath::Es30}, {GpuPath::Es30, 3, 0, GpuPath::Es30}, {GpuPath::Es31, 3, 1, GpuPath::Es31},
      {GpuPath::Es31, 3, 0, GpuPath::Auto}, {GpuPath::Auto, 2, 0, GpuPath::Auto},   {GpuPath::Es30, 2, 0, GpuPath::Auto},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << GpuContext::PathName(c.requested) << " on " << c.major << "." << c.minor);
    if (c.path == GpuPath::Auto) EXPECT_THROW(GpuContext::ChoosePath(c.requested, c.major, c.minor), GpuUnavailable);
    else EXPECT_EQ(GpuContext::ChoosePath(c.requested, c.major, c.minor), c.path);
  }
}

TEST(GpuContextTest, TheEnvironmentForcesAPathWhereTheSettingsLeaveItOpen) {
  EXPECT_EQ(GpuContext::RequestedPath(GpuPath::Auto, nullptr), GpuPath::Auto);
  EXPECT_EQ(GpuContext::RequestedPath(GpuPath::Auto, ""), GpuPath::Auto);
  EXPECT_EQ(GpuContext::RequestedPath(GpuPath::Auto, "3.0"), GpuPath::Es30);
  EXPECT_EQ(GpuContext::RequestedPath(GpuPath::Auto, "3.1"), GpuPath::Es31);
  EXPECT_EQ(GpuContext::RequestedPath(GpuPath::Es31, "3.0"), GpuPath::Es31) << "the settings win";
  try {
    // The text must match a known version in full, so "3" is refused rather than read as "3.0".
    GpuContext::RequestedPath(GpuPath::Auto, "3");
    FAIL() << "a bad MILLRACE_GLES was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("MILLRACE_GLES"), std::string::npos) << e.what();
  }
}

TEST(GpuContextTest, AForcedContextRunsTheEs30PathWithoutCompute) {
  {
    // The inner scope ends this context before the second one is made, since a second live context
    // would throw.
    GpuContextSettings settings{GpuContextKind::Headless};
    settings.path = GpuPath::Es30;
    auto context = GpuContext::Create(settings);
    EXPECT_EQ(context->Path(), GpuPath::Es30);
    // The limits follow the chosen path, not the device: the second half of the test gets compute
    // on the same machine.
    EXPECT_FALSE(context->Limits().compute);
    EXPECT_FALSE(context->Limits().textureBuffers);
    EXPECT_EQ(context->Limits().maxVertexShaderStorageBlocks, 0);
    EXPECT_GT(context->Limits().maxUniformBlockSize, 0);
  }
  GpuContextSettings settings{GpuContextKind::Headless};
  settings.path = GpuPath::Es31;
  auto context = GpuContext::Create(settings);
  EXPECT_EQ(context->Path(), GpuPath::Es31);
  EXPECT_TRUE(context->Limits().compute);
}

}  // namespace
