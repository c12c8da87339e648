#pragma once
// A few threads for data-parallel loops. The calling thread works too, and Run returns when
// every task is done.

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Stream {

class WorkerPool {
 public:
  /// `threads` counts the caller; 0 means AvailableCpus() capped at 4.
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threadCount() const { return static_cast<int>(m_threads.size()) + 1; }
  /// Calls body(task, thread) for every task in [0, tasks), thread in [0, threadCount()).
  /// At most `maxThreads` threads take part (the caller among them; 1 runs every task here,
  /// waking nobody). Not reentrant; the first exception a task throws is rethrown here.
  void Run(int tasks, const std::function<void(int task, int thread)>& body, int maxThreads = INT_MAX);

  /// CPUs this process may run on (respects taskset), at least 1.
  static int AvailableCpus();

 private:
  void WorkerMain(int thread);
  void Drain(int thread);

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  uint64_t m_generation = 0;
  std::atomic<uint64_t> m_published{0};
  int m_busy = 0;
  int m_joining = 0;  // workers 1..m_joining take part in the current job
  bool m_stop = false;
  const std::function<void(int, int)>* m_body = nullptr;
  int m_tasks = 0;
  std::atomic<int> m_next{0};
  std::exception_ptr m_error;
};

}  // namespace Stream
