#include "app/runner.h"

#include <cstdio>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/loop/application.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"

namespace Millrace {

int Run(const Options& options) {
  using namespace Engine;
  if (options.quiet) Log::SetLevel(LogLevel::Warning);
  Application& app = Application::Get();
  Application::InstallSignalHandlers();
  if (!options.headless) {
    std::fprintf(stderr, "millrace: the window is not available in this build yet; try --headless --frames N\n");
    return 1;
  }
  app.SetHeadless(true);
  app.SetClock(std::make_unique<FixedClock>(options.fixedFps));
  if (!SceneManager::LoadBuildIndex()) return 1;
  if (SceneManager::sceneCountInBuildSettings() == 0) {
    Log::Error("the build index lists no scene");
    return 1;
  }
  SceneManager::LoadScene(0);
  app.Run(options.frames);
  if (!Application::isQuitting()) Application::Quit(), app.RunFrame();
  return 0;
}

}  // namespace Millrace
