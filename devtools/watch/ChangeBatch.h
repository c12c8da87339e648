#pragma once
// Changed files gathered until the folder has been quiet for a while: an editor that saves in
// steps (a temporary file, a rename, a second write) gives one batch, so one reload.

#include <set>
#include <string>
#include <vector>

namespace TQTools {

class ChangeBatch {
 public:
  /// Quiet time after the last change before the batch is taken.
  static constexpr double QUIET_SECONDS = 0.2;

  /// A change to `path` at `now` seconds (any steady clock).
  void Add(const std::string& path, double now);
  /// The changed paths, sorted, once QUIET_SECONDS have passed since the last change; empty
  /// before that. Taking them empties the batch.
  std::vector<std::string> TakeIfQuiet(double now);
  /// Every changed path at once, without waiting.
  std::vector<std::string> TakeAll();
  bool empty() const { return m_paths.empty(); }

 private:
  std::set<std::string> m_paths;
  double m_lastChange = 0.0;
};

}  // namespace TQTools
