// Saves the two crash sets in turn into the store named on the command line, until killed.
// Reports on standard output: "R" once the store is loaded, then for every save "F" when the new
// values are set and "S" when the save is done.

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/crash_sets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: prefs_crash_writer STORE\n");
    return 2;
  }
  Engine::PrefStore store(argv[1]);
  if (store.Load() != Engine::PrefStore::LoadResult::LOADED) return 3;
  int which = PrefsTest::MatchCrashSet(store.Entries());
  if (which < 0) return 4;
  if (::write(STDOUT_FILENO, "R", 1) != 1) return 5;
  // Stops by itself in case the harness died without killing it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    which = 1 - which;
    PrefsTest::FillWithCrashSet(store, which);
    if (::write(STDOUT_FILENO, "F", 1) != 1) return 5;
    if (!store.Save()) return 6;
    if (::write(STDOUT_FILENO, "S", 1) != 1) return 5;
  }
  return 0;
}
