#pragma once
// The results file of a unit-test run: a NodeList of one record per test, as indented JSON.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class FileLayer;
}

namespace TQTools {

struct TarquelUnitTestInfo {
  std::string GroupName;
  std::string TestName;
  int Priority = 0;
  bool Result = false;
};

/// {"UnitTestInfo": [{"GroupName", "TestName", "Priority", "Result"}, ...]}
nlohmann::json NodeListJson(const std::vector<TarquelUnitTestInfo>& records);

/// "TQTools/tmp", relative to the working folder.
std::filesystem::path DefaultResultsFolder();
/// "TarquelUnitTestResults_" + modeType + ".json"
std::string ResultsFileName(const std::string& modeType);

/// Writes the records to `file` in one step (a temporary file beside it, flushed, then renamed
/// over it), creating its folder when missing. False, with a log line naming the file and the
/// cause, when it cannot; an earlier file is then left as it was.
bool WriteResultsFile(const std::filesystem::path& file, const std::vector<TarquelUnitTestInfo>& records);
bool WriteResultsFile(const std::filesystem::path& file, const std::vector<TarquelUnitTestInfo>& records,
                      Engine::FileLayer& files);

}  // namespace TQTools
