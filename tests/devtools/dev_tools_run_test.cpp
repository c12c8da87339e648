// The developer tools as a headless run of the game reaches them: the profiler's figures in the
// state dump, the inspector's script steps.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/core/core_fixture.h"

namespace {

std::string ReadText(const std::filesystem::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game headless with `args`; the exit status, with what it wrote to standard error.
int RunGame(const std::string& args, const std::filesystem::path& dir, std::string& err) {
  const auto errFile = dir / "stderr.txt";
  const std::string cmd = std::string(MILLRACE_EXE) + " --headless --quiet --data-dir " + dir.string() + " " + args + " 2> " +
                          errFile.string();
  const int status = std::system(cmd.c_str());
  err = ReadText(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const std::filesystem::path& f) {
  std::ifstream in(f);
  return nlohmann::json::parse(in);
}

nlohmann::json LaneNamed(const nlohmann::json& profiler, const std::string& name) {
  for (const auto& lane : profiler["lanes"])
    if (lane["name"] == name) return lane;
  return nullptr;
}

TEST(DevToolsRun, TheProfilersFiguresAreInTheDumpOnlyWhenAskedFor) {
  auto dir = MillraceTest::FreshDataFolder("devtools-profile");
  std::string err;
  ASSERT_EQ(RunGame("--frames 120 --autoplay --profile --dump " + (dir / "on.json").string(), dir, err), 0) << err;
  const auto profiler = ReadJson(dir / "on.json")["profiler"];
  ASSERT_TRUE(profiler.is_object()) << profiler.dump();
  EXPECT_EQ(profiler["frames"], 120);
  EXPECT_TRUE(profiler["running"].get<bool>());
  for (const char* name : {"frame", "stream step", "update", "physics", "routines", "profiler"}) {
    const auto lane = LaneNamed(profiler, name);
    ASSERT_TRUE(lane.is_object()) << name << " is missing from " << profiler.dump();
    EXPECT_GT(lane["maxMs"].get<double>(), 0.0) << name;
  }
  EXPECT_LT(LaneNamed(profiler, "profiler")["meanMs"].get<double>(), LaneNamed(profiler, "frame")["meanMs"].get<double>());

  ASSERT_EQ(RunGame("--frames 30 --dump " + (dir / "off.json").string(), dir, err), 0) << err;
  EXPECT_TRUE(ReadJson(dir / "off.json")["profiler"].is_null()) << "a run without the profiler times nothing";
}

}  // namespace
