// A headless run that writes its mix to a WAV file: what the game plays reaches the file at the
// clip's volume times the channel's, and the muted snapshot silences it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/wav.h"
#include "tests/audio/audio_fixture.h"

using namespace TQAudio;

namespace {

class HeadlessOutputTest : public MillraceTest::AudioFixture {
 protected:
  std::filesystem::path wavPath;
  Engine::AudioOutputSettings OutputSettings() override {
    wavPath = dataDir / "mix.wav";
    Engine::AudioOutputSettings out;
    out.headless = true;  // the automatic choice: the file device, since a path is set
    out.filePath = wavPath;
    out.fixedFrameRate = 60;
    return out;
  }
};

TEST_F(HeadlessOutputTest, APlayedClipReachesTheFileAtTheProductOfTheVolumesAndMutingSilencesIt) {
  ASSERT_EQ(audio->Output().Name(), "file");
  AudioManager& m = StartManager();
  m.SetChannelVolume(AudioManager::CHANNEL_SFX, 0.8f);
  const auto coin = AudioClipLibrary::Load("coin");
  const AudioClipReference sound = Sound(coin, 0.5f);
  const int64_t length = coin->Frames();
  Step(3);

  // Heard: 0.5 x 0.8 of every sample of the clip, from the frame it was played in.
  const int64_t heardAt = audio->FramesRendered();
  Tarquel::PlaySFX(sound);
  Simulate(coin->Length() + 0.1);

  // Played on, then muted mid-clip: silent from the block after the switch.
  Tarquel::PlaySFX(sound, 0, true);
  Step(2);
  m.SetMusicEnabled(false);
  m.SetSFXEnabled(false);
  ASSERT_EQ(CurrentSnapshot(), "None");
  const int64_t mutedAt = audio->FramesRendered();
  Step();
  const int64_t silentFrom = audio->FramesRendered();
  EXPECT_TRUE(m.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX).IsPlaying()) << "the clip still runs";

  // Played while muted: nothing at all.
  Simulate(coin->Length());
  Tarquel::PlaySFX(sound, 0, true);
  Simulate(coin->Length() + 0.1);
  const int64_t total = audio->FramesRendered();
  const int frames = static_cast<int>(Engine::Time::frameCount());
  manager.reset();
  TQAudio::AudioRuntime::Shutdown();

  const Engine::WavData wav = Engine::ReadWavFile(wavPath);
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.sampleRate, Engine::AUDIO_SAMPLE_RATE);
  ASSERT_EQ(wav.Frames(), total);
  EXPECT_EQ(total, static_cast<int64_t>(frames) * Engine::AUDIO_SAMPLE_RATE / 60) << "paced by the game's clock";

  auto at = [&](int64_t frame, int ch) { return wav.samples[static_cast<size_t>(frame * 2 + ch)]; };
  float peak = 0.0f, worst = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    const float expected = 0.4f * coin->Sample(i, 0);
    for (int ch = 0; ch < 2; ++ch) worst = std::max(worst, std::fabs(at(heardAt + i, ch) - expected));
    peak = std::max(peak, std::fabs(at(heardAt + i, 0)));
  }
  EXPECT_LT(worst, 1e-6f);
  EXPECT_GT(peak, 0.1f) << "the clip was audible";
  float afterMute = 0.0f;
  for (int64_t i = silentFrom; i < total; ++i) afterMute = std::max({afterMute, std::fabs(at(i, 0)), std::fabs(at(i, 1))});
  EXPECT_EQ(afterMute, 0.0f);
  float beforeMute = 0.0f;
  for (int64_t i = heardAt + length + 1; i < mutedAt; ++i) beforeMute = std::max(beforeMute, std::fabs(at(i, 0)));
  EXPECT_GT(beforeMute, 0.1f) << "the second play was heard until the switch";
}

}  // namespace
