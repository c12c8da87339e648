#include "app/runner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/automation.h"
#include "app/autoplay.h"
#include "game/board/Bubbles.h"
#include "app/registration.h"
#include "app/state_dump.h"
#include "audio/AudioRuntime.h"
#include "core/startup/Bootstrap.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/prefs/data_folder.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "app/window_events.h"
#include "samples/registry.h"
#include "devtools/unittest/EditModeRun.h"

namespace Millrace {

namespace {

using Clock = std::chrono::steady_clock;

/// Progress of a long headless run on standard error, once a second at most.
class ProgressReporter : public Engine::EngineSystem {
 public:
  explicit ProgressReporter(int64_t total) : m_total(total), m_start(Clock::now()), m_last(m_start) {}
  void EndFrame() override {
    auto now = Clock::now();
    if (now - m_start < std::chrono::seconds(3) || now - m_last < std::chrono::seconds(1)) return;
    m_last = now;
    if (m_total > 0)
      std::fprintf(stderr, "millrace: frame %lld of %lld\n", static_cast<long long>(Engine::Time::frameCount()), static_cast<long long>(m_total));
    else
      std::fprintf(stderr, "millrace: frame %lld\n", static_cast<long long>(Engine::Time::frameCount()));
  }

 private:
  int64_t m_total;
  Clock::time_point m_start, m_last;
};

std::optional<Engine::Vector2> Locate(const std::string& name) {
  Engine::GameObject* go = Engine::World::Get().Find(name);
  if (!go) return std::nullopt;
  if (auto at = UiCentre(go)) return at;
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return std::nullopt;
  Engine::Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
  return Engine::Vector2(s.x, s.y);
}

void Screenshot(const std::string& file) {
  if (!Engine::GpuContext::Current()) {
    Engine::Log::Error("screenshot ", file, ": there is no GPU context");
    return;
  }
  if (Engine::RenderSystem::Get().SavePNG(file, Engine::Screen::width(), Engine::Screen::height()))
    Engine::Log::Info("screenshot written to ", std::filesystem::absolute(file).string());
}

}  // namespace

int Run(const Options& options) {
  using namespace Engine;
  if (options.quiet) Log::SetLevel(LogLevel::Warning);
  Application& app = Application::Get();
  Application::InstallSignalHandlers();
  Random::InitState(static_cast<int>(options.seedGiven ? options.seed : 0u));

  const Samples::SampleInfo* sample = nullptr;
  if (options.sample) {
    Samples::SampleRegistry& samples = Samples::SampleRegistry::Get();
    Samples::RegisterAllSamples(samples);
    if (*options.sample == "list") {
      std::fputs(samples.ListText().c_str(), stdout);
      return 0;
    }
    sample = samples.Find(*options.sample);
    if (!sample) {
      std::fprintf(stderr, "millrace: there is no sample named '%s'; the samples are:\n%s", options.sample->c_str(),
                   samples.ListText().c_str());
      return 2;
    }
  }

  std::vector<ScriptStep> script;
  if (options.script) {
    std::ifstream in(*options.script);
    if (!in) {
      std::fprintf(stderr, "millrace: cannot read the script %s\n", options.script->c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
      script = ParseScript(text.str());
    } catch (const ScriptError& e) {
      std::fprintf(stderr, "millrace: %s: %s\n", options.script->c_str(), e.what());
      return 2;
    }
  }

  std::filesystem::path dataDir;
  try {
    dataDir = ResolveDataFolder(options.dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "millrace: data folder: %s\n", e.what());
    return 1;
  }
  TQCore::Bootstrap::SetHubSettings({dataDir});

  std::unique_ptr<GpuContext> gpu;
  GpuContextSettings gs;
  gs.kind = options.headless ? GpuContextKind::Headless : GpuContextKind::Window;
  try {
    gpu = GpuContext::Create(gs);
  } catch (const GpuUnavailable& e) {
    if (!options.headless) {
      std::fprintf(stderr, "millrace: no window can be opened here (%s); try --headless --frames 3600 --autoplay\n", e.what());
      return 1;
    }
    Log::Warning("running without a GPU: ", e.what(), "; the water cannot be seen and no picture can be taken");
  }
  app.SetHeadless(options.headless);
  if (options.headless) {
    app.SetClock(std::make_unique<FixedClock>(options.fixedFps));
    Screen::SetSize(540, 960);
  } else {
    app.SetClock(std::make_unique<RealClock>());
    Time::SetTargetFrameRate(60);
  }

  AudioOutputSettings audio;
  audio.headless = options.headless;
  audio.fixedFrameRate = options.headless ? options.fixedFps : 0;
  TQAudio::AudioRuntime::Start(audio);

  try {
    Bubbles::s_computeMode = Stream::ParseComputeMode(options.compute);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "millrace: --compute: %s\n", e.what());
    return 2;
  }
  RegisterAllTypes();
  RenderSystem::Install();
  UiSystem::Install();
  std::unique_ptr<WindowEvents> window;
  if (!options.headless && gpu) {
    window = std::make_unique<WindowEvents>(*gpu, dataDir);
    app.AddSystem(window.get());
  }
  std::unique_ptr<AutomationRunner> runner;
  if (!script.empty()) {
    AutomationHooks hooks;
    hooks.locate = Locate;
    hooks.uiCentre = [](const std::string& name) -> std::optional<Engine::Vector2> {
      Engine::GameObject* go = Engine::World::Get().Find(name);
      return go ? UiCentre(go) : std::nullopt;
    };
    hooks.screenshot = Screenshot;
    hooks.dump = [sample](const std::string& f) {
      if (sample) Samples::WriteSampleDump(f, *sample);
      else WriteStateDump(f);
    };
    runner = std::make_unique<AutomationRunner>(std::move(script), hooks, options.frames < 0);
    app.AddSystem(runner.get());
  }
  std::unique_ptr<Autoplay> bot;
  if (options.autoplay) {
    bot = std::make_unique<Autoplay>();
    app.AddSystem(bot.get());
  }
  std::unique_ptr<ProgressReporter> progress;
  if (options.headless && !options.quiet) {
    progress = std::make_unique<ProgressReporter>(options.frames);
    app.AddSystem(progress.get());
  }

  if (options.runUnitTests) {
    TQTools::EditModeRunSettings tests;
    if (options.results) tests.resultsFolder = *options.results;
    const int code = TQTools::RunEditModeTests(tests);
    SceneManager::Reset();
    TQAudio::AudioRuntime::Shutdown();
    return code;
  }
  if (sample) {
    Samples::StartSample(*sample);
  } else {
    if (!SceneManager::LoadBuildIndex()) return 1;
    if (SceneManager::sceneCountInBuildSettings() == 0) {
      Log::Error("the build index lists no scene");
      return 1;
    }
    SceneManager::LoadScene(0);
  }
  int64_t frames = options.frames;
  if (options.headless && frames < 0 && !runner) frames = 600;
  app.Run(frames);

  if (options.dump) {
    if (sample) Samples::WriteSampleDump(*options.dump, *sample);
    else WriteStateDump(*options.dump);
  }
  if (options.screenshot) Screenshot(*options.screenshot);
  if (!Application::isQuitting()) {
    Application::Quit();
    app.RunFrame();
  }
  SceneManager::Reset();
  TQAudio::AudioRuntime::Shutdown();
  return 0;
}

}  // namespace Millrace
