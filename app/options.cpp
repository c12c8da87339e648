/*
 * Turns the command line into an Options value and holds the usage and version texts. ParseOptions
 * walks the arguments once from left to right, and an option that takes a value consumes the
 * argument after it. The first bad argument ends the parse with an empty result and a message in
 * the caller's string. Rules that involve two options are checked after the walk, so their order
 * on the command line does not matter.
 */
#include "app/options.h"

#include <cstring>

#include "engine/base/charconv.h"

namespace Millrace {

namespace {
// The whole text has to be consumed, not just a leading number: "60x" stops before the end and is
// refused.
template <typename T>
bool ParseNumber(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto r = Engine::FromChars(text, end, out);
  return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

// This text is kept by hand apart from the comparisons in ParseOptions, so a new option has to be
// added in both places.
const char* UsageText() {
  return "usage: millrace [options]\n"
         "  --headless          run without a window on a fixed simulated clock\n"
         "  --frames N          stop after N frames\n"
         "  --fixed-fps N       frames per simulated second in headless runs (default 60); in the browser, a simulated clock\n"
         "  --seed N            seed of the random generator\n"
         "  --data-dir DIR      folder of the saved values (default $XDG_DATA_HOME/millrace)\n"
         "  --assets DIR        folder of the game's assets (default $MILLRACE_ASSETS_DIR, else the installed ones)\n"
         "  --script FILE       automation script to run\n"
         "  --dump FILE         write the game state as JSON at the end of the run\n"
         "  --screenshot FILE   write a PNG of the last frame at the end of the run\n"
         "  --compute MODE      bubble simulation on the gpu, native, or auto (default)\n"
         "  --sample NAME       run a sample scene instead of the game (--sample list lists them)\n"
         "  --run-unit-tests    run the edit-mode unit tests headless; exit 1 when any failed\n"
         "  --results DIR       folder of the unit-test results (default TQTools/tmp)\n"
         "  --autoplay          let a bot play\n"
         "  --bench             fill the board, then measure the frames and passes (a line \"bench: {...}\")\n"
         "  --quiet             no progress reports\n"
         "  --profile           record the frame profiler from the start; its figures go into the dump\n"
         "  --watch             reload changed shaders, images, templates and configurations while running\n"
         "  --version           the version\n"
         "  --help              this text\n";
}

// The three pieces are joined at compile time, so MILLRACE_VERSION has to be defined as a string
// literal.
const char* VersionText() { return "millrace " MILLRACE_VERSION "\n"; }

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Captures i by reference, so taking the value also makes the loop skip it. The next argument
    // is taken whatever it looks like: "--dump --quiet" writes to a file named --quiet. On null
    // the error is already set, and the caller only has to return.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = a + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after help and version, so a bad option later on the line still makes the
      // whole parse fail.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--run-unit-tests") {
      o.runUnitTests = true;
      // Unit tests imply a headless run, whether or not --headless is given too.
      o.headless = true;
    } else if (a == "--results") {
      const char* v = value("a folder");
      if (!v) return std::nullopt;
      o.results = v;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--profile") {
      o.profile = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--frames") {
      const char* v = value("a number of frames");
      if (!v) return std::nullopt;
      // Negative counts are refused because -1 in Options means that no count was given; 0 is
      // accepted as a real count.
      if (!ParseNumber(v, o.frames) || o.frames < 0) { error = "--frames: not a frame count: " + std::string(v); return std::nullopt; }
    } else if (a == "--fixed-fps") {
      const char* v = value("a frame rate");
      if (!v) return std::nullopt;
      if (!ParseNumber(v, o.fixedFps) || o.fixedFps < 1 || o.fixedFps > 1000) {
        error = "--fixed-fps: expected 1..1000, got " + std::string(v);
        return std::nullopt;
      }
      // Tells an explicit "--fixed-fps 60" apart from the default, which is also 60.
      o.fixedFpsGiven = true;
    } else if (a == "--seed") {
      const char* v = value("a number");
      if (!v) return std::nullopt;
      if (!ParseNumber(v, o.seed)) { error = "--seed: not an unsigned number: " + std::string(v); return std::nullopt; }
      // Lets a seed of 0 that was asked for differ from no seed at all.
      o.seedGiven = true;
    } else if (a == "--data-dir" || a == "--assets" || a == "--script" || a == "--dump" || a == "--screenshot" ||
               a == "--compute" || a == "--sample") {
      const char* v = value("a value");
      if (!v) return std::nullopt;
      // An empty argument can come from an unset shell variable, as in --dump "$FILE"; it is
      // refused here, before it can pass for a file or folder name.
      if (*v == '\0') {
        error = a + " needs a value, not an empty one";
        return std::nullopt;
      }
      if (a == "--data-dir") o.dataDir = v;
      else if (a == "--assets") o.assets = v;
      else if (a == "--script") o.script = v;
      else if (a == "--dump") o.dump = v;
      else if (a == "--screenshot") o.screenshot = v;
      else if (a == "--sample") o.sample = v;
      else {
        o.compute = v;
        // Checked here so that a successful parse leaves one of these three words in compute, the
        // default "auto" included.
        if (o.compute != "gpu" && o.compute != "native" && o.compute != "auto") {
          error = "--compute: expected gpu, native or auto, got " + o.compute;
          return std::nullopt;
        }
      }
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  // Waits until all arguments are read, so that --results may stand before --run-unit-tests.
  if (o.results && !o.runUnitTests) {
    error = "--results is only for --run-unit-tests";
    return std::nullopt;
  }
  return o;
}

}  // namespace Millrace
