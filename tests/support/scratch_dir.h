/*
 * Builds a folder path from the running gtest test and the process id, so two processes running
 * the same test never share one. It has to be constructed inside a test, because the test info is
 * null elsewhere.
 */
#pragma once
// A fresh folder under MILLRACE_TEST_TMP/<group>, named after the running test; removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace MillraceTest {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& group) {
    const char* root = std::getenv("MILLRACE_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(::getpid());
    // Parameterised tests have names such as Suite/Case.Name/0, and each slash would otherwise add
    // a directory level.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    m_path = std::filesystem::path(root && *root ? root : "/tmp") / group / name;
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

}  // namespace MillraceTest
