#pragma once
// Game-core access: the progress counters.

#include "core/Progress.h"

namespace TQCore {

class GameCoreAccess {
 public:
  TQGameCore::Progress::ProgressManager& Progress() { return m_progress; }
  TQGameCore::Progress::ProgressManager* ProgressManager() { return &m_progress; }

 private:
  TQGameCore::Progress::ProgressManager m_progress;
};

}  // namespace TQCore
