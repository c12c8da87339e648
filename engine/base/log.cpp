/*
 * Filters messages by a global level and writes each one that passes to standard error and, when
 * set, to a capture string.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Engine::Log {
namespace {
std::atomic<LogLevel> g_level{LogLevel::Info};
std::mutex g_mutex;
// Not owned: the string must stay alive until SetCapture is given another pointer or null.
std::string* g_capture = nullptr;
const char* Tag(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

void SetLevel(LogLevel level) { g_level = level; }
LogLevel GetLevel() { return g_level; }
void SetCapture(std::string* sink) {
  std::lock_guard lock(g_mutex);
  g_capture = sink;
}

void Write(LogLevel level, std::string_view message) {
  if (level < g_level.load()) return;
  std::lock_guard lock(g_mutex);
  // The length is passed because a string_view need not end in a null character.
  std::fprintf(stderr, "millrace %s: %.*s\n", Tag(level), static_cast<int>(message.size()), message.data());
  if (g_capture) {
    g_capture->append(Tag(level)).append(": ").append(message).append("\n");
  }
}

}  // namespace Engine::Log
