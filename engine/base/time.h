#pragma once
// Frame timing values. The frame loop writes them; everyone else reads them.

#include <cstdint>

namespace Engine {

class Time {
 public:
  /// Scaled duration of the last frame (seconds); inside a fixed step, the fixed step.
  static float deltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
  static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
  static float fixedDeltaTime() { return s_fixedDeltaTime; }
  static void SetFixedDeltaTime(float v) { s_fixedDeltaTime = v; }
  static float timeScale() { return s_timeScale; }
  static void SetTimeScale(float v) { s_timeScale = v < 0.0f ? 0.0f : v; }
  /// Scaled seconds since start-up, as of the start of this frame.
  static double time() { return s_time; }
  static double unscaledTime() { return s_unscaledTime; }
  static double fixedTime() { return s_fixedTime; }
  static double timeSinceLevelLoad() { return s_time - s_levelLoadTime; }
  /// Real seconds since start-up (the simulated clock in headless runs).
  static double realtimeSinceStartup() { return s_realtime; }
  static int64_t frameCount() { return s_frameCount; }
  static int targetFrameRate() { return s_targetFrameRate; }
  static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }
  /// Longest scaled frame time the fixed-step pass catches up on in one frame.
  static float maximumDeltaTime() { return s_maximumDeltaTime; }
  static void SetMaximumDeltaTime(float v) { s_maximumDeltaTime = v; }
  static bool inFixedTimeStep() { return s_inFixedStep; }

  // Written by the frame loop (and by tests that drive time by hand).
  /// `unscaledDt` in double so that a fixed clock's time stays exact over long runs. While
  /// `suspended`, scaled time stands still (the frame's scaled delta is zero).
  static void BeginFrame(double unscaledDt, double realtime, bool suspended = false);
  static void BeginFixedStep();
  static void EndFixedStep() { s_inFixedStep = false; }
  static void MarkLevelLoaded() { s_levelLoadTime = s_time; }
  static void Reset();

 private:
  static inline float s_deltaTime = 0.0f;
  static inline float s_unscaledDeltaTime = 0.0f;
  static inline float s_fixedDeltaTime = 0.02f;
  static inline float s_timeScale = 1.0f;
  static inline float s_maximumDeltaTime = 1.0f / 3.0f;
  static inline double s_time = 0.0;
  static inline double s_unscaledTime = 0.0;
  static inline double s_fixedTime = 0.0;
  static inline double s_levelLoadTime = 0.0;
  static inline double s_realtime = 0.0;
  static inline int64_t s_frameCount = 0;
  static inline int s_targetFrameRate = -1;
  static inline bool s_inFixedStep = false;
};

}  // namespace Engine
