#pragma once
// Components that change the global time scale.

#include "engine/object/behaviour.h"

/// Holds time at 0 while it exists; restores the earlier time scale when destroyed.
class TimeStopper : public Engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  float storedTimeScale() const { return m_timeScale; }

 private:
  float m_timeScale = 1.0f;
};

class SlowmoToggler : public Engine::Behaviour {
 public:
  /// 0.25 while on, 1.0 when off.
  void Slowmo(bool slowmo);
};

namespace TQCore::UI {

/// Holds the game paused while its object exists; the last one to go resumes at scale 1.
class PauseTimeScale : public Engine::Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;
  static int pauseCount() { return m_pauseCount; }
  static void ResetCount() { m_pauseCount = 0; }

 private:
  static inline int m_pauseCount = 0;
};

}  // namespace TQCore::UI
