#include "devtools/watch/FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"

namespace TQTools {

namespace {
// A file is done when it is closed after writing or moved in (an editor's save by rename); a
// new file or folder is seen when it is made.
constexpr uint32_t EVENTS = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;
}  // namespace

FolderWatcher::~FolderWatcher() {
  if (m_fd >= 0) close(m_fd);
}

std::string FolderWatcher::Open(const std::filesystem::path& root) {
  std::error_code ec;
  m_root = std::filesystem::canonical(root, ec);
  if (ec) return root.string() + ": " + ec.message();
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) return std::string("inotify: ") + std::strerror(errno);
  AddTree(m_root, nullptr);
  if (m_folders.empty()) return m_root.string() + ": cannot be watched";
  return {};
}

void FolderWatcher::AddFolder(const std::filesystem::path& folder) {
  const int wd = inotify_add_watch(m_fd, folder.c_str(), EVENTS);
  if (wd < 0) {
    Engine::Log::Warning("live reload: ", folder.string(), " is not watched: ", std::strerror(errno));
    return;
  }
  m_folders[wd] = folder;
}

void FolderWatcher::AddTree(const std::filesystem::path& folder, std::vector<std::string>* found) {
  AddFolder(folder);
  std::error_code ec;
  using It = std::filesystem::recursive_directory_iterator;
  for (It it(folder, std::filesystem::directory_options::follow_directory_symlink, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_directory(ec)) AddFolder(it->path());
    else if (found && it->is_regular_file(ec)) found->push_back(Relative(it->path()));
  }
}

std::string FolderWatcher::Relative(const std::filesystem::path& file) const {
  return file.lexically_relative(m_root).generic_string();
}

std::vector<std::string> FolderWatcher::Poll() {
  std::vector<std::string> changed;
  if (m_fd < 0) return changed;
  alignas(inotify_event) std::array<char, 16384> buffer;
  for (;;) {
    const ssize_t n = read(m_fd, buffer.data(), buffer.size());
    if (n <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        Engine::Log::Warning("live reload: too many changes at once, some were missed; save the file again");
        continue;
      }
      auto folder = m_folders.find(e->wd);
      if (folder == m_folders.end()) continue;
      if (e->mask & IN_IGNORED) {  // the folder went (a checkout may make it again)
        m_folders.erase(folder);
        continue;
      }
      if (e->len == 0) continue;
      const std::filesystem::path path = folder->second / e->name;
      if (e->mask & IN_ISDIR) {
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) AddTree(path, &changed);
        continue;
      }
      // A file made empty and written afterwards is reported when it is closed.
      if ((e->mask & IN_CREATE) && !(e->mask & IN_MOVED_TO)) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec)) continue;
      }
      changed.push_back(Relative(path));
    }
  }
  return changed;
}

}  // namespace TQTools
