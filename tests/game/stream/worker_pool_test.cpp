// The stream's worker pool and how the native step sizes its share of it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <stdexcept>

#include "game/stream/native_bubble_kernel.h"
#include "game/stream/worker_pool.h"
#include "tests/game/stream/stream_fixture.h"

using namespace Engine;
using namespace MillraceTest;
using Stream::NativeBubbleKernel;
using Stream::WorkerPool;

namespace {

// threadsAtMost is the smallest of the task count, the cap given to Run and the pool's 4 threads:
// in {64, 99, 4} the pool sets it, in {3, 4, 3} the tasks do.
struct PoolCase {
  int tasks, maxThreads, threadsAtMost;
};

TEST(WorkerPoolTest, RunsEveryTaskOnceOnNoMoreThreadsThanAllowed) {
  WorkerPool pool(4);
  ASSERT_EQ(pool.threadCount(), 4);
  const PoolCase cases[] = {{64, 1, 1}, {64, 2, 2}, {64, 4, 4}, {64, 99, 4}, {3, 4, 3}, {1, 4, 1}};
  for (const PoolCase& c : cases) {
    // One counter per task, atomic because tasks run on several threads at once. A skipped task
    // would show as 0, a repeated one as 2.
    std::vector<std::atomic<int>> runs(static_cast<size_t>(c.tasks));
    std::mutex mutex;
    std::set<int> threads;
    pool.Run(
        c.tasks,
        [&](int task, int thread) {
          runs[static_cast<size_t>(task)].fetch_add(1);
          // A std::set does not allow inserts from several threads at once, so the lock guards it.
          // The counter needs no lock.
          std::lock_guard lock(mutex);
          threads.insert(thread);
        },
        c.maxThreads);
    // Read as soon as Run returns, so this also needs Run to wait for its last task.
    for (int t = 0; t < c.tasks; ++t) EXPECT_EQ(runs[static_cast<size_t>(t)].load(), 1) << "task " << t;
    EXPECT_LE(static_cast<int>(threads.size()), c.threadsAtMost) << c.tasks << " tasks, at most " << c.maxThreads;
    // With {3, 4, 3} the numbers may be 0, 1 and 2. Reading rbegin needs a set that is not empty,
    // which holds because each case has at least one task.
    EXPECT_LT(*threads.rbegin(), c.threadsAtMost) << "thread numbers stay below those taking part";
  }
}

TEST(WorkerPoolTest, AfterAOneThreadJobTheNextStillRunsEveryTaskAndRethrows) {
  WorkerPool pool(3);
  pool.Run(8, [](int, int) {}, 1);
  // Task 5 may run on a worker thread, yet its exception has to come out of Run on the calling
  // thread.
  EXPECT_THROW(pool.Run(8, [](int task, int) { if (task == 5) throw std::runtime_error("task 5"); }, 3),
               std::runtime_error);
  std::atomic<int> done{0};
  // The pool must still work after a throw: an exception kept from the last job would surface
  // here, and a lost task would leave the count below 100.
  pool.Run(100, [&](int, int) { done.fetch_add(1); }, 2);
  EXPECT_EQ(done.load(), 100);
}

TEST(NativeThreadsTest, SmallStepsStayOnTheCallerAndLargeOnesSpread) {
  // The game's stream over a board, even a crowded one, and a large stream over a few
  // colliders: one thread. A large stream over a crowded board: several.
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(4096, 10, 4), 1);
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(4096, 0, 15), 1);
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(4096, 1000, 4), 1);
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(65536, 100, 4), 1);
  EXPECT_GT(NativeBubbleKernel::ThreadsFor(16384, 1000, 4), 1);
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(65536, 1000, 4), 4);
  // Never more than the chunks, nor than there are, nor fewer than one.
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(512, 100000, 15), 2);
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(1, 0, 4), 1);
  EXPECT_EQ(NativeBubbleKernel::ThreadsFor(65536, 1000, 1), 1);
}

class NativeThreadsAgreeTest : public GpuTest {};

TEST_F(NativeThreadsAgreeTest, OneThreadAndManyGiveTheSameStreamBitForBit) {
  std::vector<Stream::ColliderSlot> crowd;
  for (int i = 0; i < 1000; ++i) {
    // A block of 10 by 10 by 10: the last digit of i gives x, the tens z and the hundreds the
    // layer, going down. i = 234 lands at x = -0.1, y = -0.2, z = -0.3.
    const Vector3 c{-0.9f + 0.2f * static_cast<float>(i % 10), 0.4f - 0.3f * static_cast<float>(i / 100),
                    -0.9f + 0.2f * static_cast<float>((i / 10) % 10)};
    crowd.push_back(i % 3 == 0 ? SphereAt(c, 0.06f) : BoxAt(c, {0.12f, 0.04f, 0.12f}, 0.01f));
  }
  Stream::BubbleSetup setup = StreamSetup(Stream::ComputeMode::Native, 16384);
  setup.topOfLiquidRadius = 1.0f;
  // Guards the comparison: if four threads were not worth using for this size, both streams would
  // run alike and the test would show nothing.
  ASSERT_GT(NativeBubbleKernel::ThreadsFor(setup.population, static_cast<int>(crowd.size()), 4), 1);
  // The worker count is all that differs between the two setups, so a difference in the results
  // can come from nothing else in them.
  setup.workerThreads = 1;
  auto alone = MakeStream(Gpu(), setup);
  setup.workerThreads = 4;
  auto shared = MakeStream(Gpu(), setup);
  for (auto* sim : {alone.get(), shared.get()}) {
    sim->SetColliders(crowd);
    for (int step = 0; step < 60; ++step) sim->Step(FIXED_STEP);
  }
  EXPECT_EQ(alone->seedIndex(), shared->seedIndex());
  EXPECT_EQ(alone->colliderCounts(), shared->colliderCounts());
  const auto a = alone->ReadParticles(), b = shared->ReadParticles();
  ASSERT_EQ(a.size(), b.size());
  size_t differing = 0;
  // memcmp compares bytes, which is stricter than comparing floats: 0 and -0 count as different.
  for (size_t i = 0; i < a.size(); ++i) differing += std::memcmp(&a[i], &b[i], sizeof a[i]) != 0 ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "records that differ between one thread and four";
}

}  // namespace
