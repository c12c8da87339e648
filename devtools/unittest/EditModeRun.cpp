/*
 * Runs a registry's edit-mode tests as a coroutine on a temporary object, driving the
 * application's frames itself until the coroutine ends. It then saves the results and reduces them
 * to an exit code.
 */
#include "devtools/unittest/EditModeRun.h"

#include "devtools/unittest/TQUnitTestNodeManager.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace TQTools {

namespace {

/// Holds the running tests' routine on an object of the scene, as the engine resumes routines
/// on behaviours.
class UnitTestDriver : public Engine::Behaviour {};

}  // namespace

int RunEditModeTests(const EditModeRunSettings& settings) {
  return RunEditModeTests(settings, TQUnitTestRegistry::Global());
}

int RunEditModeTests(const EditModeRunSettings& settings, const TQUnitTestRegistry& registry) {
  TQUnitTestNodeManager manager(registry);
  manager.SetTimeoutSeconds(settings.timeoutSeconds);
  if (settings.resultsFolder) manager.SetResultsFolder(*settings.resultsFolder);
  if (!manager.NodeInfoGroupEDIT()) {
    Engine::Log::Info("there are no edit-mode unit tests; no results are written");
    return 0;
  }
  Engine::GameObject* holder = Engine::GameObject::Create("UnitTestRunner");
  auto* driver = holder->AddComponent<UnitTestDriver>();
  Engine::RoutineHandle run = driver->StartCoroutine(manager.RunAllMethodsEdit());
  Engine::Application& app = Engine::Application::Get();
  // The coroutine needs frames to advance; the loop ends when it is done or when RunFrame returns
  // false.
  while (run.IsRunning() && app.RunFrame()) {
  }
  // Taken before Stop, so a run that is cut short here cannot count as completed.
  const bool completed = !run.IsRunning() && run.End() == Engine::RoutineEnd::Finished;
  // The routine comes from `manager`, a local, and must not outlive it.
  if (run.IsRunning()) run.Stop();
  Engine::Destroy(holder);
  // Saved before the completion test, so an interrupted run also leaves its results.
  manager.SaveToJson(manager.NodeInfoGroupEDIT(), "EDIT");
  if (!completed) {
    Engine::Log::Error("the unit-test run ended before its last test");
    return 1;
  }
  return TQUnitTestNodeManager::AllPassed(manager.NodeInfoGroupEDIT()) ? 0 : 1;
}

}  // namespace TQTools
