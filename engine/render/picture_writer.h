#pragma once
// Pictures are encoded as PNG and written on a thread of their own, so that taking one costs
// the frame only the read-back. Pictures are written in the order they were queued; Finish
// waits for all of them, and the process must call it before it exits.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/gpu/texture.h"

namespace Engine {

class PictureWriter {
 public:
  /// At most this many pictures wait at a time; a further Write waits for room.
  static constexpr size_t MAX_QUEUED = 4;

  static PictureWriter& Get();
  PictureWriter() = default;
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;
  /// Finishes what is queued.
  ~PictureWriter();

  /// Queues `pixels` (bottom row first) for `file`. Each picture's outcome goes to the log: its
  /// path when written, the path and the reason when not.
  void Write(std::filesystem::path file, int width, int height, std::vector<Color32> pixels);
  /// Blocks until every queued picture is written or has failed; the number that failed since
  /// the last call.
  int Finish();

 private:
  struct Job {
    std::filesystem::path file;
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
  };
  void Work();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Job> m_queue;
  bool m_writing = false;
  bool m_stopping = false;
  int m_failures = 0;
  std::thread m_thread;  // started by the first picture
};

}  // namespace Engine
