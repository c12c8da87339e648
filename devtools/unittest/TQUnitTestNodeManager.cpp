/*
 * Turns registry entries into nodes, splits them by mode, and runs one mode's tests in sequence as
 * a coroutine. For each test the runner attaches a reporter to the node's callback, calls the
 * method, then yields a frame at a time until the node is marked finished or its time is up.
 * Results live in the nodes themselves, so saving and the pass check read them from the same
 * groups after the run.
 */
#include "devtools/unittest/TQUnitTestNodeManager.h"

#include <algorithm>
#include <stdexcept>

#include "devtools/unittest/UnitTestResults.h"
#include "engine/base/collation.h"
#include "engine/base/log.h"
#include "engine/base/time.h"

namespace TQTools {

namespace {

/// Hears one test's reports and marks its node; the first report counts, later ones (after
/// a timeout, or a second report) are ignored.
class NodeReporter : public ITQUnitTestDelegate {
 public:
  explicit NodeReporter(TQUnitTestNodeInfo& node) : m_node(node) {}
  void OnSuccess(const std::string&, const std::string&, int) override { Finish(true); }
  void OnFailure(const std::string& callerName, const std::string& callerPath, int callerLineNumber) override {
    // Tested before Finish sets the flag, so a failure reported after the first report is not
    // logged either.
    if (!m_node.m_onFinishedCallback)
      Engine::Log::Error("unit test ", m_node.m_groupName, "/", m_node.m_testName, " failed at ", callerPath, ":",
                         callerLineNumber, " (", callerName, ")");
    Finish(false);
  }
  void Finish(bool passed) {
    if (m_node.m_onFinishedCallback) return;
    m_node.m_outputCallback = passed;
    m_node.m_onFinishedCallback = true;
  }

