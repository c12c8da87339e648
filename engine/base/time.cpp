/*
 * Advances the scaled, unscaled and fixed clocks. BeginFixedStep switches deltaTime() to the fixed
 * step until EndFixedStep, so the two must be paired.
 */
#include "engine/base/time.h"

namespace Engine {

void Time::BeginFrame(double unscaledDt, double realtime, bool suspended) {
  const double scaledDt = suspended ? 0.0 : unscaledDt * static_cast<double>(s_timeScale);
  s_unscaledDeltaTime = static_cast<float>(unscaledDt);
  s_deltaTime = static_cast<float>(scaledDt);
  // Adds the double rather than the rounded float, which would drift over many frames.
  s_time += scaledDt;
  s_unscaledTime += unscaledDt;
  s_realtime = realtime;
  ++s_frameCount;
}

void Time::BeginFixedStep() {
  s_inFixedStep = true;
  s_fixedTime += s_fixedDeltaTime;
}

void Time::Reset() {
  s_deltaTime = s_unscaledDeltaTime = 0.0f;
  s_fixedDeltaTime = 0.02f;
  s_timeScale = 1.0f;
  s_maximumDeltaTime = 1.0f / 3.0f;
  s_time = s_unscaledTime = s_fixedTime = s_levelLoadTime = s_realtime = 0.0;
  s_frameCount = 0;
  s_targetFrameRate = -1;
  s_inFixedStep = false;
}

}  // namespace Engine
