/*
 * Passes pictures from callers to one background thread through a bounded queue. One mutex guards
 * the queue, the flags and the failure count, and one condition variable signals the changes, so
 * each waiter rechecks its own condition. Write blocks while the queue is full, Finish until it is
 * empty and idle, and the destructor lets Work drain what remains before joining.
 */
#include "engine/render/picture_writer.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/gpu/texture.h"

namespace Engine {

PictureWriter& PictureWriter::Get() {
  static PictureWriter writer;
  return writer;
}

PictureWriter::~PictureWriter() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void PictureWriter::Write(std::filesystem::path file, int width, int height, std::vector<Color32> pixels) {
  std::unique_lock lock(m_mutex);
  if (!m_thread.joinable()) m_thread = std::thread([this] { Work(); });
  m_changed.wait(lock, [this] { return m_queue.size() < MAX_QUEUED; });
  m_queue.push_back({std::move(file), width, height, std::move(pixels)});
  lock.unlock();
  m_changed.notify_all();
}

int PictureWriter::Finish() {
  std::unique_lock lock(m_mutex);
  // m_writing covers a picture already taken off the queue but not yet finished; an empty queue
  // alone would let Finish return too early.
  m_changed.wait(lock, [this] { return m_queue.empty() && !m_writing; });
  int failures = m_failures;
  m_failures = 0;
  return failures;
}

void PictureWriter::Work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
    if (m_queue.empty()) return;  // stopping, and nothing is left to write
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_writing = true;
    // Encoding runs without the lock, so callers can queue more pictures meanwhile.
    lock.unlock();
    m_changed.notify_all();  // room in the queue
    bool ok = true;
    try {
      // A directory that cannot be created is reported in ec instead of thrown, so it does not
      // count as a failure by itself.
      std::error_code ec;
      if (job.file.has_parent_path()) std::filesystem::create_directories(job.file.parent_path(), ec);
      WritePNG(job.file, job.width, job.height, job.pixels);
      Log::Info("picture written to ", std::filesystem::absolute(job.file).string());
    } catch (const std::exception& e) {
      ok = false;
      Log::Error("picture ", job.file.string(), ": ", e.what());
    }
    lock.lock();
    if (!ok) ++m_failures;
    m_writing = false;
    m_changed.notify_all();
  }
}

}  // namespace Engine
