// The in-game unit-test runner: ordering, running (pass, fail, later frames, timeout, throw),
// the callback without a delegate, and the results file.

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "devtools/unittest/EditModeRun.h"
#include "devtools/unittest/TQUnitTestNodeManager.h"
#include "devtools/unittest/UnitTestResults.h"
#include "engine/base/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace TQTools;

// Every test method below adds its name here before it does anything else, so the list shows which
// methods ran and in what order. It outlives a single test, hence the clear in SetUp.
std::vector<std::string>& Calls() {
  static std::vector<std::string> s_calls;
  return s_calls;
}
TQUnitTestCallback* s_pending = nullptr;  // the test the fixture reports for later

void Passes(TQUnitTestCallback& cb) { Calls().push_back("Passes"); cb.Success(); }
void Fails(TQUnitTestCallback& cb) { Calls().push_back("Fails"); cb.Failed(); }
// Nothing is reported through the callback, so the exception alone has to end this test as a
// failure.
void Throws(TQUnitTestCallback&) { Calls().push_back("Throws"); throw std::runtime_error("boom"); }
void NeverReports(TQUnitTestCallback& cb) { Calls().push_back("NeverReports"); s_pending = &cb; }

/// Reports success after 30 frames.
class ThirtyFrames : public Engine::Behaviour {
 public:
  // Null until AfterThirtyFrames sets it, right after the component is added; Update first uses it
  // on frame 30.
  TQUnitTestCallback* callback = nullptr;
  int frames = 0;
  void Update() override {
    // Equality, not >=, makes this report once even though Update goes on running afterwards.
    if (++frames == 30) callback->Success();
  }
};
// Returns at once with nothing reported. The runner has to keep stepping frames until the
// component calls back.
void AfterThirtyFrames(TQUnitTestCallback& cb) {
  Calls().push_back("AfterThirtyFrames");
  Engine::GameObject::Create("Async")->AddComponent<ThirtyFrames>()->callback = &cb;
}

// The test name doubles as the method name and the class name is fixed, which is what the checks
// on m_methodName and m_className rely on.
TQUnitTestEntry Entry(UnitTestType type, const std::string& group, const std::string& name, int priority,
                      TQUnitTestMethod method) {
  return {TQUnitTestAttribute(type, group, name, priority), "RunnerTests", name, method};
}

// Flattens the map to "group/test" in iteration order, so one vector comparison covers both the
// order of the groups and the order within each group.
std::vector<std::string> Order(const TQUnitTestGroups& groups) {
  std::vector<std::string> out;
  for (const auto& [group, list] : groups)
    for (const auto& n : list) out.push_back(group + "/" + n.m_testName);
  return out;
}

class UnitTestRunner : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Calls().clear();
    s_pending = nullptr;
  }
  /// Runs one mode's routine on a driver object until it ends (at most `maxFrames`).
  void RunToEnd(Engine::Routine routine, int maxFrames = 2000) {
    // A routine needs a behaviour to run on; this bare one does nothing else while the loop steps
    // the frames.
    auto* driver = Engine::GameObject::Create("Driver")->AddComponent<Engine::Behaviour>();
    Engine::RoutineHandle h = driver->StartCoroutine(std::move(routine));
    for (int i = 0; i < maxFrames && h.IsRunning(); ++i) Step();
    // A fatal assertion leaves only this helper, and the calling test carries on. End() is checked
    // as well because a routine can stop running without having finished normally.
    ASSERT_FALSE(h.IsRunning()) << "the run did not end";
    ASSERT_EQ(h.End(), Engine::RoutineEnd::Finished);
  }
  // Looks in the edit-mode map only, and that map must exist because it is dereferenced unchecked.
  // An unknown group and an unknown test both throw std::out_of_range.
  const TQUnitTestNodeInfo& Node(TQUnitTestNodeManager& m, const std::string& group, const std::string& test) {
    for (const auto& n : m.NodeInfoGroupEDIT()->at(group))
      if (n.m_testName == test) return n;
    throw std::out_of_range(test);
  }
};