 private:
  // Refers to the node inside its group's list, so the groups must not be changed while a run is
  // suspended.
  TQUnitTestNodeInfo& m_node;
};

/// Takes the reporter off the callback however the run of the test ends, so that a late
/// report from a test that timed out (or a stopped run) goes nowhere.
struct ReporterDetach {
  // Must be declared after the reporter: locals are destroyed in reverse order, so the callback
  // lets go of the reporter before it dies. This also happens when a suspended run is destroyed.
  TQUnitTestNodeInfo& node;
  ~ReporterDetach() { node.m_callback.Initialise(nullptr); }
};

TQUnitTestNodeInfo MakeNode(const TQUnitTestEntry& e) {
  TQUnitTestNodeInfo n;
  n.m_priotity = e.attribute.Priority();
  n.m_groupName = e.attribute.GroupName();
  n.m_testName = e.attribute.TestName();
  n.m_className = e.className;
  n.m_methodName = e.methodName;
  n.m_methodInfo = e.method;
  n.m_unitTestType = e.attribute.TestType();
  return n;
}

std::optional<TQUnitTestGroups> BuildGroups(std::vector<TQUnitTestNodeInfo> nodes) {
  if (nodes.empty()) return std::nullopt;
  TQUnitTestGroups groups;
  for (auto& n : nodes) {
    const std::string group = n.m_groupName;
    groups[group].push_back(std::move(n));
  }
  for (auto& [name, list] : groups)
    std::stable_sort(list.begin(), list.end(),
                     [](const TQUnitTestNodeInfo& a, const TQUnitTestNodeInfo& b) { return a.m_priotity < b.m_priotity; });
  return groups;
}

}  // namespace

// The reference is good only until another group is added, which may move the whole list. Names
// are matched exactly, not by collation.
std::vector<TQUnitTestNodeInfo>& TQUnitTestGroups::operator[](const std::string& groupName) {
  for (auto& g : m_groups)
    if (g.first == groupName) return g.second;
  return m_groups.emplace_back(groupName, std::vector<TQUnitTestNodeInfo>{}).second;
}

const std::vector<TQUnitTestNodeInfo>& TQUnitTestGroups::at(const std::string& groupName) const {
  for (const auto& g : m_groups)
    if (g.first == groupName) return g.second;
  throw std::out_of_range("no unit-test group named '" + groupName + "'");
}

int CompareGroupNames(const std::string& a, const std::string& b) { return Engine::Collation::Compare(a, b); }

TQUnitTestNodeManager::TQUnitTestNodeManager() : TQUnitTestNodeManager(TQUnitTestRegistry::Global()) {}

TQUnitTestNodeManager::TQUnitTestNodeManager(const TQUnitTestRegistry& registry)
    : m_resultsFolder(DefaultResultsFolder()) {
  std::vector<TQUnitTestNodeInfo> all;
  for (const auto& e : registry.Entries()) all.push_back(MakeNode(e));
  // Both this sort and the one by priority are stable, so tests of one group with equal priority
  // run in the order they were registered.
  std::stable_sort(all.begin(), all.end(), [](const TQUnitTestNodeInfo& a, const TQUnitTestNodeInfo& b) {
    return CompareGroupNames(a.m_groupName, b.m_groupName) < 0;
  });
  std::vector<TQUnitTestNodeInfo> edit, play;
  for (auto& n : all) (n.m_unitTestType == UnitTestType::PLAY_MODE ? play : edit).push_back(std::move(n));
  m_nodeInfoGroupEDIT = BuildGroups(std::move(edit));
  m_nodeInfoGroupPLAY = BuildGroups(std::move(play));
}

void TQUnitTestNodeManager::SetTimeoutSeconds(float seconds) {
  // Written as a negation so that NaN is refused as well.
  if (!(seconds > 0.0f)) throw std::invalid_argument("unit-test timeout must be positive seconds");
  m_timeoutSeconds = seconds;
}

Engine::Routine TQUnitTestNodeManager::RunAllMethodsEdit() {
  return RunAll(m_nodeInfoGroupEDIT ? &*m_nodeInfoGroupEDIT : nullptr);
}

Engine::Routine TQUnitTestNodeManager::RunAllMethodsPlay() {
  return RunAll(m_nodeInfoGroupPLAY ? &*m_nodeInfoGroupPLAY : nullptr);
}

Engine::Routine TQUnitTestNodeManager::RunAll(TQUnitTestGroups* groups) {
  if (!groups) co_return;
  // Copied once, so a timeout changed during a run takes effect from the next one.
  const float timeout = m_timeoutSeconds;
  for (auto& [groupName, list] : *groups) {
    for (TQUnitTestNodeInfo& node : list) {
      node.m_outputCallback = false;
      node.m_onFinishedCallback = false;
      NodeReporter reporter(node);
      ReporterDetach detach{node};
      node.m_callback.Initialise(&reporter);
      try {
        node.m_methodInfo(node.m_callback);
      } catch (const std::exception& e) {
        Engine::Log::Error("unit test ", groupName, "/", node.m_testName, " threw: ", e.what());
        // Has no effect if the test reported before it threw: a success followed by an exception
        // still counts as passed.
        reporter.Finish(false);
      } catch (...) {
        Engine::Log::Error("unit test ", groupName, "/", node.m_testName, " threw something that is not an exception");
        reporter.Finish(false);
      }
      // The clock starts once the method has returned, so time spent inside the call is not
      // counted. Started at 5 s with a timeout of 10, a silent test fails on the first frame at or
      // after 15 s.
      const double started = Engine::Time::unscaledTime();
      // A test that reported during the call skips the wait, and the next one starts in the same
      // frame.
      while (!node.m_onFinishedCallback) {
        if (Engine::Time::unscaledTime() - started >= timeout) {
          Engine::Log::Error("unit test ", groupName, "/", node.m_testName, " did not finish within ", timeout,
                             " s; counted as failed");
          reporter.Finish(false);
          break;
        }
        co_await Engine::WaitForNextFrame{};
      }
      Engine::Log::Info("unit test ", groupName, "/", node.m_testName, node.m_outputCallback ? ": passed" : ": FAILED");
    }
  }
}

std::filesystem::path TQUnitTestNodeManager::SaveToJson(const std::optional<TQUnitTestGroups>& map,
                                                        const std::string& modeType) const {
  if (!map || map->empty()) return {};
  std::vector<TarquelUnitTestInfo> records;
  // A test that has not finished is written as not passed, since its result flag is still false.
  for (const auto& [groupName, list] : *map)
    for (const auto& node : list) records.push_back({groupName, node.m_testName, node.m_priotity, node.m_outputCallback});
  if (records.empty()) return {};
  const std::filesystem::path file = m_resultsFolder / ResultsFileName(modeType);
  if (!WriteResultsFile(file, records)) return {};
  return file;
}

bool TQUnitTestNodeManager::AllPassed(const std::optional<TQUnitTestGroups>& map) {
  if (!map) return true;
  for (const auto& [groupName, list] : *map)
    for (const auto& node : list)
      if (!node.m_onFinishedCallback || !node.m_outputCallback) return false;
  return true;
}

}  // namespace TQTools
