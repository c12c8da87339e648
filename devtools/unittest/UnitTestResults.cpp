/*
 * Builds the JSON for a run's results and replaces the results file through a temporary one. The
 * shorter WriteResultsFile passes the POSIX file layer to the longer one, which does the work.
 * Each step runs only if the earlier ones succeeded, and the target name is touched only by the
 * final rename.
 */
#include "devtools/unittest/UnitTestResults.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/base/log.h"
#include "engine/prefs/file_layer.h"

namespace TQTools {

nlohmann::json NodeListJson(const std::vector<TarquelUnitTestInfo>& records) {
  // Made an array explicitly so that no records give [] rather than null.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : records)
    list.push_back({{"GroupName", r.GroupName}, {"TestName", r.TestName}, {"Priority", r.Priority}, {"Result", r.Result}});
  return {{"UnitTestInfo", list}};
}

std::filesystem::path DefaultResultsFolder() { return std::filesystem::path("TQTools") / "tmp"; }

std::string ResultsFileName(const std::string& modeType) { return "TarquelUnitTestResults_" + modeType + ".json"; }

bool WriteResultsFile(const std::filesystem::path& file, const std::vector<TarquelUnitTestInfo>& records) {
  return WriteResultsFile(file, records, Engine::FileLayer::Posix());
}

bool WriteResultsFile(const std::filesystem::path& file, const std::vector<TarquelUnitTestInfo>& records,
                      Engine::FileLayer& files) {
  const std::string text = NodeListJson(records).dump(4) + "\n";
  // A bare file name has an empty parent path, so the current folder stands in for it.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  auto fail = [&](const std::string& why) {
    Engine::Log::Error("unit-test results ", file.string(), ": not written: ", why);
    return false;
  };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot create the folder " + dir.string() + " (" + ec.message() + ")");

  // Placed in the target's folder so the rename stays within one file system; the process id keeps
  // concurrent processes apart.
  const std::filesystem::path temp = dir / (file.filename().string() + ".tmp-" + std::to_string(::getpid()));
  files.Remove(temp);  // a leftover of a run that was killed
  int fd = -1;
  if (const int err = files.CreateExclusive(temp, fd); err != 0)
    return fail("cannot create " + temp.string() + ": " + Engine::DescribeErrno(err));
  const char* step = "write";
  int err = files.WriteAll(fd, text.data(), text.size());
  if (err == 0) {
    // Flushed before the rename, so that the final name does not come to refer to data still
    // unwritten.
    step = "flush";
    err = files.Sync(fd);
  }
  // Closed even after a failed write or flush, so the descriptor is not leaked; the earlier error
  // is the one reported.
  const int closeErr = files.Close(fd);
  if (err == 0 && closeErr != 0) {
    step = "close";
    err = closeErr;
  }
  if (err == 0) {
    step = "rename";
    err = files.Rename(temp, file);
  }
  if (err != 0) {
    files.Remove(temp);
    return fail(std::string(step) + " failed: " + Engine::DescribeErrno(err));
  }
  // The new file is already in place here, so the outcome of this call does not change the result.
  files.SyncDirectory(dir);
  return true;
}

}  // namespace TQTools
