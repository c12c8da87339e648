/*
 * Turns analytics events into JSON lines held in memory and appends them to a file on Flush. Keyed
 * events wait in m_open until they are closed, which records them, or dropped, which discards
 * them; unkeyed ones wait for a Flush that asks for them. Each path to the file goes through
 * Record, so an event's parameters, time and frame are those of the moment it is recorded, not of
 * when it was opened.
 */
#include "core/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace TQCore::Analytics {

namespace {
template <typename M>
nlohmann::json ByIndex(const M& m) {
  // Starting from an object makes an empty map come out as {} and not null; index 2 becomes the
  // key "2".
  nlohmann::json o = nlohmann::json::object();
  for (const auto& [k, v] : m) o[std::to_string(k)] = v;
  return o;
}
// Appends `text` to `file` whole or not at all: after a failed or short write (a full disk) the
// file is cut back to its old length, so a retry never lands after half a record. Empty on
// success, else what failed.
std::string AppendWhole(const std::filesystem::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("cannot be opened for appending (") + std::strerror(errno) + ")";
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return std::string("cannot be examined (") + std::strerror(err) + ")";
  }
  size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so it is reported as a full disk instead of looping
    // forever.
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  std::string failure;
  if (err != 0) {
    failure = std::string("writing failed (") + std::strerror(err) + ")";
    // With 100 bytes before and 30 of 80 written, the file goes from 130 back to 100.
    if (::ftruncate(fd, before.st_size) != 0)
      failure += std::string(", and the part written could not be taken back (") + std::strerror(errno) + ")";
  }
  if (::close(fd) != 0 && failure.empty()) failure = std::string("closing failed (") + std::strerror(errno) + ")";
  return failure;
}

}  // namespace

nlohmann::json GenericEvent::Params() const {
  return {{"string", ByIndex(m_strings)}, {"int", ByIndex(m_ints)}, {"bool", ByIndex(m_bools)}, {"float", ByIndex(m_floats)}};
}

AnalyticsAccess::AnalyticsAccess(std::filesystem::path file) : m_file(std::move(file)) {}
AnalyticsAccess::~AnalyticsAccess() = default;

void AnalyticsAccess::Record(const AnalyticsEvent& e) {
  using namespace std::chrono;
  double now = duration<double>(system_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"kind", e.Kind()}, {"event", e.Name()}, {"params", e.Params()}, {"time", now},
                         {"frame", Engine::Time::frameCount()}};
  // Without indentation the dump stays on one line, newlines inside strings being escaped; invalid
  // UTF-8 is replaced where dump would otherwise throw.
  m_lines.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsAccess::AddEvent(std::shared_ptr<AnalyticsEvent> e) {
  if (e) Record(*e);
}

int AnalyticsAccess::AddEventWithKey(std::shared_ptr<AnalyticsEvent> e) {
  // A null event still uses up a key; closing that key later does nothing.
  int key = m_nextKey++;
  if (e) m_open[key] = std::move(e);
  return key;
}

void AnalyticsAccess::CloseEventWithKey(int key) {
  auto it = m_open.find(key);
  if (it == m_open.end()) return;
  Record(*it->second);
  m_open.erase(it);
}

void AnalyticsAccess::DropEventWithKey(int key) { m_open.erase(key); }

void AnalyticsAccess::Flush(bool closeUnkeyed) {
  if (closeUnkeyed) {
    for (auto& e : m_unkeyed) Record(*e);
    m_unkeyed.clear();
  }
  // Without a file path the lines stay in memory.
  if (m_lines.empty() || m_file.empty()) return;
  std::string text;
  for (const auto& l : m_lines) text.append(l).push_back('\n');
  if (const std::string failure = AppendWhole(m_file, text); !failure.empty()) {
    Engine::Log::Warning("analytics: ", m_file.string(), ": ", failure, "; the ", m_lines.size(), " records are kept for the next flush");
    return;
  }
  m_lines.clear();
}

}  // namespace TQCore::Analytics
