/*
 * Calls the free functions of Tarquel and checks that they reach the right channel of the running
 * audio manager, using the manager itself to look at the result. Random one-shots are compared
 * with a second generator that is given the same seed and draws in the same order. The last test
 * removes the manager and expects the same functions to do nothing, except that a burst's
 * completion callback still runs.
 */
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "tests/audio/audio_fixture.h"

using namespace TQAudio;

namespace {

class AudioFacadeTest : public MillraceTest::AudioFixture {};

TEST_F(AudioFacadeTest, PlayCallsGoToTheirChannels) {
  AudioManager& m = StartManager();
  const auto effect = Sound(ConstantClip(0.1f, 1.0f, "effect"));
  const auto music = Sound(ConstantClip(0.1f, 1.0f, "music"));
  int done = 0;
  Tarquel::PlaySFX(effect, 0, false, false, [&] { ++done; });
  Tarquel::PlayMusic(music);
  EXPECT_EQ(m.GetAudioSourceForChannel(CHANNEL_SFX).Clip(), effect.audioClip);
  EXPECT_EQ(m.GetAudioSourceForChannel(CHANNEL_MUSIC).Clip(), music.audioClip);
  Simulate(1.1);
  EXPECT_EQ(done, 1);

  // Forced and looping, so it replaces what is there and would not end by itself. Only the stop
  // call can silence it.
  Tarquel::PlaySFX(effect, 0, true, true);
  Tarquel::StopSFX();
  EXPECT_FALSE(m.GetAudioSourceForChannel(CHANNEL_SFX).IsPlaying());

  Tarquel::SetChannelVolume(CHANNEL_SFX, 0.25f);
  // The facade returns an interface type, so the volume getter is reached through a cast. A null
  // here would mean another kind of channel.
  auto* channel = dynamic_cast<AudioChannel*>(Tarquel::GetChannel(CHANNEL_SFX));
  ASSERT_NE(channel, nullptr);
  EXPECT_FLOAT_EQ(channel->GetVolume(), 0.25f);
  Tarquel::SetChannelVolumeInTime(CHANNEL_SFX, 0.3f, 0.0f);
  EXPECT_FLOAT_EQ(channel->GetAudioSource().Volume(), 0.3f);
  EXPECT_THROW(Tarquel::GetChannel(5), std::out_of_range);
}

TEST_F(AudioFacadeTest, RandomOneShotsDrawIndexThenVolumeThenPitch) {
  AudioManager& m = StartManager();
  const std::vector<AudioClipReference> clips = {Sound(ConstantClip(0.1f, 1.0f)), Sound(ConstantClip(0.2f, 1.0f)),
                                                 Sound(ConstantClip(0.3f, 1.0f))};
  for (int32_t seed : {1, 77, 4242}) {
    // The order of the draws is part of the contract: index, then volume, then pitch. Swapping two
    // of them gives other values from the same seed. The upper bound 3 of the integer range is
    // exclusive, which keeps the index inside the three clips.
    Engine::Rng expected(seed);
    const int index = expected.Range(0, 3);
    const float volume = expected.Range(0.5f, 1.0f);
    const float pitch = expected.Range(0.8f, 1.2f);

    Engine::Random::InitState(seed);
    Tarquel::PlayRandomOneShotSFX(clips, 0.5f, 1.0f, CHANNEL_SFX, 0.8f, 1.2f);
    EXPECT_FLOAT_EQ(m.GetAudioSourceForChannel(CHANNEL_SFX).Pitch(), pitch) << seed;
    const auto out = Mix(1);
    // The clips have constant levels 0.1, 0.2 and 0.3, so the first sample is the chosen level
    // times the drawn volume, whatever the pitch.
    EXPECT_FLOAT_EQ(out[0], clips[static_cast<size_t>(index)].audioClip->Sample(0, 0) * volume) << seed;
    m.Stop(CHANNEL_SFX);
  }

  Engine::Random::InitState(9);
  Engine::Rng expected(9);
  const int index = expected.Range(0, 3);
  // This form takes a fixed volume, so 0.5 is applied as it is and the index is the first draw.
  Tarquel::PlayRandomOneShotSFX(clips, 0.5f);
  EXPECT_FLOAT_EQ(Mix(1)[0], clips[static_cast<size_t>(index)].audioClip->Sample(0, 0) * 0.5f);
  m.Stop(CHANNEL_SFX);

  // An empty list must return before an index is drawn, as there is nothing to pick.
  Tarquel::PlayRandomOneShotSFX({}, 1.0f);
  Tarquel::PlayRandomOneShotSFX({}, 0.5f, 1.0f, CHANNEL_SFX, 1.0f, 1.0f);
  EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST_F(AudioFacadeTest, EveryCallIsSafeWithoutTheServices) {
  StartManager();
  manager.reset();
  EXPECT_EQ(Ostrum::Audio(), nullptr) << "a destroyed manager leaves the hub";
  const auto sound = Sound(ConstantClip(0.1f, 0.1f));
  Tarquel::PlaySFX(sound);
  Tarquel::PlayMusic(sound);
  Tarquel::PlayOneShotSFX(sound);
  Tarquel::PlayRandomOneShotSFX({sound});
  Tarquel::StopSFX();
  // Channel 7 would throw std::out_of_range with a manager present. Without one the call ends
  // before any channel is looked up.
  Tarquel::SetChannelVolume(7, 1.0f);
  Tarquel::SetChannelVolumeInTime(7, 1.0f, 1.0f);
  EXPECT_EQ(Tarquel::GetChannel(CHANNEL_SFX), nullptr);
  Tarquel::TriggerHaptics(TQHaptics::Haptics::HapticType::HEAVY);
  int completed = 0;
  Tarquel::TriggerHapticsBurst(5, 0.1f, TQHaptics::Haptics::HapticType::LIGHT, false, [&] { ++completed; });
  EXPECT_EQ(completed, 1) << "nobody waits for a burst that cannot run";
  EXPECT_EQ(audio->VoiceCount(), 0);
}

}  // namespace
