// Kills a writer process with SIGKILL at random moments during saves and checks that the store
// always loads and holds one whole value set, never a mix of the two or nothing.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

// Starts the writer with its standard output on a pipe; returns its pid. posix_spawn, because
// forking a process with a sanitizer's large mappings is slow.
pid_t StartWriter(const std::filesystem::path& store, int& outputFd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string program = PREFS_CRASH_WRITER;
  std::string storeArg = store.string();
  char* argv[] = {program.data(), storeArg.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  outputFd = fds[0];
  return pid;
}

// The next byte the writer reports, or 0 when it reports nothing in time.
char NextReport(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  char c = 0;
  if (poll(&pfd, 1, 20000) != 1 || read(fd, &c, 1) != 1) return 0;
  return c;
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
  // Each writer saves once; the kill then falls anywhere in its second save (or just after it),
  // whatever the speed of the build.
  double saveUs = 0.0;
  int seen[2] = {0, 0};
  int killedMidSave = 0;
  const int iterations = Iterations();
  for (int i = 0; i < iterations; ++i) {
    int outputFd = -1;
    const pid_t pid = StartWriter(path, outputFd);
    ASSERT_GT(pid, 0);
    bool ready = NextReport(outputFd) == 'R' && NextReport(outputFd) == 'F';
    const auto saveStart = std::chrono::steady_clock::now();
    ready = ready && NextReport(outputFd) == 'S';
    if (ready) {
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - saveStart).count();
      saveUs = saveUs == 0.0 ? us : (7.0 * saveUs + us) / 8.0;
      ready = NextReport(outputFd) == 'F';
    }
    if (ready) {
      std::uniform_real_distribution<double> delay(0.0, 1.25 * saveUs);
      std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(outputFd);
    ASSERT_TRUE(ready) << "iteration " << i << ": the writer did not start or save (status " << status << ")";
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
  std::printf("%d kills: set A %d, set B %d, %d while a temporary file was open; a save %.0f us (seed %u)\n",
              iterations, seen[0], seen[1], killedMidSave, saveUs, seed);
  if (iterations >= 100) {
    // Otherwise the kills did not land inside saves and the test proved nothing.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(killedMidSave, 0);
  }
}

}  // namespace
