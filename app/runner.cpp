/*
 * Sets the engine up from the options, runs the frames and turns the outcome into an exit code: 0
 * for success, 1 when the run fails, 2 when what was asked for cannot be used. Run checks the
 * sample, script and folders first, then starts the platform and the audio, registers the types
 * and adds the systems to the application before the first scene is loaded. The script's hooks and
 * the closing dump and screenshot share one outputFailed flag, which helps to decide the code at
 * the end.
 */
#include "app/runner.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/asset_folder.h"
#include "app/automation.h"
#include "app/autoplay.h"
#include "app/bench_mode.h"
#include "game/board/Bubbles.h"
#include "app/registration.h"
#include "app/state_dump.h"
#include "audio/AudioRuntime.h"
#include "core/ConfigParams.h"
#include "core/audio/AudioClipReference.h"
#include "core/startup/Bootstrap.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/prefs/data_folder.h"
#include "engine/render/camera.h"
#include "engine/render/picture_writer.h"
#include "engine/render/render_system.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "app/platform.h"
#include "app/ui_centre.h"
#include "samples/registry.h"
#include "devtools/unittest/EditModeRun.h"
#include "engine/base/asset_root.h"
#include "ui/NoticeOverlay.h"
#include "devtools/profiler/FrameProfiler.h"
#include "devtools/inspector/Inspector.h"
#include "devtools/watch/LiveReload.h"

namespace Millrace {

namespace {

/// Ends the run after a scene that could not be loaded: the game cannot go on without it.
class SceneFailureWatch : public Engine::EngineSystem {
 public:
  void EndFrame() override {
    // Without `failed`, a count that stays above 0 would ask to quit again at the end of every
    // frame. Run reads the flag after the loop and returns 1 for it.
    if (failed || Engine::SceneManager::failedLoads() == 0) return;
    failed = true;
    Engine::Application::Quit();
  }
  bool failed = false;
};

// A UI element gives the centre of its rectangle; any other object gives its world position,
// projected by the main camera. Empty when the name is not found, or when a camera is needed and
// there is none.
std::optional<Engine::Vector2> Locate(const std::string& name) {
  Engine::GameObject* go = Engine::World::Get().Find(name);
  if (!go) return std::nullopt;
  if (auto at = UiCentre(go)) return at;
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return std::nullopt;
  Engine::Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
  return Engine::Vector2(s.x, s.y);
}

// The result tells only whether the picture could be queued. Pictures that later fail to be
// written are counted by PictureWriter::Finish at the end of Run.
bool Screenshot(const std::string& file) {
  if (!Engine::GpuContext::Current()) {
    Engine::Log::Error("screenshot ", file, ": there is no GPU context");
    return false;
  }
  return Engine::RenderSystem::Get().QueuePNG(file, Engine::Screen::width(), Engine::Screen::height());
}

}  // namespace

int Run(const Options& options) {
  using namespace Engine;
  // Comes before the first log line, so that the asset folder message below is held back too.
  if (options.quiet) Log::SetLevel(LogLevel::Warning);
  Application& app = Application::Get();
  // A run without a seed starts from 0 and not from the clock, so two such runs begin with the
  // same random state.
  Random::InitState(static_cast<int>(options.seedGiven ? options.seed : 0u));

  const Samples::SampleInfo* sample = nullptr;
  if (options.sample) {
    Samples::SampleRegistry& samples = Samples::SampleRegistry::Get();
    Samples::RegisterAllSamples(samples);
    // "list" is taken before the lookup, so a sample of that name could not be started. It ends
    // the run before any platform is started.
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
  // The whole script is parsed, and its reload steps are checked against the watch option, before
  // the platform starts: a mistake in it ends with 2 instead of stopping a run halfway.
  if (options.script) {
    try {
      script = ParseScript(ReadScriptFile(*options.script));
      CheckReloadSteps(script, options.watch);
    } catch (const ScriptError& e) {
      std::fprintf(stderr, "millrace: %s: %s\n", options.script->c_str(), e.what());
      return 2;
    }
  }

  std::filesystem::path dataDir;
  try {
    dataDir = ResolveDataFolder(options.dataDir);
  } catch (const std::exception& e) {
    // An unusable data folder is a fault of how the game was started, found before the first frame.
    std::fprintf(stderr, "millrace: data folder: %s\n", e.what());
    return 2;
  }
  TQCore::Bootstrap::SetHubSettings({dataDir});

  try {
    // Has to come before ConfigParams::Instance below, which needs the configuration asset.
    SetAssetRoot(ResolveAssetFolder(options.assets));
    Log::Info("assets from ", AssetRoot().string());
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "millrace: %s\n", e.what());
    return 2;
  }

  std::unique_ptr<Platform> platform = Platform::Choose(options, dataDir);
  if (!platform->Start(app)) return 1;
  TQAudio::AudioRuntime::Start(platform->AudioSettings());

  try {
    Bubbles::s_computeMode = Stream::ParseComputeMode(options.compute);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "millrace: --compute: %s\n", e.what());
    return 2;
  }
  RegisterAllTypes();
  // The board reads its tuning without a test: a game without it cannot start.
  if (!ConfigParams::Instance()) {
    std::fprintf(stderr, "millrace: the configuration asset \"ConfigParams\" is missing or unusable (see above)\n");
    return 1;
  }
  RenderSystem::Install();
  UiSystem::Install();
  // AddSystem gets plain pointers here and below: the unique_ptrs of this function keep the
  // ownership, so they must live until the last frame has run.
  app.AddSystem(platform.get());
  std::unique_ptr<TQTools::LiveReload> liveReload;
  if (options.watch) {
    liveReload = std::make_unique<TQTools::LiveReload>();
    if (std::string error = liveReload->Start(); !error.empty()) {
      std::fprintf(stderr, "millrace: --watch: %s\n", error.c_str());
      return 2;
    }
    app.AddSystem(liveReload.get());
  }
  // What the frames use lives on the heap: in the browser the loop runs after this call has
  // returned to the page (see Platform::RunFrames), so nothing of this frame may be reached.
  // An asked-for screenshot or dump that could not be written:
  auto outputFailed = std::make_shared<bool>(false);
  std::unique_ptr<AutomationRunner> runner;
  // A script without steps counts as no script: no runner is made.
  if (!script.empty()) {
    AutomationHooks hooks;
    hooks.locate = Locate;
    // Unlike Locate, this does not fall back on the camera: an object without a UI rectangle gives
    // none.
    hooks.uiCentre = [](const std::string& name) -> std::optional<Engine::Vector2> {
      Engine::GameObject* go = Engine::World::Get().Find(name);
      return go ? UiCentre(go) : std::nullopt;
    };
    hooks.keyPressed = ToggleToolForKey;
    // `|=` keeps an earlier failure, so one good screenshot after a bad one still ends the run
    // with 1.
    hooks.screenshot = [outputFailed](const std::string& f) { *outputFailed |= !Screenshot(f); };
    hooks.dump = [sample, outputFailed](const std::string& f) {
      *outputFailed |= !(sample ? Samples::WriteSampleDump(f, *sample) : WriteStateDump(f));
    };
    hooks.inspect = [outputFailed](const std::string& file, const std::string& object) -> std::string {
      std::string error = WriteInspection(file, object);
      *outputFailed |= !error.empty();
      return error;
    };
    hooks.set = [outputFailed](const std::string& object, const std::string& field, const std::string& value) -> std::string {
      try {
        const nlohmann::json now = TQTools::Inspector::Set(object, field, value);
        Log::Info("set ", object, " ", field, " to ", now.dump());
        return {};
      } catch (const TQTools::InspectorError& e) {
        *outputFailed = true;
        return std::string("set: ") + e.what();
      }
    };
    // Stays empty without the watch option, the same option that CheckReloadSteps was given above.
    if (liveReload) hooks.reload = [live = liveReload.get()] { live->ReloadNow(); };
    runner = std::make_unique<AutomationRunner>(std::move(script), hooks, options.frames < 0);
    app.AddSystem(runner.get());
  }
  std::unique_ptr<Autoplay> bot;
  if (options.autoplay) {
    bot = std::make_unique<Autoplay>();
    app.AddSystem(bot.get());
  }
  std::unique_ptr<BenchMode> bench;
  if (options.bench) {
    // Headless with no frame count, the run lasts as long as the measurement.
    bench = std::make_unique<BenchMode>(options.headless && options.frames < 0);
    app.AddSystem(bench.get());
  }