TEST(UnitTestCollection, GroupsByNameAndTestsByPriority) {
  // Registered out of order on purpose: B before A, and priority 5 before 1. The play-mode test
  // shares the group name A and must still appear only in the play-mode map.
  TQUnitTestRegistry r;
  r.Add(Entry(UnitTestType::EDIT_MODE, "B", "b5", 5, Passes));
  r.Add(Entry(UnitTestType::EDIT_MODE, "B", "b1", 1, Passes));
  r.Add(Entry(UnitTestType::EDIT_MODE, "A", "a5", 5, Passes));
  r.Add(Entry(UnitTestType::EDIT_MODE, "A", "a1", 1, Passes));
  r.Add(Entry(UnitTestType::PLAY_MODE, "A", "play", 0, Passes));
  TQUnitTestNodeManager m(r);
  ASSERT_TRUE(m.NodeInfoGroupEDIT());
  EXPECT_EQ(Order(*m.NodeInfoGroupEDIT()), (std::vector<std::string>{"A/a1", "A/a5", "B/b1", "B/b5"}));
  ASSERT_TRUE(m.NodeInfoGroupPLAY());
  EXPECT_EQ(Order(*m.NodeInfoGroupPLAY()), (std::vector<std::string>{"A/play"}));
  // b1 comes first although b5 was registered before it, because the lower priority number runs
  // earlier.
  const TQUnitTestNodeInfo& n = m.NodeInfoGroupEDIT()->at("B").front();
  EXPECT_EQ(n.m_className, "RunnerTests");
  EXPECT_EQ(n.m_methodName, "b1");
  EXPECT_EQ(n.m_unitTestType, UnitTestType::EDIT_MODE);
  EXPECT_THROW(m.NodeInfoGroupEDIT()->at("C"), std::out_of_range);
}

TEST(UnitTestCollection, GroupNamesReadAsAPersonReadsThem) {
  struct Case { const char* a; const char* b; int sign; };
  // Plain byte order would fail several of these: 'B' (66) comes before 'a' (97), yet "apple" must
  // come before "Banana". Several pairs are also given reversed, to check that the sign flips.
  const Case cases[] = {
      {"apple", "Banana", -1},  // case does not decide before the letters do
      {"Banana", "apple", 1},   {"a", "A", -1},  // then lower case first
      {"Bank", "Banks", -1},    {"Same", "Same", 0}, {"", "a", -1},
      {"_Setup", "0Setup", -1},  // punctuation before digits
      {"0Setup", "_Setup", 1},
      {"Éta", "Zeta", -1},      // an accented letter sorts with its base letter
      {"Eta", "Éta", -1},       // and after it when nothing else differs
  };
  for (const Case& c : cases) {
    const int got = CompareGroupNames(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so the comparison may return any magnitude: -7 gives 0 - 1
    // = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(UnitTestCollection, NoEditModeTestsMeansNoMapAndNoFile) {
  MillraceTest::ScratchFolder dir("unit-tests");
  TQUnitTestRegistry r;
  r.Add(Entry(UnitTestType::PLAY_MODE, "A", "play", 0, Passes));
  TQUnitTestNodeManager m(r);
  // A mode without tests has no map at all, which is different from an empty map. SaveToJson
  // accepts both, returns an empty path and does not even create the folder.
  EXPECT_FALSE(m.NodeInfoGroupEDIT());
  m.SetResultsFolder(dir / "results");
  EXPECT_TRUE(m.SaveToJson(m.NodeInfoGroupEDIT(), "EDIT").empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "results"));
  EXPECT_TRUE(m.SaveToJson(TQUnitTestGroups{}, "EDIT").empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "results"));

  TQUnitTestNodeManager none{TQUnitTestRegistry{}};
  EXPECT_FALSE(none.NodeInfoGroupEDIT());
  EXPECT_FALSE(none.NodeInfoGroupPLAY());
}

TEST(UnitTestCallback, WithoutADelegateReportsAreDropped) {
  TQUnitTestCallback cb;
  EXPECT_NO_THROW(cb.Success());
  EXPECT_NO_THROW(cb.Failed("Test", "file.cpp", 3));

  // Writes each report as "ok name path:line" or "fail name path:line", so the exact arguments can
  // be compared as text.
  struct Recorder : ITQUnitTestDelegate {
    std::vector<std::string> heard;
    void OnSuccess(const std::string& n, const std::string& p, int l) override { heard.push_back("ok " + n + " " + p + ":" + std::to_string(l)); }
    void OnFailure(const std::string& n, const std::string& p, int l) override { heard.push_back("fail " + n + " " + p + ":" + std::to_string(l)); }
  } recorder;
  cb.Initialise(&recorder);
  cb.Failed("Test", "file.cpp", 3);
  // Must stay directly above the Success() call: a report without arguments carries the place of
  // the call, and a line put between them would make the expected number wrong.
  const int line = __LINE__ + 1;
  cb.Success();
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0], "fail Test file.cpp:3");
  // Only the end of the path is compared, since the folders in front of it depend on how the test
  // was built.
  EXPECT_NE(recorder.heard[1].find("unit_test_runner_test.cpp:" + std::to_string(line)), std::string::npos) << recorder.heard[1];
  // Taking the delegate away makes the callback drop reports again, so the count stays at 2.
  cb.Initialise(nullptr);
  cb.Success();
  EXPECT_EQ(recorder.heard.size(), 2u);
}

