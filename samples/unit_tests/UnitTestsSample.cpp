/*
 * Build creates the test manager, places one cube per listed play-mode test and adds a Runner,
 * which starts the run as a coroutine. Runner::Update then polls the manager's list as frames
 * pass, and Figures reads that same list, so the cubes and the figures agree. Manager, run handle
 * and outcome live in one static State that Build replaces at its start.
 */
#include "samples/unit_tests/UnitTestsSample.h"

#include <memory>

#include "core/startup/Bootstrap.h"
#include "devtools/unittest/TQUnitTestNodeManager.h"
#include "devtools/unittest/UnitTestResults.h"
#include "engine/base/time.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "samples/sample_scene.h"

// Three play-mode tests of the group "Sample" run one after another as the scene plays: one
// passes, one fails, one reports success 30 frames after it starts. A cube per test turns
// green or red when it reports. The results go to TQTools/tmp under the data folder.

namespace {

/// Counts 30 frames, then reports success.
class ThirtyFrameCheck : public Engine::Behaviour {
 public:
  // Borrowed from the test body, which returns at once; it must stay valid until the 30th Update.
  TQTools::TQUnitTestCallback* callback = nullptr;
  int frames = 0;
  void Update() override {
    // Testing for exactly 30 means a further Update after the report cannot report twice.
    if (++frames != 30) return;
    callback->Success();
    Engine::Destroy(gameObject());
  }
};

}  // namespace

TQ_UNIT_TEST(UnitTestsSampleTests, AddsUp, TQTools::UnitTestType::PLAY_MODE, "Sample", "passes", 0) {
  if (2 + 3 == 5) callback.Success();
  else callback.Failed();
}

TQ_UNIT_TEST(UnitTestsSampleTests, ExpectsTheImpossible, TQTools::UnitTestType::PLAY_MODE, "Sample", "fails", 1) {
  callback.Failed();
}

TQ_UNIT_TEST(UnitTestsSampleTests, WaitsThirtyFrames, TQTools::UnitTestType::PLAY_MODE, "Sample", "thirty frames", 2) {
  // The test ends its body without reporting, so it counts as pending until the component calls
  // back.
  Engine::GameObject::Create("ThirtyFrameCheck")->AddComponent<ThirtyFrameCheck>()->callback = &callback;
}

namespace Millrace::Samples {
namespace {

struct State {
  std::unique_ptr<TQTools::TQUnitTestNodeManager> manager;
  Engine::RoutineHandle run;
  std::filesystem::path resultsFile;
  // Stays -1 until the run ends, and so also tells Runner that the results are not saved yet.
  int64_t doneFrame = -1;
};
State& S() {
  static State s;
  return s;
}

const Engine::Color PENDING{0.5f, 0.5f, 0.55f, 1}, PASSED{0.2f, 0.8f, 0.3f, 1}, FAILED{0.9f, 0.2f, 0.2f, 1};

/// Starts the run, colours the cubes as the tests report, and saves the results at the end.
class Runner : public Engine::Behaviour {
 public:
  void Start() override { S().run = StartCoroutine(S().manager->RunAllMethodsPlay()); }
  void Update() override {
    State& s = S();
    auto& groups = s.manager->NodeInfoGroupPLAY();
    if (!groups) return;
    // The finished flag is tested first, because the outcome has no meaning while a test still
    // runs. Cubes are found by name, so the "Test " prefix must match the one in Build.
    for (const auto& [group, list] : *groups)
      for (const auto& n : list)
        if (Engine::GameObject* cube = Engine::World::Get().Find("Test " + n.m_testName))
          SetShapeColor(cube, !n.m_onFinishedCallback ? PENDING : n.m_outputCallback ? PASSED : FAILED);
    // Start has set the handle before the first Update, so a handle that is not running means the
    // run is over. Setting doneFrame makes this happen once.
    if (s.doneFrame < 0 && !s.run.IsRunning()) {
      s.doneFrame = Engine::Time::frameCount();
      s.resultsFile = s.manager->SaveToJson(groups, "PLAY");
    }
  }
};

void Build() {
  S() = State{};
  S().manager = std::make_unique<TQTools::TQUnitTestNodeManager>();
  S().manager->SetResultsFolder(TQCore::Bootstrap::GetHubSettings().dataFolder / TQTools::DefaultResultsFolder());
  CreateCamera({0, 4, -8}, {0, 0, 0}, {0.08f, 0.08f, 0.1f, 1});
  if (auto& groups = S().manager->NodeInfoGroupPLAY()) {
    // Three tests land at -1.8, 0 and 1.8, centred before the camera.
    float x = -1.8f;
    for (const auto& [group, list] : *groups)
      for (const auto& n : list) {
        CreateShape("Test " + n.m_testName, Shape::Cube, PENDING, {x, 0, 0});
        x += 1.8f;
      }
  }
  Engine::GameObject::Create("UnitTestRunner")->AddComponent<Runner>();
}

void Figures(nlohmann::json& f) {
  const State& s = S();
  // Before the first Build there is no manager to ask, so the figures stay untouched.
  if (!s.manager) return;
  int passed = 0, failed = 0, pending = 0;
  nlohmann::json tests = nlohmann::json::array();
  if (const auto& groups = s.manager->NodeInfoGroupPLAY())
    for (const auto& [group, list] : *groups)
      for (const auto& n : list) {
        const char* state = !n.m_onFinishedCallback ? "running" : n.m_outputCallback ? "passed" : "failed";
        (n.m_onFinishedCallback ? (n.m_outputCallback ? passed : failed) : pending)++;
        tests.push_back(group + "/" + n.m_testName + ": " + state);
      }
  f["tests"] = tests;
  f["passed"] = passed;
  f["failed"] = failed;
  f["pending"] = pending;
  f["finishedAtFrame"] = s.doneFrame;
  f["resultsFile"] = s.resultsFile.empty() ? "(not yet written)" : s.resultsFile.string();
}

}  // namespace

SampleInfo UnitTestsSample() {
  return {"unit-tests", "a passing, a failing and a 30-frame test run on screen; the results file is shown", Build,
          Figures};
}

}  // namespace Millrace::Samples
