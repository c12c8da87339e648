/*
 * Drives the audio manager and its channels through the fixture and checks what comes out: mixed
 * samples, source state, the current mixer snapshot, saved settings and analytics lines. Time
 * moves only when a test asks for it: Mix renders sample frames, while Simulate and Step run game
 * frames in which timers and fades advance. StartManager has to run before a test uses the
 * fixture's manager, and it hands back the object that the hub then returns. The pause tests talk
 * to a channel directly, starting from a looping clip that already plays on the music channel.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/time.h"
#include "engine/object/routine.h"
#include "engine/object/routine_scheduler.h"
#include "engine/scene/scene_manager.h"
#include "tests/audio/audio_fixture.h"

using namespace TQAudio;

namespace {

class AudioManagerTest : public MillraceTest::AudioFixture {};

TEST_F(AudioManagerTest, BuildsOneChannelPerMixerGroupThatOutlivesSceneLoads) {
  AudioManager& m = StartManager();
  // The loop below indexes channels 0 to 2 and GetChannel throws past the end, so a wrong count
  // stops the test here.
  ASSERT_EQ(m.ChannelCount(), 3);
  const char* names[] = {"Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"};
  for (int i = 0; i < 3; ++i) {
    AudioChannel* c = m.GetChannel(i);
    EXPECT_EQ(c->gameObject()->name(), names[i]);
    EXPECT_EQ(c->gameObject()->sceneHandle(), Engine::SceneManager::DONT_DESTROY_ON_LOAD);
    EXPECT_EQ(m.GetAudioSourceForChannel(i).OutputGroup(), i);
    EXPECT_EQ(c->GetAudioMixerGroup().system, audio);
  }
  EXPECT_EQ(Ostrum::Audio(), &m);
  EXPECT_EQ(CurrentSnapshot(), "All");
}

TEST_F(AudioManagerTest, SwitchesPickTheSnapshotAndAreSavedAndReported) {
  AudioManager& m = StartManager();
  struct Case {
    // The rows run in this order on one manager, so each starts from the switches the row before
    // left behind. The first starts from both on.
    bool music, sfx;
    const char* snapshot;
  } cases[] = {{true, false, "Music"}, {false, false, "None"}, {false, true, "SFX"}, {true, true, "All"}};
  for (const Case& c : cases) {
    m.SetMusicEnabled(c.music);
    m.SetSFXEnabled(c.sfx);
    EXPECT_EQ(CurrentSnapshot(), c.snapshot) << c.music << c.sfx;
    // The default passed in is the opposite of the expected value, so a key that was never saved
    // fails the check instead of passing by luck.
    EXPECT_EQ(Ostrum::Core()->GetBool("MUSIC_ENABLED", !c.music), c.music);
    EXPECT_EQ(Ostrum::Core()->GetBool("SFX_ENABLED", !c.sfx), c.sfx);
  }
  std::vector<std::string> toggles;
  for (const auto& line : AnalyticsLines()) {
    if (line["kind"] != "PlayerInteraction") continue;
    EXPECT_EQ(line["params"]["action"], "TOGGLED");
    EXPECT_EQ(line["params"]["actionValue"], 0) << "TOGGLED is 0";
    toggles.push_back(line["event"].get<std::string>() + "=" + std::to_string(line["params"]["value"].get<int>()));
  }
  // Two reports per row, music before effects. A call that leaves its switch unchanged is reported
  // too: effects are set to false in both of the first two rows, which gives "Audio SFX=0" twice.
  EXPECT_EQ(toggles, (std::vector<std::string>{"Audio Music=1", "Audio SFX=0", "Audio Music=0", "Audio SFX=0",
                                               "Audio Music=0", "Audio SFX=1", "Audio Music=1", "Audio SFX=1"}));
}

TEST_F(AudioManagerTest, SavedSwitchesComeBackAfterARestart) {
  StartManager().SetMusicEnabled(false);
  // The manager goes first, while the hub it is registered with still exists. Starting up again on
  // the same dataDir is what lets the new manager find the saved switch.
  manager.reset();
  TQCore::HubLifecycle::Quit();
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({dataDir});
  AudioManager& m = StartManager();
  EXPECT_FALSE(m.MusicEnabled());
  // Only the music switch was ever set, so effects come back at their default of on, and the pair
  // (off, on) selects "SFX".
  EXPECT_TRUE(m.SFXEnabled());
  EXPECT_EQ(CurrentSnapshot(), "SFX");
}

TEST_F(AudioManagerTest, AdvertsMuteAndThenRestoreTheSwitchesSnapshot) {
  AudioManager& m = StartManager();
  m.SetSFXEnabled(false);
  m.HandleAdStartedShow();
  EXPECT_EQ(CurrentSnapshot(), "None");
  // The end of an advert works out the snapshot from the switches again. With effects off that is
  // "Music", so going back to a fixed "All" would fail here. A failed advert has to restore it in
  // the same way.
  m.HandleAdShown("any");
  EXPECT_EQ(CurrentSnapshot(), "Music");
  m.HandleAdStartedShow();
  m.HandleAdFailedShow();
  EXPECT_EQ(CurrentSnapshot(), "Music");

  std::string during;
  // The snapshot is read inside the callback, since it has to be back before the game's own code
  // continues. If the callback did not run within this call, the string would stay empty and the
  // check would fail.
  Tarquel::ShowRewardAd("shop", [&] { during = CurrentSnapshot(); }, {});
  EXPECT_EQ(during, "Music") << "the game goes on after the advert with its own snapshot";
}

TEST_F(AudioManagerTest, PlayUsesTheProductOfClipAndChannelVolumesAndOneShotsOnlyTheClips) {
  AudioManager& m = StartManager();
  m.SetChannelVolume(AudioManager::CHANNEL_SFX, 0.8f);
  m.SetChannelVolume(AudioManager::CHANNEL_MUSIC, 0.8f);
  // A clip of constant level 1.0 makes every output sample equal to the gain applied to it: 0.5 x
  // 0.8 = 0.4 for Play, and 0.5 for a one-shot.
  const auto sound = Sound(ConstantClip(1.0f, 1.0f), 0.5f);

  m.Play(sound, AudioManager::CHANNEL_SFX, 0, false, false, {}, 1.0f);
  EXPECT_FLOAT_EQ(m.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX).Volume(), 0.4f);
  // The output is interleaved stereo, so 64 frames give 128 values. Index 127 is the right side of
  // the last frame, which shows that the gain holds for the whole block and on both sides.
  auto out = Mix(64);
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_FLOAT_EQ(out[127], 0.4f);
  // Without this the effects clip would still sound and add its 0.4 to the next mix.
  m.Stop(AudioManager::CHANNEL_SFX);

  m.PlayOneShot(sound, AudioManager::CHANNEL_MUSIC, 1.0f, 1.0f);
  out = Mix(64);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[127], 0.5f);
}

TEST_F(AudioManagerTest, ARunningSoundWinsUnlessForced) {
  AudioManager& m = StartManager();
  const auto first = Sound(ConstantClip(0.25f, 0.5f, "first"));
  const auto second = Sound(ConstantClip(0.5f, 0.5f, "second"));
  int firstDone = 0, secondDone = 0;
  // After the channel come the delay, the force flag, the loop flag, the callback and the pitch.
  // This first sound loops and is not forced.
  m.Play(first, AudioManager::CHANNEL_SFX, 0, false, true, [&] { ++firstDone; }, 1.0f);
  // Refused, because the first sound is running and this call does not force. A refused Play
  // starts no timer, so its callback stays uncalled.
  m.Play(second, AudioManager::CHANNEL_SFX, 0, false, false, [&] { ++secondDone; }, 1.0f);
  Engine::AudioSource source = m.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX);
  EXPECT_EQ(source.Clip(), first.audioClip);
  // Two seconds cover four rounds of the 0.5 s loop, yet the callback may run only once.
  Simulate(2.0);
  EXPECT_EQ(firstDone, 1) << "one timer per Play, looping or not";
  EXPECT_EQ(secondDone, 0);
  EXPECT_TRUE(source.IsPlaying());

  m.Play(second, AudioManager::CHANNEL_SFX, 0, true, false, [&] { ++secondDone; }, 1.5f);
  EXPECT_EQ(source.Clip(), second.audioClip);
  EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
  EXPECT_FALSE(source.Loop());
}

TEST_F(AudioManagerTest, EveryTimerCallsTheCallbackCurrentWhenItFires) {
  AudioManager& m = StartManager();
  const auto clip = Sound(ConstantClip(0.1f, 0.5f));
  std::vector<std::string> calls;
  // The times are: A starts at 0 with a timer due at 0.5 s, and B replaces it at 0.2 s with a
  // timer due at 0.7 s. At 0.55 s the first timer fires but calls B, the callback the channel
  // holds by then. At 0.75 s the second has fired as well, despite the Stop.
  m.Play(clip, AudioManager::CHANNEL_SFX, 0, true, false, [&] { calls.push_back("A"); }, 1.0f);
  Simulate(0.2);
  m.Play(clip, AudioManager::CHANNEL_SFX, 0, true, false, [&] { calls.push_back("B"); }, 1.0f);
  Simulate(0.2);
  EXPECT_TRUE(calls.empty()) << "the first timer waits the clip's whole length";
  Simulate(0.15);
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
  m.Stop(AudioManager::CHANNEL_SFX);
  Simulate(0.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "B"})) << "Stop leaves the timers running";
}

TEST_F(AudioManagerTest, ADelayCountsOutputSamples) {
  AudioManager& m = StartManager();
  m.Play(Sound(ConstantClip(0.5f, 1.0f)), AudioManager::CHANNEL_MUSIC, 1000, false, false, {}, 1.0f);
  auto out = Mix(1010);
  // Two values per frame, so frame n starts at index 2n. With a delay of 1000, frame 999 is the
  // last silent one and frame 1000 the first that sounds.
  EXPECT_EQ(out[2 * 999], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * 1000], 0.5f);
}

TEST_F(AudioManagerTest, OtherChannelNumbersPlayOnceAtTheOriginPastTheMixer) {
  AudioManager& m = StartManager();
  m.SetSFXEnabled(false);
  m.SetMusicEnabled(false);  // the mixer is silent: a sound at the origin is not
  const auto sound = Sound(ConstantClip(0.25f, 0.1f), 0.5f);
  for (int channel : {AudioManager::CHANNEL_ONESHOT, 7}) {
    int called = 0;
    const int sources = audio->SourceCount();
    // Force, loop, the 0.5 volume, pitch 2 and the callback are all passed in to show that this
    // path ignores them. The mix gives 0.25 rather than 0.125.
    m.Play(sound, channel, 0, true, true, [&] { ++called; }, 2.0f);
    EXPECT_EQ(audio->SourceCount(), sources + 1) << channel;
    const int64_t clipFrames = sound.audioClip->Frames();
    // Ten frames beyond the clip's end catch a loop. At pitch 2 the clip would end halfway, and
    // its last frame would be silent.
    auto out = Mix(clipFrames + 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f) << "the clip's native volume: " << channel;
    EXPECT_FLOAT_EQ(out[2 * (clipFrames - 1)], 0.25f) << "at pitch 1";
    EXPECT_EQ(out[2 * clipFrames], 0.0f) << "once, not looping";
    Simulate(0.5);
    EXPECT_EQ(audio->SourceCount(), sources) << "the temporary source is gone";
    EXPECT_EQ(called, 0);
  }
}

TEST_F(AudioManagerTest, MissingClipsPlayNothing) {
  AudioManager& m = StartManager();
  const AudioClipReference empty;
  // Two channels that exist and two that do not, so both the channel path and the
  // play-at-the-origin path meet an empty reference.
  for (int channel : {-1, 0, 2, 9}) {
    m.Play(empty, channel, 0, true, false, {}, 1.0f);
    m.PlayOneShot(empty, channel, 1.0f, 1.0f);
    m.PlayClipAtPoint(empty, {});
  }
  EXPECT_EQ(audio->VoiceCount(), 0);
  // Just the sources of the three channels: no temporary source may be created for a clip that is
  // not there.
  EXPECT_EQ(audio->SourceCount(), 3);
}

TEST_F(AudioManagerTest, ChannelCallsNeedAChannelThatExists) {
  AudioManager& m = StartManager();
  // One below the range, the first index past the end, and one well beyond it.
  for (int bad : {-1, 3, 7}) {
    EXPECT_THROW(m.SetLooping(bad, true), std::out_of_range) << bad;
    EXPECT_THROW(m.GetChannel(bad), std::out_of_range) << bad;
    EXPECT_THROW(m.GetAudioSourceForChannel(bad), std::out_of_range) << bad;
    EXPECT_THROW(m.SetChannelVolume(bad, 1.0f), std::out_of_range) << bad;
    EXPECT_THROW(m.SetChannelVolumeInTime(bad, 1.0f, 1.0f), std::out_of_range) << bad;
    EXPECT_THROW(m.PauseChannel(bad, 0.0f), std::out_of_range) << bad;
    EXPECT_THROW(m.UnpauseChannel(bad, 0.0f), std::out_of_range) << bad;
    // Stop is the exception among these calls and ignores a channel that does not exist.
    EXPECT_NO_THROW(m.Stop(bad)) << bad;
  }
}

TEST_F(AudioManagerTest, WithoutADelegateEverySoundPlaysAtTheOrigin) {
  AudioManager m;
  // A null delegate offers no mixer groups, so no channels are built and both switches stay at
  // their default of on. Even valid channel numbers then take the path for unknown channels.
  m.Initialise(nullptr);
  m.Start();
  EXPECT_EQ(m.ChannelCount(), 0);
  EXPECT_TRUE(m.MusicEnabled());
  EXPECT_TRUE(m.SFXEnabled());
  const int sources = audio->SourceCount();
  m.Play(Sound(ConstantClip(0.5f, 0.1f)), AudioManager::CHANNEL_SFX, 0, false, false, {}, 1.0f);
  m.PlayOneShot(Sound(ConstantClip(0.5f, 0.1f)), AudioManager::CHANNEL_MUSIC, 1.0f, 1.0f);
  // No game time passes between the two calls, so both temporary sources still exist.
  EXPECT_EQ(audio->SourceCount(), sources + 2);
}

TEST_F(AudioManagerTest, ADestroyedInterfaceIsNoLongerAsked) {
  AudioManager& m = StartManager(std::make_shared<AudioSoundList>());
  ASSERT_NE(m.AudioSoundList(), nullptr);
  // The manager outlives the interface that gave it the sound list and mixer, so it has to notice
  // the destruction before each use. Saving a switch does not depend on the interface.
  Engine::DestroyImmediate(iface->gameObject());
  EXPECT_EQ(m.AudioSoundList(), nullptr);
  m.SetMusicEnabled(false);
  EXPECT_EQ(CurrentSnapshot(), "All") << "no mixer to move any more";
  EXPECT_FALSE(Ostrum::Core()->GetBool("MUSIC_ENABLED", true)) << "the switch is still saved";
}

TEST_F(AudioManagerTest, VolumeInTimeMovesTheSourceAndLeavesTheChannelVolume) {
  AudioManager& m = StartManager();
  Engine::AudioSource music = m.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC);
  m.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.2f, 0.0f);
  EXPECT_FLOAT_EQ(music.Volume(), 0.2f) << "at once, in the same call";

  m.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 1.0f, 2.0f);
  Simulate(1.0);
  // Halfway from 0.2 to 1.0 is 0.6. The tolerance covers about three frames, as one 60 Hz frame
  // moves the volume by 0.8 / 120, or roughly 0.007.
  EXPECT_NEAR(music.Volume(), 0.6f, 0.02f);
  Engine::Time::SetTimeScale(0.0f);
  Simulate(3.0);
  EXPECT_NEAR(music.Volume(), 0.6f, 0.02f) << "scaled time stands still";
  Engine::Time::SetTimeScale(1.0f);
  // The fade has now had 1.9 s of scaled time out of 2 s, so it must not be complete. The next 0.2
  // s takes it past its end, where it lands exactly on the target.
  Simulate(0.9);
  EXPECT_LT(music.Volume(), 1.0f);
  Simulate(0.2);
  EXPECT_FLOAT_EQ(music.Volume(), 1.0f);

  m.SetChannelVolume(AudioManager::CHANNEL_MUSIC, 0.5f);
  m.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.1f, 0.0f);
  EXPECT_FLOAT_EQ(m.GetChannel(AudioManager::CHANNEL_MUSIC)->GetVolume(), 0.5f);
  // 0.8 x 0.5 = 0.4: the 0.1 set directly on the source is overwritten, because the channel volume
  // was never touched by the fade.
  m.Play(Sound(ConstantClip(1.0f, 1.0f), 0.8f), AudioManager::CHANNEL_MUSIC, 0, true, false, {}, 1.0f);
  EXPECT_FLOAT_EQ(music.Volume(), 0.4f) << "the next Play sets the volume from the clip and the channel";
}

class AudioChannelPauseTest : public MillraceTest::AudioFixture {
 protected:
  AudioChannel* channel = nullptr;
  Engine::AudioSource source;
  void SetUp() override {
    AudioFixture::SetUp();
    StartManager();
    channel = manager->GetChannel(AudioManager::CHANNEL_MUSIC);
    channel->SetVolume(0.8f);
    // Looping keeps the source running however long a test simulates, so a source that is not
    // playing was paused by the channel.
    channel->Play(Sound(ConstantClip(0.5f, 1.0f)), 0, false, true, {}, 1.0f);
    source = channel->GetAudioSource();
    // Moves the clip away from its start, so that a resume which restarted it from sample 0 would
    // be noticed.
    Step(5);
  }
};

TEST_F(AudioChannelPauseTest, AnImmediatePauseResumesWhereItStopped) {
  channel->Pause(0.0f);
  EXPECT_TRUE(channel->GetChannelPaused());
  EXPECT_TRUE(source.IsPaused());
  const int64_t at = source.TimeSamples();
  Step(10);
  EXPECT_EQ(source.TimeSamples(), at);
  channel->Unpause(0.0f);
  EXPECT_FALSE(channel->GetChannelPaused());
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_FLOAT_EQ(source.Volume(), 0.8f);
  Step();
  // One step advances the clip by 735 sample frames, which is 44100 / 60. Playback therefore
  // continues from the stored position with nothing skipped.
  EXPECT_EQ(source.TimeSamples(), at + 735);
}

TEST_F(AudioChannelPauseTest, FadesToSilenceThenPausesAndBackToTheChannelVolume) {
  channel->Pause(1.0f);
  Simulate(0.5);
  // Half of the channel's 0.8. The source keeps playing during the fade and is paused only once
  // the volume has reached zero.
  EXPECT_NEAR(source.Volume(), 0.4f, 0.03f);
  EXPECT_TRUE(source.IsPlaying());
  Simulate(0.55);
  EXPECT_EQ(source.Volume(), 0.0f);
  EXPECT_TRUE(source.IsPaused());

  channel->Unpause(1.0f);
  // The source has to run before the volume rises, otherwise the fade back in would not be heard.
  EXPECT_TRUE(source.IsPlaying()) << "resumed in the call";
  Simulate(0.5);
  EXPECT_NEAR(source.Volume(), 0.4f, 0.03f);
  Simulate(0.55);
  EXPECT_FLOAT_EQ(source.Volume(), 0.8f);
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioChannelPauseTest, AFadedResumeAfterAnImmediatePauseResumes) {
  channel->Pause(0.0f);
  // No pause fade ran here, so the fading resume must restart the source by itself.
  channel->Unpause(1.0f);
  EXPECT_TRUE(source.IsPlaying());
  Simulate(1.1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_FLOAT_EQ(source.Volume(), 0.8f);
}

TEST_F(AudioChannelPauseTest, AnImmediateResumeEndsARunningPauseFade) {
  channel->Pause(1.0f);
  Simulate(0.5);
  // Ends the fade that was still on its way to a pause. The volume stays where the fade had
  // brought it, about 0.4, and is not raised to 0.8. A fade left running would pause the source
  // within the next two seconds.
  channel->Unpause(0.0f);
  const float volume = source.Volume();
  Simulate(2.0);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_FLOAT_EQ(source.Volume(), volume);
  EXPECT_FALSE(channel->GetChannelPaused());
}

TEST_F(AudioChannelPauseTest, AResumeAboveFullVolumeEndsAtFullVolume) {
  channel->SetVolume(1.5f);
  channel->Pause(0.5f);
  Simulate(0.6);
  channel->Unpause(0.5f);
  Simulate(0.6);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  EXPECT_TRUE(source.IsPlaying());
  // The source stops at 1.0, so a fade that waited for the channel's 1.5 would run for ever. The
  // timer of the 1 s clip cannot hold the count up either, since about 1.28 s have passed since
  // Play.
  EXPECT_EQ(Engine::RoutineScheduler::RunningCount(), 0u) << "the fade ended";
}

}  // namespace
