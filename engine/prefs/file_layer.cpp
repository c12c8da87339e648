/*
 * Wraps single POSIX calls so that each reports failure as its return value, with results going
 * out through reference parameters. ReadWhole and ListDirectory open, use and close their own
 * descriptor, while CreateExclusive hands one to the caller, who passes it to WriteAll and Sync
 * and must end with Close. No state is kept between calls.
 */
#include "engine/prefs/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/errno_name.h"

namespace Engine {
namespace {

// A failed call must not come back as 0, which means success here, so an unset errno becomes EIO.
int Errno() { return errno != 0 ? errno : EIO; }

}  // namespace

int FileLayer::ReadWhole(const std::filesystem::path& path, std::string& out, size_t maxBytes) {
  out.clear();
  // Non-blocking, so that a FIFO put in the file's place cannot hang the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Errno();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = Errno();
    ::close(fd);
    return err;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return EFBIG;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (true) {
    // The buffer may reach maxBytes + 1, and that extra byte tells a file at the limit from a
    // larger one. With maxBytes 10 and a 10-byte file, it grows to 11, read returns 0 and got
    // stays 10. An eleventh byte makes got 11, and the result is EFBIG.
    if (got == out.size()) {
      // The file may have grown since fstat; read on until the end, within the limit.
      if (out.size() >= maxBytes + 1) break;
      out.resize(std::min(out.size() + 4096, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = Errno();
      ::close(fd);
      out.clear();
      return err;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  if (got > maxBytes) {
    out.clear();
    return EFBIG;
  }
  return 0;
}

int FileLayer::Exists(const std::filesystem::path& path) {
  // lstat does not follow links, so a dangling symbolic link counts as a taken name.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? 0 : Errno();
}

int FileLayer::CreateExclusive(const std::filesystem::path& path, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  return fd >= 0 ? 0 : Errno();
}

int FileLayer::WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    // A write that makes no progress would otherwise repeat forever.
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int FileLayer::Sync(int fd) { return ::fsync(fd) == 0 ? 0 : Errno(); }

int FileLayer::Close(int fd) {
  // Linux releases the descriptor even when close reports an error: never retry.
  return ::close(fd) == 0 ? 0 : Errno();
}

int FileLayer::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
}

int FileLayer::SyncDirectory(const std::filesystem::path& dir) {
  // The parent path of a bare file name is empty and stands for the current folder.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  const int rc = ::fsync(fd) == 0 ? 0 : Errno();
  ::close(fd);
  return rc;
}

int FileLayer::Remove(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0 ? 0 : Errno(); }

int FileLayer::ListDirectory(const std::filesystem::path& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return Errno();
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int err = errno;
  ::closedir(d);
  return err;
}

FileLayer& FileLayer::Posix() {
  static FileLayer s_posix;
  return s_posix;
}

std::string DescribeErrno(int err) {
  // The store runs on the main thread, so strerror's shared buffer is safe here.
  const char* text = std::strerror(err);
  const char* name = ErrnoName(err);
  return std::string(text) + " (" + (name ? name : std::to_string(err)) + ")";
}

}  // namespace Engine
