#pragma once
// A small synthesiser for the game's sounds: oscillators, envelopes, seeded noise and one-pole
// filters, and the recipes of every clip. Output is a pure function of the code: no clock, no
// system random source, so every build writes the same files.

#include <cstdint>
#include <string>
#include <vector>

namespace Synth {

inline constexpr int RATE = 44100;

struct Clip {
  std::string name;
  int channels = 1;
  /// Interleaved, peak-normalised samples at RATE.
  std::vector<float> samples;
  int64_t Frames() const { return static_cast<int64_t>(samples.size()) / channels; }
};

/// Names of every clip, in the order BuildClip knows them.
const std::vector<std::string>& ClipNames();
/// Renders one clip by name; throws std::invalid_argument for an unknown name.
Clip BuildClip(const std::string& name);

/// Seeded white noise in [-1, 1) (xorshift64*).
class Noise {
 public:
  explicit Noise(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Next();

 private:
  uint64_t m_state;
};

/// One-pole low-pass filter with a cut-off in Hz.
class LowPass {
 public:
  explicit LowPass(double cutoffHz);
  double Process(double x) { return m_y += m_a * (x - m_y); }

 private:
  double m_a;
  double m_y = 0.0;
};

/// Equal temperament, A4 = 440 Hz; MIDI note numbers (60 = C4).
double NoteHz(int midiNote);

}  // namespace Synth