TEST(UnitTestCollection, TimeoutMustBePositive) {
  TQUnitTestNodeManager m{TQUnitTestRegistry{}};
  EXPECT_EQ(m.TimeoutSeconds(), 10.0f);
  EXPECT_THROW(m.SetTimeoutSeconds(0.0f), std::invalid_argument);
  EXPECT_THROW(m.SetTimeoutSeconds(-1.0f), std::invalid_argument);
}

TEST_F(UnitTestRunner, RunsInOrderAndWaitsForEachTest) {
  TQUnitTestRegistry r;
  r.Add(Entry(UnitTestType::EDIT_MODE, "Later", "fails", 2, Fails));
  r.Add(Entry(UnitTestType::EDIT_MODE, "Later", "async", 1, AfterThirtyFrames));
  r.Add(Entry(UnitTestType::EDIT_MODE, "Early", "passes", 0, Passes));
  r.Add(Entry(UnitTestType::PLAY_MODE, "Early", "play", 0, Throws));
  TQUnitTestNodeManager m(r);
  const int64_t start = Engine::Time::frameCount();
  RunToEnd(m.RunAllMethodsEdit());
  // "Early" sorts before "Later", and within "Later" priority 1 runs before 2 although the failing
  // test was registered first.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Passes", "AfterThirtyFrames", "Fails"}));  // the play-mode test is not run
  // The order of calls alone would not prove any waiting, since the async method returns at once.
  // At least 30 frames passing does.
  EXPECT_GE(Engine::Time::frameCount() - start, 30);
  EXPECT_TRUE(Node(m, "Early", "passes").m_outputCallback);
  EXPECT_TRUE(Node(m, "Later", "async").m_outputCallback);
  EXPECT_FALSE(Node(m, "Later", "fails").m_outputCallback);
  // Finished and passed are separate flags: the failing test is finished too.
  for (const auto& [g, list] : *m.NodeInfoGroupEDIT())
    for (const auto& n : list) EXPECT_TRUE(n.m_onFinishedCallback) << n.m_testName;
  EXPECT_FALSE(TQUnitTestNodeManager::AllPassed(m.NodeInfoGroupEDIT()));
}

TEST_F(UnitTestRunner, ATestThatNeverReportsTimesOutAndItsLateReportIsIgnored) {
  TQUnitTestRegistry r;
  r.Add(Entry(UnitTestType::EDIT_MODE, "G", "hangs", 0, NeverReports));
  r.Add(Entry(UnitTestType::EDIT_MODE, "G", "next", 1, Passes));
  TQUnitTestNodeManager m(r);
  m.SetTimeoutSeconds(0.5f);
  std::string log;
  // The log is captured into a local string, so the capture has to be removed before that string
  // goes out of scope.
  Engine::Log::SetCapture(&log);
  RunToEnd(m.RunAllMethodsEdit(), 200);
  Engine::Log::SetCapture(nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"NeverReports", "Passes"}));
  // A timeout ends the test as finished but not passed, and the run then goes on to "next".
  EXPECT_TRUE(Node(m, "G", "hangs").m_onFinishedCallback);
  EXPECT_FALSE(Node(m, "G", "hangs").m_outputCallback);
  EXPECT_NE(log.find("did not finish within 0.5 s"), std::string::npos) << log;
  // Fatal on purpose, because the next line dereferences the pointer.
  ASSERT_NE(s_pending, nullptr);
  s_pending->Success();  // too late: the runner no longer listens
  EXPECT_FALSE(Node(m, "G", "hangs").m_outputCallback);
}

TEST_F(UnitTestRunner, AThrowingTestFailsAndTheRunGoesOn) {
  TQUnitTestRegistry r;
  r.Add(Entry(UnitTestType::EDIT_MODE, "G", "throws", 0, Throws));
  r.Add(Entry(UnitTestType::EDIT_MODE, "G", "passes", 1, Passes));
  TQUnitTestNodeManager m(r);
  std::string log;
  Engine::Log::SetCapture(&log);
  RunToEnd(m.RunAllMethodsEdit());
  Engine::Log::SetCapture(nullptr);
  EXPECT_FALSE(Node(m, "G", "throws").m_outputCallback);
  EXPECT_TRUE(Node(m, "G", "throws").m_onFinishedCallback);
  EXPECT_TRUE(Node(m, "G", "passes").m_outputCallback);
  // The message names group and test and carries the exception's text, so a failure can be traced
  // from the log alone.
  EXPECT_NE(log.find("G/throws threw: boom"), std::string::npos) << log;
}

