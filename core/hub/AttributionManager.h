#pragma once
// Attribution: the level each level-achieved report would name.

#include "core/hub/HubService.h"

namespace TQCore {

/// Prepares a level-achieved report for every completed level; this build hands none on.
class AttributionManager : public HubService {
 public:
  AttributionManager() : HubService("attribution") {}
  ~AttributionManager() override;
  void Initialise() override;
  int lastPreparedLevel() const { return m_lastLevel; }

 private:
  void OnLevelCompleted();
  int m_lastLevel = -1;
};

}  // namespace TQCore
