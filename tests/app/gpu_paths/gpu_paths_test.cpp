// The game played headless on each GPU path: forced onto OpenGL ES 3.0 it runs its stream on
// the native twin, earns from turning wheels, and shows the picture the 3.1 path shows.
//
// The runs stay in MILLRACE_TEST_TMP/gpu-paths/<path>-<process> for a look.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays the same scripted session on the OpenGL ES 3.0 and 3.1 paths and compares the dumps and
// pictures they leave. Played runs the game once for a path and keeps the Session, so tests that
// ask for the same path share one run. Dump throws on a missing or torn file, so tests check the
// exit status first. ShortRun covers the settings that should produce a message, with a fresh run
// at each call.
struct Session {
  int exit = -1;
  fs::path dir;
  json Dump(const std::string& name) const {
    std::ifstream in(dir / name);
    return json::parse(in);
  }
};

// One session a path and process, run on first use.
const Session& Played(const std::string& path) {
  // References into a std::map stay valid when more entries are added, so a test can hold the 3.0
  // session while the 3.1 one is played and stored.
  static std::map<std::string, Session> s_runs;
  if (auto it = s_runs.find(path); it != s_runs.end()) return it->second;
  const char* root = std::getenv("MILLRACE_TEST_TMP");
  Session run;
  run.dir = fs::path(root && *root ? root : "/tmp") / "gpu-paths" / (path + "-" + std::to_string(::getpid()));
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  // The dumps and the picture are later read from this folder, though no option here names them:
  // the script writes them relative to the working directory, hence the cd. The fixed seed keeps
  // the two paths comparable.
  const std::string cmd = "cd " + run.dir.string() + " && MILLRACE_GLES=" + path + " " + MILLRACE_EXE +
                          " --headless --quiet --seed 5 --script " + SCRIPT + " --data-dir " + (run.dir / "data").string();
  run.exit = std::system(cmd.c_str());
  // A failed run is stored as well, so later tests see its status and do not play it again.
  return s_runs.emplace(path, run).first->second;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  explicit Picture(const fs::path& file) {
    unsigned char* px = stbi_load(file.string().c_str(), &width, &height, nullptr, 3);
    // A picture that cannot be loaded leaves rgb empty, which the comparing test checks before it
    // indexes any pixel.
    if (px == nullptr) return;
    rgb.assign(px, px + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    stbi_image_free(px);
  }
};

TEST(GpuPathsTest, TheForcedEs30PathPlaysOnTheNativeTwinAndEarns) {
  const Session& run = Played("3.0");
  ASSERT_EQ(run.exit, 0);
  const json bought = run.Dump("bought.json"), after = run.Dump("after.json");
  EXPECT_EQ(after["gpuPath"], "3.0");
  EXPECT_EQ(after["stream"]["kernel"], "native") << "no compute on the 3.0 path";
  ASSERT_FALSE(after["wheels"].empty());
  double fastest = 0.0;
  // Wheels may turn either way, so the sign of the speed is dropped.
  for (const json& w : after["wheels"]) fastest = std::max(fastest, std::abs(w["angularSpeed"].get<double>()));
  EXPECT_GT(fastest, 0.5) << "the stream turns the wheels";
  EXPECT_GT(after["money"].get<double>(), bought["money"].get<double>()) << "turning wheels pay";
}

TEST(GpuPathsTest, TheEs30PathShowsThePictureOfTheEs31Path) {
  const Session& es30 = Played("3.0");
  const Session& es31 = Played("3.1");
  ASSERT_EQ(es30.exit, 0);
  ASSERT_EQ(es31.exit, 0);
  EXPECT_EQ(es31.Dump("after.json")["gpuPath"], "3.1");
  EXPECT_EQ(es30.Dump("after.json")["money"], es31.Dump("after.json")["money"]) << "the same stream on both";
  const Picture a(es30.dir / "after.png"), b(es31.dir / "after.png");
  ASSERT_FALSE(a.rgb.empty());
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  size_t differing = 0;
  for (size_t p = 0; p < a.rgb.size(); p += 3) {
    // A pixel is judged by its worst channel: (10, 20, 30) against (10, 29, 30) differs by 9 and
    // counts, while a difference of 8 does not.
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{a.rgb[p + c]} - int{b.rgb[p + c]}));
    differing += worst > 8 ? 1 : 0;
  }
  const double share = static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
  std::cout << "[ measured ] " << share << " of the pixels differ between the paths\n";
  // Half a percent: a picture of 200 by 100 pixels may have 100 that differ.
  EXPECT_LE(share, 0.005);
}

// What the game prints on standard error, and its exit status, for a short run with `prefix`
// before the command and `options` after it.
std::pair<int, std::string> ShortRun(const std::string& prefix, const std::string& options) {
  const char* root = std::getenv("MILLRACE_TEST_TMP");
  const fs::path dir = fs::path(root && *root ? root : "/tmp") / "gpu-paths" / ("short-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The prefix is a shell assignment placed before the command, so it sets the variable for this
  // one run and leaves the test process alone.
  const std::string cmd = prefix + " " + MILLRACE_EXE + " --headless --frames 5 " + options + " --data-dir " +
                          (dir / "data").string() + " 2> " + (dir / "stderr.txt").string();
  const int status = std::system(cmd.c_str());
  std::ifstream in(dir / "stderr.txt");
  return {status, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

TEST(GpuPathsTest, ABadPathSettingStopsTheGameWithItsName) {
  const auto [status, text] = ShortRun("MILLRACE_GLES=2.0", "--quiet");
  EXPECT_NE(status, 0);
  EXPECT_NE(text.find("MILLRACE_GLES"), std::string::npos) << text;
}

TEST(GpuPathsTest, AskingForTheGpuKernelWithoutComputeSaysWhy) {
  const auto [status, text] = ShortRun("MILLRACE_GLES=3.0", "--quiet --compute gpu");
  // The unavailable kernel is reported but is not fatal, unlike the unknown path value in the test
  // above.
  EXPECT_EQ(status, 0) << "the game runs on, without its stream";
  EXPECT_NE(text.find("OpenGL ES 3.0 path, which has no compute shaders"), std::string::npos) << text;
}

}  // namespace
