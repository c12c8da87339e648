/*
 * Passes a test's report on to the delegate set on its callback, and keeps the tests registered at
 * static initialisation in one shared list.
 */
#include "devtools/unittest/TQUnitTest.h"

#include <stdexcept>

namespace TQTools {

void TQUnitTestCallback::Success(const std::string& callerName, const std::string& callerPath, int callerLineNumber) {
  if (m_delegate) m_delegate->OnSuccess(callerName, callerPath, callerLineNumber);
}

void TQUnitTestCallback::Failed(const std::string& callerName, const std::string& callerPath, int callerLineNumber) {
  if (m_delegate) m_delegate->OnFailure(callerName, callerPath, callerLineNumber);
}

void TQUnitTestCallback::Success(Engine::SourceLocation at) {
  Success(at.function_name(), at.file_name(), static_cast<int>(at.line()));
}

void TQUnitTestCallback::Failed(Engine::SourceLocation at) {
  Failed(at.function_name(), at.file_name(), static_cast<int>(at.line()));
}

TQUnitTestRegistry& TQUnitTestRegistry::Global() {
  // Constructed on first use, because registrations in other source files may run before this
  // file's own globals exist.
  static TQUnitTestRegistry s_registry;
  return s_registry;
}

void TQUnitTestRegistry::Add(TQUnitTestEntry entry) {
  // Checked here so that a runner can call every entry's method without testing it.
  if (!entry.method)
    throw std::invalid_argument("unit test " + entry.className + "." + entry.methodName + " has no method");
  m_entries.push_back(std::move(entry));
}

TQUnitTestRegistration::TQUnitTestRegistration(TQUnitTestAttribute attribute, const char* className,
                                               const char* methodName, TQUnitTestMethod method) {
  // An exception from Add during static initialisation cannot be caught by the program and ends
  // it.
  TQUnitTestRegistry::Global().Add({std::move(attribute), className, methodName, method});
}

}  // namespace TQTools