  // The tests take the place of the loop: no first scene is loaded here, no frame is run, and
  // their result is the exit code.
  if (options.runUnitTests) {
    TQTools::EditModeRunSettings tests;
    if (options.results) tests.resultsFolder = *options.results;
    const int code = TQTools::RunEditModeTests(tests);
    SceneManager::Reset();
    TQAudio::AudioRuntime::Shutdown();
    return code;
  }
  auto sceneWatch = std::make_unique<SceneFailureWatch>();
  app.AddSystem(sceneWatch.get());
  TQTools::FrameProfiler& profiler = TQTools::FrameProfiler::Get();
  app.AddSystem(&profiler);
  if (options.profile) profiler.Start();
  if (sample) {
    Samples::StartSample(*sample);
  } else {
    if (!SceneManager::LoadBuildIndex()) return 1;
    // An index that loads but lists nothing has no scene 0 for LoadScene below.
    if (SceneManager::sceneCountInBuildSettings() == 0) {
      Log::Error("the build index lists no scene");
      return 1;
    }
    SceneManager::LoadScene(0);
    NoticeOverlay::Install();
  }
  // A script and a bench both count as scripted when the platform settles the number of frames.
  // Where RunFrames returns, the rest of this function closes the run; in the browser it does not
  // come back here.
  platform->RunFrames(app, platform->FramesToRun(options.frames, runner != nullptr || bench != nullptr));
  // An empty report means that the measurement was cut short, for instance by a frame count too
  // small for it.
  if (bench && BenchMode::LastReport().empty()) {
    Log::Error("bench: the run ended at frame ", Time::frameCount(), ", before the measurement finished");
    *outputFailed = true;
  }

  // The dump and the screenshot are taken while the scene still stands, before Quit and Reset.
  if (options.dump)
    *outputFailed |= !(sample ? Samples::WriteSampleDump(*options.dump, *sample) : WriteStateDump(*options.dump));
  if (options.screenshot) *outputFailed |= !Screenshot(*options.screenshot);
  // A run that ended on its frame count has not been told to quit. One more frame lets the
  // application act on the request; it comes after the dump, which therefore does not show it.
  if (!Application::isQuitting()) {
    Application::Quit();
    app.RunFrame();
  }
  SceneManager::Reset();
  TQAudio::AudioRuntime::Shutdown();
  // Asked after the last frame, so that the closing screenshot is counted too. One failure reads
  // "1 picture", two read "2 pictures".
  if (int failed = PictureWriter::Get().Finish()) {
    std::fprintf(stderr, "millrace: %d picture%s could not be written (see above)\n", failed, failed == 1 ? "" : "s");
    return 1;
  }
  if (sceneWatch->failed) {
    std::fprintf(stderr, "millrace: a scene could not be loaded (see above)\n");
    return 1;
  }
  return *outputFailed ? 1 : 0;
}

}  // namespace Millrace
