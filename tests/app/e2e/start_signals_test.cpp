// An ending signal that comes while the game is still starting ends it the normal way: the
// handlers are in place before the game does anything that can take time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/core_fixture.h"

extern char** environ;

namespace {

// The signals whose handlers the process has installed, from /proc (bit n-1 for signal n).
unsigned long long CaughtSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

unsigned long long Bit(int sig) { return 1ull << (sig - 1); }

// Fills a pipe until a write would block; how many bytes it holds.
size_t FillPipe(int writeEnd) {
  const int flags = ::fcntl(writeEnd, F_GETFL);
  ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
  const std::vector<char> block(4096, '.');
  size_t held = 0;
  for (ssize_t n; (n = ::write(writeEnd, block.data(), block.size())) > 0;) held += static_cast<size_t>(n);
  for (ssize_t n; (n = ::write(writeEnd, block.data(), 1)) > 0;) held += static_cast<size_t>(n);
  ::fcntl(writeEnd, F_SETFL, flags);
  return held;
}

// Starts the game as a shell would (default signal actions, nothing blocked) with its standard
// error on `errFd`.
pid_t SpawnGame(const std::vector<std::string>& args, int errFd) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(MILLRACE_EXE));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, errFd, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, MILLRACE_EXE, &files, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  return error == 0 ? pid : -1;
}

std::string ReadToEnd(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n > 0) text.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  return text;
}

// The game's standard error is a pipe that is already full, so its first line of output (which
// comes before the GPU, the assets and the scenes are touched) holds it still until the pipe is
// read. Held there, it must already catch the ending signals, and one of them must end the run
// through the normal quit.
TEST(StartSignals, ASignalBeforeTheFirstOutputEndsTheRunTheNormalWay) {
  const auto dir = MillraceTest::FreshDataFolder("start-signals");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const auto data = dir / std::to_string(sig);
    int err[2];
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    const size_t held = FillPipe(err[1]);
    const pid_t pid = SpawnGame({"--headless", "--frames", "1000000", "--data-dir", data.string()}, err[1]);
    ::close(err[1]);
    ASSERT_GT(pid, 0);

    // Waits for the handlers, which come only after the loader: a game held before them never
    // gets them, and the wait gives up.
    const unsigned long long wanted = Bit(SIGTERM) | Bit(SIGINT) | Bit(SIGHUP);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    bool exited = false;
    while ((CaughtSignals(pid) & wanted) != wanted && std::chrono::steady_clock::now() < giveUp) {
      if ((exited = ::waitpid(pid, &status, WNOHANG) == pid)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(exited) << "the game ended before it could be signalled";
    EXPECT_EQ(CaughtSignals(pid) & wanted, wanted) << "the game is held before its handlers are in place";

    ASSERT_EQ(::kill(pid, sig), 0);
    const std::string printed = ReadToEnd(err[0]).substr(held);
    ::close(err[0]);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    EXPECT_NE(printed.find("quit requested by signal"), std::string::npos) << printed;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
