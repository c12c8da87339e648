#pragma once
// Changes to the files of a folder tree, read without blocking from the frame loop. Linux only
// (inotify); elsewhere Open says it is not available.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace TQTools {

class FolderWatcher {
 public:
  FolderWatcher() = default;
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  /// Watches `root` and every folder below it, following links; what went wrong, empty when it
  /// watches.
  std::string Open(const std::filesystem::path& root);
  /// The files written, created or moved in since the last call, relative to the root ("a/b.json"),
  /// in the order seen (a file may come more than once). Folders made meanwhile are watched from
  /// now on, and the files already in them are reported.
  std::vector<std::string> Poll();

 private:
  void AddTree(const std::filesystem::path& folder, std::vector<std::string>* found);
  void AddFolder(const std::filesystem::path& folder);
  std::string Relative(const std::filesystem::path& file) const;

  int m_fd = -1;
  std::filesystem::path m_root;
  std::map<int, std::filesystem::path> m_folders;  // by watch descriptor
};

}  // namespace TQTools
