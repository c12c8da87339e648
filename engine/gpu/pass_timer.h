#pragma once
// Time spent in the named passes of a frame, for benchmarks and the frame profiler. While timing
// is on and drained (the benchmarks), a scope waits for the device when it opens and when it
// closes, so each figure is its own pass's work and nothing queued before it; undrained (the
// profiler in a running game), a scope reads the clock only, so the figure is the time the pass
// kept the main thread, its waits for the device included. Off (the default), a scope costs one
// branch.

#include <map>
#include <string>

namespace Engine {

class PassTimer {
 public:
  struct Total {
    double ms = 0.0;
    int count = 0;
  };

  static void SetEnabled(bool on, bool drain = true);
  static bool enabled();
  static bool drained();
  /// Forgets every total.
  static void Reset();
  /// Milliseconds and number of runs of each pass since the last Reset.
  static const std::map<std::string, Total>& Totals();

  class Scope {
   public:
    explicit Scope(const char* name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    const char* m_name;
    double m_start = -1.0;
  };
};

}  // namespace Engine
