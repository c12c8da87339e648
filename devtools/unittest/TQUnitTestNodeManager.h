#pragma once
// Collects the registered tests, orders them (groups by name, tests by priority), runs one
// mode's tests one after another frame by frame, and saves their results.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools/unittest/TQUnitTest.h"
#include "engine/object/routine.h"

namespace TQTools {

/// One discovered test and its state in the current run.
struct TQUnitTestNodeInfo {
  int m_priotity = 0;
  std::string m_groupName;
  std::string m_testName;
  std::string m_className;
  std::string m_methodName;
  bool m_outputCallback = false;      // the test passed
  bool m_onFinishedCallback = false;  // the test has reported (or timed out)
  TQUnitTestCallback m_callback;
  TQUnitTestMethod m_methodInfo = nullptr;
  UnitTestType m_unitTestType = UnitTestType::EDIT_MODE;
};

/// Group name to that group's tests, in the order the groups were first met.
class TQUnitTestGroups {
 public:
  using Group = std::pair<std::string, std::vector<TQUnitTestNodeInfo>>;
  /// The group's list, created empty at the end on first use.
  std::vector<TQUnitTestNodeInfo>& operator[](const std::string& groupName);
  /// Throws std::out_of_range for a group that is not there.
  const std::vector<TQUnitTestNodeInfo>& at(const std::string& groupName) const;
  bool empty() const { return m_groups.empty(); }
  size_t size() const { return m_groups.size(); }
  std::vector<Group>::iterator begin() { return m_groups.begin(); }
  std::vector<Group>::iterator end() { return m_groups.end(); }
  std::vector<Group>::const_iterator begin() const { return m_groups.begin(); }
  std::vector<Group>::const_iterator end() const { return m_groups.end(); }

 private:
  std::vector<Group> m_groups;
};

/// Orders group names as a person reads them, by ICU's root collation (the same on every
/// machine). Negative, zero or positive.
int CompareGroupNames(const std::string& a, const std::string& b);

class TQUnitTestNodeManager {
 public:
  static constexpr float DEFAULT_TIMEOUT_SECONDS = 10.0f;

  /// Collects and orders the tests of the global registry.
  TQUnitTestNodeManager();
  explicit TQUnitTestNodeManager(const TQUnitTestRegistry& registry);
  TQUnitTestNodeManager(const TQUnitTestNodeManager&) = delete;
  TQUnitTestNodeManager& operator=(const TQUnitTestNodeManager&) = delete;

  /// Present only when at least one test of that mode was found.
  std::optional<TQUnitTestGroups>& NodeInfoGroupEDIT() { return m_nodeInfoGroupEDIT; }
  std::optional<TQUnitTestGroups>& NodeInfoGroupPLAY() { return m_nodeInfoGroupPLAY; }

  /// How long a test may take to report, in unscaled seconds, before it counts as failed.
  float TimeoutSeconds() const { return m_timeoutSeconds; }
  /// Throws std::invalid_argument unless `seconds` is positive.
  void SetTimeoutSeconds(float seconds);
  /// Where SaveToJson writes: "TQTools/tmp" under the working folder unless set.
  const std::filesystem::path& ResultsFolder() const { return m_resultsFolder; }
  void SetResultsFolder(std::filesystem::path folder) { m_resultsFolder = std::move(folder); }

  /// Runs the edit-mode tests (none when there are none); resume it every frame.
  Engine::Routine RunAllMethodsEdit();
  /// The same for the play-mode tests.
  Engine::Routine RunAllMethodsPlay();
  /// Kept for the editor's "invoke all" command, which has nothing to do here.
  void InvokeAllTestMethods() {}

  /// Writes one mode's results to "TarquelUnitTestResults_<modeType>.json" in the results
  /// folder. Nothing is written for a missing or empty map. Returns the file written, or an
  /// empty path when nothing was (a failure is logged, not thrown).
  std::filesystem::path SaveToJson(const std::optional<TQUnitTestGroups>& map, const std::string& modeType) const;

  /// True when every test of the map has finished and passed (also for a missing map).
  static bool AllPassed(const std::optional<TQUnitTestGroups>& map);

 private:
  Engine::Routine RunAll(TQUnitTestGroups* groups);
  std::optional<TQUnitTestGroups> m_nodeInfoGroupEDIT;
  std::optional<TQUnitTestGroups> m_nodeInfoGroupPLAY;
  float m_timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
  std::filesystem::path m_resultsFolder;
};

}  // namespace TQTools
