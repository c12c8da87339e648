#pragma once
// The few file operations the preference store uses, behind an interface so that tests can
// make any one of them fail (a full disk, an I/O error) at a chosen moment.
// Every operation returns 0 or an errno value.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class FileLayer {
 public:
  virtual ~FileLayer() = default;

  /// Reads the whole file. ENOENT when it does not exist, EFBIG when it is larger than `maxBytes`,
  /// EISDIR or EINVAL when it is a folder or not a regular file.
  virtual int ReadWhole(const std::filesystem::path& path, std::string& out, size_t maxBytes);
  /// Fails with ENOENT when there is nothing at `path`.
  virtual int Exists(const std::filesystem::path& path);
  /// Creates a new file for writing; EEXIST when the name is taken.
  virtual int CreateExclusive(const std::filesystem::path& path, int& fd);
  /// Writes all of `size` bytes (retrying short writes), or fails.
  virtual int WriteAll(int fd, const char* data, size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  /// Replaces `to` (if any) by `from` in one step.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual int SyncDirectory(const std::filesystem::path& dir);
  virtual int Remove(const std::filesystem::path& path);
  virtual int ListDirectory(const std::filesystem::path& dir, std::vector<std::string>& names);

  /// The real file system.
  static FileLayer& Posix();
};

/// "No space left on device (ENOSPC)".
std::string DescribeErrno(int err);

}  // namespace Engine
