#pragma once
// Runs a sample headless in its own process on a script and reads the dump it writes at the
// end (tests declared with millrace_sample_test know where the executable is).
//
//   auto run = MillraceTest::RunSample("splines", "move 50% 50%\nwait 10f\n");
//   ASSERT_EQ(run.exitCode, 0) << run.errors;
//   EXPECT_EQ(run.Object("Pointer")["active"], true);
//   EXPECT_EQ(run.figures["curves"], 4);
//
// "{dir}" in the script stands for the run's scratch folder: `dump {dir}/early.json` there is
// read back as run.dumps["early"].

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/scratch_dir.h"

namespace MillraceTest {

struct SampleRun {
  int exitCode = -1;
  std::string errors;   // what the run wrote to standard error
  nlohmann::json dump = nlohmann::json::object();  // the whole dump ({} when none was written)
  nlohmann::json figures;
  std::map<std::string, nlohmann::json> dumps;  // the script's own dumps into {dir}, by file stem

  /// The dumped object of that name; a test failure and {} when there is none.
  nlohmann::json Object(const std::string& name) const {
    if (dump.contains("objects"))
      for (const auto& o : dump["objects"])
        if (o["name"] == name) return o;
    ADD_FAILURE() << "the dump has no object named " << name;
    return {};
  }
  /// Every dumped object whose name starts with `prefix`.
  std::vector<nlohmann::json> ObjectsNamed(const std::string& prefix) const {
    std::vector<nlohmann::json> out;
    if (dump.contains("objects"))
      for (const auto& o : dump["objects"])
        if (o["name"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(o);
    return out;
  }
};

/// Runs `millrace --headless --quiet --sample NAME --script ... --dump ...`; the script ends
/// the run unless `extraArgs` gives --frames. The dump is the state after the last step.
inline SampleRun RunSample(const std::string& name, const std::string& script, const std::string& extraArgs = "") {
  ScratchFolder dir("samples");
  std::string text = script;
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.Path().string());
  std::ofstream(dir / "run.script") << text;
  std::string cmd = std::string(MILLRACE_EXE) + " --headless --quiet --sample " + name + " --data-dir " +
                    (dir / "data").string() + " --script " + (dir / "run.script").string() + " --dump " +
                    (dir / "dump.json").string() + " " + extraArgs + " 2> " + (dir / "errors.txt").string();
  SampleRun run;
  int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream errors;
  errors << std::ifstream(dir / "errors.txt").rdbuf();
  run.errors = errors.str();
  std::ifstream in(dir / "dump.json");
  if (in) run.dump = nlohmann::json::parse(in, nullptr, false);
  if (run.dump.is_discarded() || !run.dump.is_object()) run.dump = nlohmann::json::object();
  run.figures = run.dump.value("figures", nlohmann::json::object());
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().extension() != ".json" || entry.path().filename() == "dump.json") continue;
    std::ifstream step(entry.path());
    run.dumps[entry.path().stem().string()] = nlohmann::json::parse(step, nullptr, false);
  }
  return run;
}

}  // namespace MillraceTest
