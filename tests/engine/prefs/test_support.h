#pragma once
// Scratch folders and log capture for the preference-store tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/support/scratch_dir.h"

namespace PrefsTest {

/// A fresh scratch folder of this suite's group, named after the running test.
class ScratchDir : public MillraceTest::ScratchFolder {
 public:
  ScratchDir() : MillraceTest::ScratchFolder("engine_prefs") {}
};

/// Collects every log line written while it lives.
class LogCapture {
 public:
  LogCapture() { Engine::Log::SetCapture(&m_text); }
  ~LogCapture() { Engine::Log::SetCapture(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return m_text; }
  bool Contains(const std::string& part) const { return m_text.find(part) != std::string::npos; }
  void Clear() { m_text.clear(); }

 private:
  std::string m_text;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace PrefsTest
