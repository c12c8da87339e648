#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace Engine {
namespace {

// Half-width of the interpolation kernel in zero crossings of the (narrowest) sinc.
constexpr int KERNEL_ZEROS = 16;

double Sinc(double x) {
  if (std::abs(x) < 1e-12) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double Blackman(double x) {  // x in [-1, 1]
  if (std::abs(x) >= 1.0) return 0.0;
  const double t = std::numbers::pi * (x + 1.0);
  return 0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2.0 * t);
}

}  // namespace

std::vector<float> ResampleAudio(std::span<const float> in, int channels, int fromRate, int toRate) {
  const int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
  if (fromRate == toRate || inFrames == 0) return {in.begin(), in.begin() + inFrames * channels};
  const int64_t outFrames = std::max<int64_t>(1, (inFrames * toRate + fromRate / 2) / fromRate);
  // Cut-off relative to the input's Nyquist frequency: lower when reducing the rate.
  const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate);
  const double halfWidth = KERNEL_ZEROS / cutoff;
  const int reach = static_cast<int>(std::ceil(halfWidth));
  const int taps = 2 * reach + 2;  // offsets -reach .. reach + 1 from the base frame
  // The fractional position j * from / to repeats with a period of to / gcd(from, to) outputs,
  // so the kernel is computed once per phase.
  const int64_t step = std::gcd(fromRate, toRate);
  const int64_t phases = toRate / step;
  // Odd rate pairs have too many phases to keep; their kernels are computed for every output.
  const bool keep = phases * taps <= (1 << 20);
  std::vector<double> table(static_cast<size_t>((keep ? phases : 1) * taps));
  std::vector<bool> ready(static_cast<size_t>(keep ? phases : 1), false);
  std::vector<float> out(static_cast<size_t>(outFrames * channels));
  for (int64_t j = 0; j < outFrames; ++j) {
    const int64_t num = j * fromRate;
    const int64_t base = num / toRate;
    const int64_t phase = (num % toRate) / step;
    const size_t slot = keep ? static_cast<size_t>(phase) : 0;
    double* w = &table[slot * static_cast<size_t>(taps)];
    if (!keep || !ready[slot]) {
      const double frac = static_cast<double>(phase) / static_cast<double>(phases);
      for (int d = 0; d < taps; ++d) {
        const double x = static_cast<double>(d - reach) - frac;
        w[d] = cutoff * Sinc(cutoff * x) * Blackman(x / halfWidth);
      }
      ready[slot] = true;
    }
    const int dFirst = static_cast<int>(std::max<int64_t>(0, reach - base));
    const int dLast = static_cast<int>(std::min<int64_t>(taps - 1, inFrames - 1 - base + reach));
    double sum = 0.0;
    for (int d = dFirst; d <= dLast; ++d) sum += w[d];
    // Normalising keeps the gain exact near the clip's edges, where the kernel is cut short.
    const double norm = std::abs(sum) > 1e-9 ? 1.0 / sum : 0.0;
    for (int c = 0; c < channels; ++c) {
      double acc = 0.0;
      for (int d = dFirst; d <= dLast; ++d) acc += w[d] * in[static_cast<size_t>((base + d - reach) * channels + c)];
      out[static_cast<size_t>(j * channels + c)] = static_cast<float>(acc * norm);
    }
  }
  return out;
}

AudioClip::AudioClip(std::string name, int channels, int sourceRate, std::vector<float> samples)
    : m_name(std::move(name)), m_channels(channels), m_sourceRate(sourceRate),
      m_frames(static_cast<int64_t>(samples.size()) / channels), m_samples(std::move(samples)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, int sampleRate,
                                                        std::vector<float> interleaved) {
  if (channels != 1 && channels != 2) {
    throw AudioClipError(name + ": " + std::to_string(channels) + " channels (mono or stereo only)");
  }
  if (sampleRate <= 0) throw AudioClipError(name + ": invalid sample rate " + std::to_string(sampleRate));
  if (interleaved.size() < static_cast<size_t>(channels)) throw AudioClipError(name + ": no samples");
  interleaved.resize(interleaved.size() / channels * channels);
  if (sampleRate != AUDIO_SAMPLE_RATE) {
    interleaved = ResampleAudio(interleaved, channels, sampleRate, AUDIO_SAMPLE_RATE);
  }
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, sampleRate, std::move(interleaved)));
}

std::shared_ptr<const AudioClip> AudioClip::FromWavBytes(std::span<const uint8_t> bytes, std::string name) {
  WavData wav;
  try {
    wav = DecodeWav(bytes, name);
  } catch (const WavError& e) {
    throw AudioClipError(e.what());
  }
  return FromSamples(std::move(name), wav.channels, wav.sampleRate, std::move(wav.samples));
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& path) {
  WavData wav;
  try {
    wav = ReadWavFile(path);
  } catch (const WavError& e) {
    throw AudioClipError(e.what());
  }
  return FromSamples(path.stem().string(), wav.channels, wav.sampleRate, std::move(wav.samples));
}

}  // namespace Engine
