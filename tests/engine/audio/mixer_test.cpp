// Mixer groups, decibel volumes and snapshot transitions.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.h"

namespace {

using Engine::AudioMixer;
using Engine::AudioMixerSettings;
using Engine::MIXER_MIN_DB;

// Ids follow the order of the groups in the settings, which the first test checks by name.
constexpr Engine::MixerGroupId MASTER = 0, MUSIC = 1, SFX = 2;

TEST(AudioMixerTest, DefaultMixerListsMasterMusicEffectsWithTheFourSnapshots) {
  AudioMixer mixer;
  ASSERT_EQ(mixer.GroupCount(), 3);
  EXPECT_EQ(mixer.GroupName(MASTER), "Master");
  EXPECT_EQ(mixer.GroupName(MUSIC), "Music");
  EXPECT_EQ(mixer.GroupName(SFX), "SFX");
  // The master is the root: it has no parent, and the other two groups feed into it.
  EXPECT_EQ(mixer.GroupParent(MASTER), Engine::NO_MIXER_GROUP);
  EXPECT_EQ(mixer.GroupParent(MUSIC), MASTER);
  EXPECT_EQ(mixer.GroupParent(SFX), MASTER);
  EXPECT_EQ(mixer.FindGroup("SFX"), SFX);
  EXPECT_EQ(mixer.FindGroup("Voice"), Engine::NO_MIXER_GROUP);
  for (const char* name : {"All", "None", "Music", "SFX"}) EXPECT_NE(mixer.FindSnapshot(name), Engine::NO_MIXER_SNAPSHOT) << name;
  EXPECT_EQ(mixer.FindSnapshot("Loud"), Engine::NO_MIXER_SNAPSHOT);
  EXPECT_THROW(mixer.VolumeDb(3), std::out_of_range);
}

TEST(AudioMixerTest, DecibelsAndLinearVolumes) {
  struct Case { float db; float linear; };
  // Values outside the range are clamped: 40 dB gives the same 10.0 as 20 dB. At the minimum and
  // below the result is 0, not a very small number, so a muted group is truly silent.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{20.0f, 10.0f},
                        Case{40.0f, 10.0f}, Case{MIXER_MIN_DB, 0.0f}, Case{-200.0f, 0.0f}}) {
    EXPECT_NEAR(Engine::DecibelsToLinear(c.db), c.linear, 1e-5f) << c.db;
  }
  // The logarithm of 0 has no finite value, so silence maps to the minimum level.
  EXPECT_FLOAT_EQ(Engine::LinearToDecibels(0.0f), MIXER_MIN_DB);
  EXPECT_NEAR(Engine::LinearToDecibels(0.5f), -6.0206f, 1e-3f);

  AudioMixer mixer;
  mixer.SetVolumeLinear(MUSIC, 0.5f);
  mixer.SetVolumeDb(MASTER, -6.0206f);
  EXPECT_NEAR(mixer.VolumeLinear(MUSIC), 0.5f, 1e-5f);
  // Gains multiply along the route: 0.5 for the group times 0.5 for the master. SFX has no cut of
  // its own and gets only the master's half.
  EXPECT_NEAR(mixer.EffectiveGain(MUSIC), 0.25f, 1e-5f);
  EXPECT_NEAR(mixer.EffectiveGain(SFX), 0.5f, 1e-5f);
  mixer.SetVolumeDb(SFX, 99.0f);
  EXPECT_FLOAT_EQ(mixer.VolumeDb(SFX), Engine::MIXER_MAX_DB);
}

TEST(AudioMixerTest, SnapshotsAtOnceSetTheGroupsOfTheirSwitches) {
  struct Case { const char* snapshot; float music; float sfx; };
  AudioMixer mixer;
  // One mixer goes through all the cases, so each snapshot must also raise the groups that the one
  // before it muted.
  for (const Case& c : {Case{"None", 0, 0}, Case{"Music", 1, 0}, Case{"SFX", 0, 1}, Case{"All", 1, 1}}) {
    mixer.TransitionTo(mixer.FindSnapshot(c.snapshot), 0.0f);
    EXPECT_FALSE(mixer.InTransition());
    EXPECT_EQ(mixer.CurrentSnapshot(), mixer.FindSnapshot(c.snapshot));
    EXPECT_EQ(mixer.EffectiveGain(MUSIC), c.music) << c.snapshot;
    EXPECT_EQ(mixer.EffectiveGain(SFX), c.sfx) << c.snapshot;
    EXPECT_EQ(mixer.EffectiveGain(MASTER), 1.0f) << c.snapshot;
  }
}

TEST(AudioMixerTest, TransitionMovesDecibelsLinearlyByTheCallersClock) {
  AudioMixer mixer;
  mixer.TransitionTo(mixer.FindSnapshot("SFX"), 2.0f);
  EXPECT_TRUE(mixer.InTransition());
  EXPECT_FLOAT_EQ(mixer.VolumeDb(MUSIC), 0.0f);
  mixer.Update(0.5);
  // Music heads for -80 dB in 2 seconds, so a quarter of the time moves it by -20 dB. The
  // interpolation is in decibels, not in linear gain.
  EXPECT_FLOAT_EQ(mixer.VolumeDb(MUSIC), -20.0f);
  mixer.Update(0.0);  // no time, no change
  mixer.Update(-1.0);
  EXPECT_FLOAT_EQ(mixer.VolumeDb(MUSIC), -20.0f);
  mixer.Update(0.5);
  EXPECT_FLOAT_EQ(mixer.VolumeDb(MUSIC), -40.0f);
  EXPECT_FLOAT_EQ(mixer.VolumeDb(SFX), 0.0f);

  // A new transition starts from where the old one got to.
  mixer.TransitionTo(mixer.FindSnapshot("All"), 1.0f);
  // The new fade runs from -40 to 0 dB in one second, so 0.25 seconds brings it to -30.
  mixer.Update(0.25);
  EXPECT_FLOAT_EQ(mixer.VolumeDb(MUSIC), -30.0f);
  // Overshooting lands on the snapshot exactly and ends the transition.
  mixer.Update(5.0);
  EXPECT_FALSE(mixer.InTransition());
  EXPECT_EQ(mixer.VolumeDb(MUSIC), 0.0f);
  EXPECT_EQ(mixer.EffectiveGain(MUSIC), 1.0f);
}

TEST(AudioMixerTest, MalformedSettingsAreRefusedWithTheFault) {
  // Returns the text of the exception, or "accepted" if the constructor did not throw, so a
  // missing refusal fails the searches below with a readable value.
  auto message = [](AudioMixerSettings s) {
    try {
      AudioMixer m(std::move(s));
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  AudioMixerSettings forward = AudioMixerSettings::Default();
  // Music is group 1, so this routes it into a group later in the list, which the constructor
  // refuses.
  forward.groups[1].parent = 2;
  EXPECT_NE(message(forward).find("'Music' routes into 2"), std::string::npos) << message(forward);
  AudioMixerSettings shortSnapshot = AudioMixerSettings::Default();
  shortSnapshot.snapshots[1].volumesDb.pop_back();
  EXPECT_NE(message(shortSnapshot).find("snapshot 'None' has 2 volumes for 3 groups"), std::string::npos);
  EXPECT_NE(message(AudioMixerSettings{}).find("no groups"), std::string::npos);
  AudioMixer mixer;
  // A bad snapshot index throws out_of_range, whereas bad settings throw invalid_argument.
  EXPECT_THROW(mixer.TransitionTo(7, 0.0f), std::out_of_range);
}

}  // namespace
