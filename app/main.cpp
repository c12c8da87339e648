// millrace: the game. With --headless it runs on a fixed simulated clock with no window.

#include <cstdio>

#include "app/options.h"
#include "app/runner.h"
#include "engine/loop/application.h"

int main(int argc, char** argv) {
  // First of all: a signal from now on ends the run the way closing the window does.
  Engine::Application::InstallSignalHandlers();
  std::string error;
  auto options = Millrace::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "millrace: %s\n%s", error.c_str(), Millrace::UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(Millrace::UsageText(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(Millrace::VersionText(), stdout);
    return 0;
  }
  return Millrace::Run(*options);
}
