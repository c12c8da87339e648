// The game's synthesised clips: the build wrote every one, they load, they sound, and the
// music loops without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "tools/synth/synth.h"

namespace {

std::vector<std::string> BuildListedNames() {
  std::vector<std::string> names;
  std::stringstream list(MILLRACE_AUDIO_CLIP_NAMES);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

std::filesystem::path ClipPath(const std::string& name) {
  return std::filesystem::path(MILLRACE_AUDIO_CLIP_DIR) / (name + ".wav");
}

TEST(SynthClips, BuildWritesEveryClipTheSynthesiserKnows) {
  EXPECT_EQ(BuildListedNames(), Synth::ClipNames());
  for (const auto& name : Synth::ClipNames()) EXPECT_TRUE(std::filesystem::exists(ClipPath(name))) << name;
  EXPECT_THROW(Synth::BuildClip("fanfare"), std::invalid_argument);
}

TEST(SynthClips, ClipsLoadAreAudibleAndFitTheirUse) {
  struct Case { const char* name; int channels; float minSeconds, maxSeconds; };
  for (const Case& c : {Case{"coin", 1, 0.2f, 0.8f}, Case{"coin_tick", 1, 0.005f, 0.05f}, Case{"merge", 1, 0.2f, 1.0f},
                        Case{"pop", 1, 0.05f, 0.4f}, Case{"balloon_burst", 1, 0.2f, 1.0f}, Case{"button_click", 1, 0.01f, 0.1f},
                        Case{"upgrade", 1, 0.3f, 1.2f}, Case{"refuse", 1, 0.15f, 0.6f}, Case{"reverse", 1, 0.15f, 0.6f},
                        Case{"music_loop", 2, 90.0f, 100.0f}}) {
    SCOPED_TRACE(c.name);
    const auto clip = Engine::AudioClip::Load(ClipPath(c.name));
    EXPECT_EQ(clip->SourceRate(), 44100);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_GE(clip->Length(), c.minSeconds);
    EXPECT_LE(clip->Length(), c.maxSeconds);
    float peak = 0.0f;
    for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.95f) << "no headroom";
    // Effects end in silence, so cutting them off at their end does not click.
    if (c.channels == 1) {
      EXPECT_EQ(clip->Samples().back(), 0.0f);
    }
  }
}

TEST(SynthClips, FilesAreWhatTheSynthesiserMakesEveryTime) {
  for (const auto& name : Synth::ClipNames()) {
    SCOPED_TRACE(name);
    const Synth::Clip a = Synth::BuildClip(name);
    const Synth::Clip b = Synth::BuildClip(name);
    ASSERT_TRUE(a.samples == b.samples);
    const auto file = Engine::ReadWavFile(ClipPath(name));
    ASSERT_EQ(file.samples.size(), a.samples.size());
    for (size_t i = 0; i < a.samples.size(); ++i) ASSERT_NEAR(file.samples[i], a.samples[i], 1.0f / 32000) << i;
  }
}

TEST(SynthClips, MusicLoopsWithoutASeam) {
  const auto clip = Engine::AudioClip::Load(ClipPath("music_loop"));
  const int64_t n = clip->Frames();
  for (int c = 0; c < 2; ++c) {
    float maxStep = 0.0f;
    double edgeEnergy[2] = {0, 0};
    for (int64_t i = 1; i < n; ++i) maxStep = std::max(maxStep, std::abs(clip->Sample(i, c) - clip->Sample(i - 1, c)));
    for (int64_t i = 0; i < 2205; ++i) {
      edgeEnergy[0] += clip->Sample(i, c) * clip->Sample(i, c);
      edgeEnergy[1] += clip->Sample(n - 1 - i, c) * clip->Sample(n - 1 - i, c);
    }
    // Wrapping from the last frame to the first is no bigger a step than the music takes anyway,
    // and the loop neither fades out nor in at its ends.
    EXPECT_LE(std::abs(clip->Sample(0, c) - clip->Sample(n - 1, c)), maxStep);
    EXPECT_GT(edgeEnergy[0], 1e-3);
    EXPECT_GT(edgeEnergy[1], 1e-3);
  }
}

}  // namespace
