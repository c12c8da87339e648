/*
 * Runs numbered tasks on the calling thread and a fixed set of workers. Run publishes a job under
 * the mutex and raises the generation; the caller and the joining workers then claim task indexes
 * from one shared counter until it passes the task count. The last worker to finish wakes the
 * caller, which rethrows a stored exception.
 */
#include "game/stream/worker_pool.h"

#include <algorithm>

#include "engine/base/cpu_count.h"

namespace Stream {

namespace {
// A worker spins this many times for the next job before it sleeps: a stream step comes
// every few milliseconds, and waking a sleeping thread costs more than the step's tail.
constexpr int SPIN_BEFORE_SLEEP = 2000;
}  // namespace

int WorkerPool::AvailableCpus() { return Engine::UsableCpuCount(); }

WorkerPool::WorkerPool(int threads) {
  if (threads <= 0) threads = std::min(AvailableCpus(), 4);
  for (int t = 1; t < threads; ++t) m_threads.emplace_back([this, t] { WorkerMain(t); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    // Ends the spin of workers still polling, since that loop does not look at m_stop.
    m_published.store(~uint64_t{0}, std::memory_order_release);
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
}

void WorkerPool::Drain(int thread) {
  for (;;) {
    int task = m_next.fetch_add(1, std::memory_order_relaxed);
    if (task >= m_tasks) return;
    try {
      (*m_body)(task, thread);
    } catch (...) {
      std::lock_guard lock(m_mutex);
      if (!m_error) m_error = std::current_exception();
    }
  }
}

void WorkerPool::WorkerMain(int thread) {
  uint64_t seen = 0;
  for (;;) {
    for (int spin = 0; spin < SPIN_BEFORE_SLEEP && m_published.load(std::memory_order_acquire) == seen; ++spin) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop) return;
      seen = m_generation;
      // Sitting out leaves m_busy alone, because Run counted only the joining workers.
      if (thread > m_joining) continue;
    }
    Drain(thread);
    {
      std::lock_guard lock(m_mutex);
      if (--m_busy == 0) m_done.notify_one();
    }
  }
}

void WorkerPool::Run(int tasks, const std::function<void(int, int)>& body, int maxThreads) {
  if (tasks <= 0) return;
  // The caller takes a share itself: with 3 workers and 2 tasks, one worker joins.
  const int joining = std::min({static_cast<int>(m_threads.size()), tasks - 1, maxThreads - 1});
  if (joining <= 0) {
    // An exception here leaves at once and skips the remaining tasks, whereas Drain stores it and
    // carries on.
    for (int t = 0; t < tasks; ++t) body(t, 0);
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_body = &body;
    m_tasks = tasks;
    m_next.store(0, std::memory_order_relaxed);
    m_error = nullptr;
    m_joining = joining;
    m_busy = joining;
    ++m_generation;
    m_published.store(m_generation, std::memory_order_release);
  }
  m_wake.notify_all();
  Drain(0);
  std::unique_lock lock(m_mutex);
  // Until every joining worker is out of Drain, body must stay alive and m_next must not be reset
  // for another job.
  m_done.wait(lock, [&] { return m_busy == 0; });
  m_body = nullptr;
  if (m_error) std::rethrow_exception(m_error);
}

}  // namespace Stream
