#pragma once
// The engine's log: one line per message on standard error, with a level.

#include <sstream>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace Log {
void SetLevel(LogLevel level);
LogLevel GetLevel();
void Write(LogLevel level, std::string_view message);
/// Every line written at or above the current level also goes to `sink` when set (tests).
void SetCapture(std::string* sink);

template <typename... Args>
std::string Concat(const Args&... args) {
  std::ostringstream s;
  (s << ... << args);
  return s.str();
}
template <typename... Args> void Debug(const Args&... a) { if (GetLevel() <= LogLevel::Debug) Write(LogLevel::Debug, Concat(a...)); }
template <typename... Args> void Info(const Args&... a) { if (GetLevel() <= LogLevel::Info) Write(LogLevel::Info, Concat(a...)); }
template <typename... Args> void Warning(const Args&... a) { if (GetLevel() <= LogLevel::Warning) Write(LogLevel::Warning, Concat(a...)); }
template <typename... Args> void Error(const Args&... a) { if (GetLevel() <= LogLevel::Error) Write(LogLevel::Error, Concat(a...)); }
}  // namespace Log

}  // namespace Engine
