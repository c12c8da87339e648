#pragma once
// Command-line options of the millrace executable.

#include <cstdint>
#include <optional>
#include <string>

namespace Millrace {

struct Options {
  bool headless = false;
  int64_t frames = -1;  // -1: until quit
  int fixedFps = 60;
  bool fixedFpsGiven = false;  // the browser runs a simulated clock only when asked
  uint32_t seed = 0;
  bool seedGiven = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> assets;
  std::optional<std::string> script;
  std::optional<std::string> dump;
  std::optional<std::string> screenshot;
  std::optional<std::string> sample;  // run this sample (or "list") instead of the game
  bool runUnitTests = false;          // run the edit-mode unit tests headless, then exit
  std::optional<std::string> results;  // folder of the unit-test results file
  std::string compute = "auto";
  bool autoplay = false;
  bool bench = false;  // fill the board and measure the frames (app/bench_mode.h)
  bool profile = false;  // record the frame profiler from the start (F4 shows it in a window)
  bool watch = false;    // reload changed assets and shaders while running (devtools/watch)
  bool quiet = false;
  bool help = false;
  bool version = false;
};

/// Parses argv; on a bad option returns nullopt and sets `error` to a message naming it.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
/// "millrace <version>", the project's version.
const char* VersionText();

}  // namespace Millrace
