#pragma once
// Scratch folders, log capture and clip makers for the audio tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "tests/support/scratch_dir.h"

namespace AudioTest {

/// A fresh scratch folder of this suite's group, named after the running test.
class ScratchDir : public MillraceTest::ScratchFolder {
 public:
  ScratchDir() : MillraceTest::ScratchFolder("engine_audio") {}
};

/// Collects log lines at `level` and above for the life of the object.
class LogCapture {
 public:
  explicit LogCapture(Engine::LogLevel level = Engine::LogLevel::Debug) : m_previous(Engine::Log::GetLevel()) {
    Engine::Log::SetLevel(level);
    Engine::Log::SetCapture(&m_text);
  }
  ~LogCapture() {
    Engine::Log::SetCapture(nullptr);
    Engine::Log::SetLevel(m_previous);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return m_text; }
  int Count(const std::string& needle) const {
    int n = 0;
    for (size_t at = m_text.find(needle); at != std::string::npos; at = m_text.find(needle, at + 1)) ++n;
    return n;
  }

 private:
  Engine::LogLevel m_previous;
  std::string m_text;
};

/// A mono clip at the mixer's rate whose every sample is `value`.
inline std::shared_ptr<const Engine::AudioClip> ConstantClip(float value, int64_t frames, int channels = 1) {
  return Engine::AudioClip::FromSamples("constant", channels, Engine::AUDIO_SAMPLE_RATE,
                                        std::vector<float>(static_cast<size_t>(frames * channels), value));
}

/// A mono clip whose sample i is (i + 1) / frames * 0.5: every position has its own value.
inline std::shared_ptr<const Engine::AudioClip> RampClip(int64_t frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i + 1) / static_cast<float>(frames);
  return Engine::AudioClip::FromSamples("ramp", 1, Engine::AUDIO_SAMPLE_RATE, std::move(s));
}

}  // namespace AudioTest
