// Kills a writer process with SIGKILL at random moments during saves and checks that the store
// always loads and holds one whole value set, never a mix of the two or nothing.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/crash_sets.h"
#include "tests/engine/prefs/test_support.h"

namespace {

using Engine::PrefStore;

int Iterations() {
  const char* v = std::getenv("MILLRACE_CRASH_ITERATIONS");
  return v && *v ? std::max(1, std::atoi(v)) : 1000;
}

// Starts the writer with its standard output on a pipe; returns its pid.
pid_t StartWriter(const std::filesystem::path& store, int& readyFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(PREFS_CRASH_WRITER, PREFS_CRASH_WRITER, store.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  readyFd = fds[0];
  return pid;
}

TEST(CrashSafety, StoreSurvivesSigkillDuringSaves) {
  PrefsTest::ScratchDir dir;
  const auto path = dir / "prefs.json";
  {
    PrefStore first(path);
    first.Load();
    PrefsTest::FillWithCrashSet(first, 0);
    ASSERT_TRUE(first.Save());
  }
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  // Saves take a few milliseconds; delays spread the kills over whole saves and their gaps.
  std::uniform_int_distribution<int> delayUs(0, 6000);
  int seen[2] = {0, 0};
  int killedMidSave = 0;
  const int iterations = Iterations();
  for (int i = 0; i < iterations; ++i) {
    int readyFd = -1;
    const pid_t pid = StartWriter(path, readyFd);
    ASSERT_GT(pid, 0);
    pollfd pfd{readyFd, POLLIN, 0};
    char ready = 0;
    const bool started = poll(&pfd, 1, 20000) == 1 && read(readyFd, &ready, 1) == 1;
    close(readyFd);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started) << "iteration " << i << ": the writer did not start (status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "iteration " << i << ": the writer ended by itself with status " << status;

    bool tempLeft = false;
    for (const auto& name : PrefsTest::FileNames(dir.Path())) tempLeft |= name.find(".tmp-") != std::string::npos;
    killedMidSave += tempLeft;

    PrefStore store(path);
    ASSERT_EQ(store.Load(), PrefStore::LoadResult::LOADED) << "iteration " << i << " (seed " << seed << ")";
    const int which = PrefsTest::MatchCrashSet(store.Entries());
    ASSERT_GE(which, 0) << "iteration " << i << ": the store holds a mix of both sets (seed " << seed << ")";
    ++seen[which];
    ASSERT_EQ(PrefsTest::FileNames(dir.Path()), std::vector<std::string>{"prefs.json"})
        << "iteration " << i << ": loading removes what the killed writer left";
  }
  RecordProperty("set_a", seen[0]);
  RecordProperty("set_b", seen[1]);
  RecordProperty("killed_mid_save", killedMidSave);
  std::printf("%d kills: set A %d, set B %d, %d while a temporary file was open (seed %u)\n", iterations, seen[0],
              seen[1], killedMidSave, seed);
  if (iterations >= 100) {
    // Otherwise the kills did not land inside saves and the test proved nothing.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(killedMidSave, 0);
  }
}

}  // namespace
