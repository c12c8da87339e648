#pragma once
// In-game unit tests: a test is a static function taking its TQUnitTestCallback, registered
// with its attribute's values by TQ_UNIT_TEST at static initialisation:
//
//   TQ_UNIT_TEST(MyTests, AddsCoins, TQTools::UnitTestType::EDIT_MODE, "Bank", "Adds coins", 1) {
//     if (Add(2, 3) == 5) callback.Success(); else callback.Failed();
//   }
//
// A test reports once, now or in a later frame, through the callback; the runner waits for
// the report (or the timeout) before it starts the next test.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/source_location.h"

namespace TQTools {

enum class UnitTestType : int32_t { EDIT_MODE = 0, PLAY_MODE = 1 };

class TQUnitTestAttribute {
 public:
  TQUnitTestAttribute() = default;
  TQUnitTestAttribute(UnitTestType testType, std::string groupName, std::string testName, int priority)
      : m_groupName(std::move(groupName)), m_testName(std::move(testName)), m_priority(priority), m_testType(testType) {}

  const std::string& GroupName() const { return m_groupName; }
  const std::string& TestName() const { return m_testName; }
  int Priority() const { return m_priority; }
  UnitTestType TestType() const { return m_testType; }
  bool Output() const { return m_output; }
  void SetOutput(bool output) { m_output = output; }

 private:
  std::string m_groupName;
  std::string m_testName;
  int m_priority = 0;
  bool m_output = false;
  UnitTestType m_testType = UnitTestType::EDIT_MODE;
};

/// Whoever drives the tests hears their reports through this.
class ITQUnitTestDelegate {
 public:
  virtual ~ITQUnitTestDelegate() = default;
  virtual void OnSuccess(const std::string& callerName, const std::string& callerPath, int callerLineNumber) = 0;
  virtual void OnFailure(const std::string& callerName, const std::string& callerPath, int callerLineNumber) = 0;
};

class TQUnitTestCallback {
 public:
  void Initialise(ITQUnitTestDelegate* delegate) { m_delegate = delegate; }
  /// Forward to the delegate; without one the report is dropped.
  void Success(const std::string& callerName, const std::string& callerPath, int callerLineNumber);
  void Failed(const std::string& callerName, const std::string& callerPath, int callerLineNumber);
  /// The same, naming the calling place in the test's source.
  void Success(Engine::SourceLocation at = Engine::SourceLocation::current());
  void Failed(Engine::SourceLocation at = Engine::SourceLocation::current());

 private:
  ITQUnitTestDelegate* m_delegate = nullptr;
};

using TQUnitTestMethod = void (*)(TQUnitTestCallback&);

/// One registered test: what the attribute says and where the method is.
struct TQUnitTestEntry {
  TQUnitTestAttribute attribute;
  std::string className;
  std::string methodName;
  TQUnitTestMethod method = nullptr;
};

/// The tests known to the program. The global one is filled at static initialisation;
/// tests of the runner make their own.
class TQUnitTestRegistry {
 public:
  static TQUnitTestRegistry& Global();
  /// Throws std::invalid_argument for a missing method.
  void Add(TQUnitTestEntry entry);
  const std::vector<TQUnitTestEntry>& Entries() const { return m_entries; }

 private:
  std::vector<TQUnitTestEntry> m_entries;
};

/// Adds one test to the global registry when constructed (used by TQ_UNIT_TEST).
struct TQUnitTestRegistration {
  TQUnitTestRegistration(TQUnitTestAttribute attribute, const char* className, const char* methodName,
                         TQUnitTestMethod method);
};

}  // namespace TQTools

/// Declares the static test `ClassName::MethodName(TQUnitTestCallback& callback)` and registers
/// it with the attribute's values; the function body follows the macro.
#define TQ_UNIT_TEST(ClassName, MethodName, testType, groupName, testName, priority)                          \
  namespace ClassName {                                                                                        \
  void MethodName(::TQTools::TQUnitTestCallback& callback);                                                   \
  static const ::TQTools::TQUnitTestRegistration s_register_##MethodName(                                     \
      ::TQTools::TQUnitTestAttribute(testType, groupName, testName, priority), #ClassName, #MethodName, MethodName); \
  }                                                                                                            \
  void ClassName::MethodName([[maybe_unused]] ::TQTools::TQUnitTestCallback& callback)
