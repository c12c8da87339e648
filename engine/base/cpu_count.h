#pragma once
// The number of CPUs this process may run on: the affinity mask where the C library offers it
// (glibc), else the hardware's count; 1 in a build without threads (the browser build), where
// no second thread can start.

#include <sched.h>

#include <algorithm>
#include <thread>

namespace Engine {

inline int UsableCpuCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;
#elif defined(CPU_COUNT)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#else
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

}  // namespace Engine
