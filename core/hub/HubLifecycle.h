#pragma once
// The hub's one lifecycle: brings the hub and its services up in a fixed order and tells them
// of the application's pause, resume and quit in theirs. The start-up component runs it in the
// game, and tests run the same steps.

#include <functional>
#include <memory>
#include <vector>

#include "core/hub/HubSettings.h"

class Ostrum;

namespace TQCore {

class HubListener;
namespace SaveData {
class BucketBase;
}

class HubLifecycle {
 public:
  using ProjectBuckets = std::function<void(std::vector<std::unique_ptr<SaveData::BucketBase>>&)>;

  /// Makes the hub on `settings` with the project's buckets and brings up, in order: the
  /// saved values, the use statistics, the core services, the progress counters, analytics
  /// and the services around it. Audio and haptics come after, from the start-up component.
  static Ostrum& StartUp(const HubSettings& settings);
  /// The same with other project buckets than the game's.
  static Ostrum& StartUp(const HubSettings& settings, const ProjectBuckets& projectBuckets);
  /// The application paused (or lost the focus), or resumed: a pause writes the changed
  /// buckets and the analytics records, a resume writes nothing. Nothing without a hub.
  static void Pause(bool paused);
  /// The application quits: every service hears it, then everything is written.
  static void Quit();

  /// Hears every step from now on; null for none.
  static void SetListener(HubListener* listener) { s_listener = listener; }

 private:
  static inline HubListener* s_listener = nullptr;
};

}  // namespace TQCore