TEST_F(UnitTestRunner, SavesOneRecordPerTestInMapOrderAndReplacesTheFile) {
  MillraceTest::ScratchFolder dir("unit-tests");
  TQUnitTestRegistry r;
  r.Add(Entry(UnitTestType::EDIT_MODE, "B", "fails", 5, Fails));
  r.Add(Entry(UnitTestType::EDIT_MODE, "A", "passes", 1, Passes));
  TQUnitTestNodeManager m(r);
  m.SetResultsFolder(dir / "nested" / "tmp");
  std::filesystem::create_directories(dir / "nested" / "tmp");
  // Leaves an earlier result to be replaced. The unnamed stream closes at the end of the
  // statement, so the text is on disk before the run.
  std::ofstream(dir / "nested" / "tmp" / "TarquelUnitTestResults_EDIT.json") << "old";
  RunToEnd(m.RunAllMethodsEdit());
  const std::filesystem::path file = m.SaveToJson(m.NodeInfoGroupEDIT(), "EDIT");
  EXPECT_EQ(file, dir / "nested" / "tmp" / "TarquelUnitTestResults_EDIT.json");
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Checked on the raw text because parsing ignores white space and would accept a compact file
  // too.
  EXPECT_NE(text.find("\n    \"UnitTestInfo\""), std::string::npos) << "indented";
  const nlohmann::json j = nlohmann::json::parse(text);
  const nlohmann::json expected = nlohmann::json::parse(R"({"UnitTestInfo": [
      {"GroupName": "A", "TestName": "passes", "Priority": 1, "Result": true},
      {"GroupName": "B", "TestName": "fails", "Priority": 5, "Result": false}]})");
  // JSON comparison ignores the order of the keys but not that of the array, so this also proves
  // that A is written before B, although B was registered first.
  EXPECT_EQ(j, expected);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "nested" / "tmp")) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST(UnitTestResultsFile, DefaultPlaceAndAWriteFailureIsLoggedNotThrown) {
  EXPECT_EQ(DefaultResultsFolder() / ResultsFileName("EDIT"), std::filesystem::path("TQTools/tmp/TarquelUnitTestResults_EDIT.json"));
  MillraceTest::ScratchFolder dir("unit-tests");
  // A plain file stands where a folder is needed, so the write fails whatever the user's
  // permissions are.
  std::ofstream(dir / "blocker") << "a file where the folder should be";
  std::string log;
  Engine::Log::SetCapture(&log);
  // Starts as true so that the later check shows the function really returned false.
  bool written = true;
  EXPECT_NO_THROW(written = WriteResultsFile(dir / "blocker" / "r.json", {{"A", "t", 0, true}}));
  Engine::Log::SetCapture(nullptr);
  EXPECT_FALSE(written);
  EXPECT_NE(log.find("blocker/r.json: not written"), std::string::npos) << log;
}

TEST_F(UnitTestRunner, HeadlessRunExitsNonZeroOnAFailureAndWritesTheResults) {
  MillraceTest::ScratchFolder dir("unit-tests");
  struct Case { TQUnitTestMethod second; int exitCode; bool passed; };
  // The first test passes in all three cases, so the second one decides the exit code: 0 when it
  // passes, 1 when it fails or runs into the one-second limit. That limit must also leave room for
  // the 30 frames of the first test.
  for (const Case& c : {Case{Passes, 0, true}, Case{Fails, 1, false}, Case{NeverReports, 1, false}}) {
    TQUnitTestRegistry r;
    r.Add(Entry(UnitTestType::EDIT_MODE, "G", "first", 0, AfterThirtyFrames));
    r.Add(Entry(UnitTestType::EDIT_MODE, "G", "second", 1, c.second));
    EditModeRunSettings settings;
    settings.resultsFolder = dir.Path();
    settings.timeoutSeconds = 1.0f;
    EXPECT_EQ(RunEditModeTests(settings, r), c.exitCode);
    // All cases write to the same folder, so a correct result here also means that the previous
    // case's file was replaced.
    const nlohmann::json j = nlohmann::json::parse(std::ifstream(dir / "TarquelUnitTestResults_EDIT.json"));
    ASSERT_EQ(j["UnitTestInfo"].size(), 2u);
    EXPECT_EQ(j["UnitTestInfo"][0]["Result"], true);
    EXPECT_EQ(j["UnitTestInfo"][1]["Result"], c.passed);
  }
}

TEST_F(UnitTestRunner, HeadlessRunWithoutEditModeTestsPassesAndWritesNothing) {
  MillraceTest::ScratchFolder dir("unit-tests");
  TQUnitTestRegistry r;
  // This test would fail if it were run, so the exit code of 0 shows that play-mode tests are left
  // out.
  r.Add(Entry(UnitTestType::PLAY_MODE, "G", "play", 0, Fails));
  EditModeRunSettings settings;
  settings.resultsFolder = dir / "results";
  EXPECT_EQ(RunEditModeTests(settings, r), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "results"));
}

}  // namespace
