// Sources through the mixer into the file-writing device: levels, snapshots, delays, pauses,
// loops, one-shots, pitch, 3D one-offs and the headless clock.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_system.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using AudioTest::ConstantClip;
using AudioTest::RampClip;
using Engine::AudioSource;
using Engine::AudioSystem;

// These ids are indexes into the mixer's groups. The tests rely on there being exactly these
// three, because id 3 is used further down as the first one that SetOutputGroup must refuse.
constexpr Engine::MixerGroupId MASTER = 0, MUSIC = 1, SFX = 2;
// 44100 / 60 = 735 with no remainder, so at 60 fps block k of a recording covers exactly samples k
// * FRAME up to (k + 1) * FRAME - 1. Most expected positions below are built on this.
constexpr int64_t FRAME = 735;  // output frames in one game frame at 60 fps

// An audio system recording into a WAV file on a 60 fps headless clock.
class Recorder {
 public:
  // With a fixed frame rate, an Update advances the output by 44100 / fps samples whatever time
  // step it is given. That makes the recordings independent of how fast the test machine runs.
  explicit Recorder(const std::filesystem::path& path, int fps = 60) : m_path(path) {
    Engine::AudioOutputSettings settings;
    settings.headless = true;
    settings.filePath = path;
    settings.fixedFrameRate = fps;
    m_audio.OpenOutput(settings);
  }
  AudioSystem& Audio() { return m_audio; }
  // Advances n game frames. Changes made to sources or the mixer between two calls take effect
  // from the next block, so the order of calls in a test fixes the sample at which a change is
  // heard.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_audio.Update(1.0 / 60.0);
  }
  /// Closes the file and returns the left channel (the right one is checked to match).
  std::vector<float> Left() {
    // Dropping the output must come before the read, since the file is only complete once its
    // device has let go of it. Nothing more can be recorded afterwards, so a test calls Left()
    // last and checks source state before it.
    m_audio.SetOutput(nullptr);
    const auto wav = Engine::ReadWavFile(m_path);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 44100);
    std::vector<float> left(static_cast<size_t>(wav.Frames()));
    for (size_t i = 0; i < left.size(); ++i) {
      // Samples are interleaved: frame i has its left value at 2 * i and its right value at 2 * i
      // + 1.
      left[i] = wav.samples[2 * i];
      EXPECT_EQ(wav.samples[2 * i + 1], left[i]) << "channels differ at " << i;
    }
    return left;
  }

 private:
  std::filesystem::path m_path;
  AudioSystem m_audio;
};

// Creates a source inside `audio` and returns a handle to it. The handle does not own the source:
// several tests drop it right after Play() and the sound goes on. A null clip is fine for a source
// that only plays one-shots.
AudioSource SourceOn(AudioSystem& audio, Engine::MixerGroupId group, std::shared_ptr<const Engine::AudioClip> clip,
                     float volume = 1.0f, bool loop = false) {
  AudioSource s = audio.CreateSource();
  s.SetOutputGroup(group);
  s.SetClip(std::move(clip));
  s.SetVolume(volume);
  s.SetLoop(loop);
  return s;
}

// Runs one frame of silence, then a 2000-sample clip. Sound must fill samples 735 to 2734 exactly
// and all others must be zero, so a late start, a lost tail or a wrong gain each shows up at a
// definite index.
TEST(AudioSystemTest, PlayedClipReachesTheFileAtTheProductOfItsVolumes) {
  struct Case {
    const char* what;
    float clip, source, oneShot;  // oneShot < 0: Play, else PlayOneShot with that scale
    Engine::MixerGroupId group;
    // The last case sets the master to its minimum while expecting 0.4 * 0.5 * 0.7 = 0.14 in the
    // file. It can only pass if a source without a group skips the master as well.
    float groupDb, masterDb;
  };
  const Case cases[] = {
      {"music clip", 0.5f, 0.8f, -1.0f, MUSIC, -6.0f, -3.0f},
      {"effect one-shot", 0.5f, 1.0f, 0.5f, SFX, 0.0f, -6.0f},
      {"master clip", 0.25f, 0.6f, -1.0f, MASTER, -10.0f, -10.0f},
      {"past the mixer", 0.4f, 0.5f, 0.7f, Engine::NO_MIXER_GROUP, 0.0f, Engine::MIXER_MIN_DB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav");
    auto& mixer = rec.Audio().Mixer();
    mixer.SetVolumeDb(MASTER, c.masterDb);
    // MASTER already got its level on the line above, and NO_MIXER_GROUP is not a group whose
    // volume could be set.
    if (c.group != Engine::NO_MIXER_GROUP && c.group != MASTER) mixer.SetVolumeDb(c.group, c.groupDb);
    const auto clip = ConstantClip(c.clip, 2000);
    // For a one-shot the source's own clip stays null, which shows that PlayOneShot depends only
    // on the clip it is handed.
    AudioSource s = SourceOn(rec.Audio(), c.group, c.oneShot < 0 ? clip : nullptr, c.source);
    rec.Frames(1);
    if (c.oneShot < 0) {
      s.Play();
    } else {
      s.PlayOneShot(clip, c.oneShot);
    }
    EXPECT_TRUE(s.IsPlaying());
    // Four frames are 2940 samples, more than the clip's 2000, so the voice must have ended by
    // itself within this call.
    rec.Frames(4);
    EXPECT_FALSE(s.IsPlaying());
    // The gain is asked of the mixer, so this test covers whether the rendered sound uses that
    // gain, not how decibels are turned into it.
    const float groupGain = c.group == Engine::NO_MIXER_GROUP ? 1.0f : mixer.EffectiveGain(c.group);
    const float expected = c.clip * c.source * (c.oneShot < 0 ? 1.0f : c.oneShot) * groupGain;
    const auto out = rec.Left();
    ASSERT_EQ(out.size(), static_cast<size_t>(5 * FRAME));
    for (int64_t i = 0; i < static_cast<int64_t>(out.size()); ++i) {
      const bool sounding = i >= FRAME && i < FRAME + 2000;
      ASSERT_NEAR(out[static_cast<size_t>(i)], sounding ? expected : 0.0f, 1e-6f) << i;
    }
  }
}

// The levels 0.25, 0.5 and their sum 0.75 are exact in binary, and a group is either fully open or
// fully shut here, so the samples can be compared without a tolerance.
TEST(AudioSystemTest, SnapshotsLetThroughOnlyTheirGroups) {
  struct Case { const char* snapshot; float expected; };
  // Music plays 0.25 and effects 0.5, so each mix of the two has its own level.
  for (const Case& c : {Case{"All", 0.75f}, Case{"None", 0.0f}, Case{"Music", 0.25f}, Case{"SFX", 0.5f}}) {
    SCOPED_TRACE(c.snapshot);
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav");
    AudioSystem& audio = rec.Audio();
    // The switch happens before the first block is rendered, so there is no earlier gain to ramp
    // from and even sample 0 must have the final level.
    audio.Mixer().TransitionTo(audio.Mixer().FindSnapshot(c.snapshot), 0.0f);
    // Both clips are shorter than the 2205 recorded samples and wrap at different places (500 and
    // 300), so a gap at either loop point would break the constant level.
    SourceOn(audio, MUSIC, ConstantClip(0.25f, 500), 1.0f, true).Play();
    SourceOn(audio, SFX, ConstantClip(0.5f, 300), 1.0f, true).Play();
    rec.Frames(3);
    for (float v : rec.Left()) ASSERT_EQ(v, c.expected);
  }
}

TEST(AudioSystemTest, MutedSnapshotSilencesWhatIsAlreadyPlaying) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  AudioSystem& audio = rec.Audio();
  SourceOn(audio, MUSIC, ConstantClip(0.25f, 500), 1.0f, true).Play();
  SourceOn(audio, SFX, ConstantClip(0.5f, 300), 1.0f, true).Play();
  rec.Frames(2);
  audio.Mixer().TransitionTo(audio.Mixer().FindSnapshot("None"), 0.0f);
  rec.Frames(3);
  const auto out = rec.Left();
  // Index 1469 is the last sample rendered before the switch, where both groups still sound in
  // full: 0.25 + 0.5.
  EXPECT_EQ(out[2 * FRAME - 1], 0.75f);
  // The first frame after the switch ramps down, so the cut does not click; it ends silent.
  EXPECT_GT(out[2 * FRAME], 0.7f);
  EXPECT_EQ(out[3 * FRAME - 1], 0.0f);
  for (size_t i = 3 * FRAME; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(AudioSystemTest, SnapshotTransitionFadesTheGroupOverTime) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  AudioSystem& audio = rec.Audio();
  SourceOn(audio, MUSIC, ConstantClip(0.5f, 1000), 1.0f, true).Play();
  SourceOn(audio, SFX, ConstantClip(0.25f, 1000), 1.0f, true).Play();
  rec.Frames(1);
  // Transition time runs on the output clock: one second is 60 frames, starting at sample 735
  // because one frame has already been rendered.
  audio.Mixer().TransitionTo(audio.Mixer().FindSnapshot("SFX"), 1.0f);
  rec.Frames(70);
  const auto out = rec.Left();
  // The last sample of game frame k carries the music group at -80 dB * k / 60 (plus the effects).
  for (int k : {1, 15, 30, 45}) {
    // The fade is linear in decibels. For k = 30 the group stands at -40 dB, a factor of 0.01, so
    // the music adds 0.005 and sample 31 * 735 - 1 = 22784 should read 0.255.
    const float music = 0.5f * Engine::DecibelsToLinear(-80.0f * static_cast<float>(k) / 60.0f);
    // The tolerance shrinks with the music's own level, because a fixed one wide enough for k = 1
    // would hide errors late in the fade. The 1e-6 covers rounding in the sum with the effects.
    EXPECT_NEAR(out[static_cast<size_t>((k + 1) * FRAME - 1)], 0.25f + music, 1e-4f * music + 1e-6f) << k;
  }
  for (size_t i = FRAME; i + 1 < 45 * FRAME; ++i) ASSERT_LE(out[i + 1], out[i]) << "not a fade at " << i;
  // At the end of the fade the music must be gone altogether. Merely holding it at -80 dB would
  // leave 0.5 * 0.0001 = 0.00005 on top of 0.25 and fail the exact comparison.
  for (size_t i = 62 * FRAME; i < out.size(); ++i) ASSERT_EQ(out[i], 0.25f) << i;
}

TEST(AudioSystemTest, DelayedStartIsExactToTheSample) {
  // The delays lie on both sides of a block border (734 and 735), inside a later block (1000) and
  // many blocks away (50000), so a start rounded to whole blocks is caught.
  for (uint64_t delay : {0ull, 1ull, 734ull, 735ull, 1000ull, 50000ull}) {
    SCOPED_TRACE(delay);
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav");
    AudioSource s = SourceOn(rec.Audio(), SFX, ConstantClip(0.5f, 100));
    rec.Frames(1);
    s.Play(delay);
    EXPECT_TRUE(s.IsPlaying()) << "waiting for its delay counts as playing";
    // The division rounds down, and the 2 added makes the recording run at least one whole frame
    // past the end of the clip. For a delay of 50000: 50100 / 735 = 68, so 70 frames or 51450
    // samples follow the first one.
    const int frames = static_cast<int>((delay + 100) / FRAME) + 2;
    rec.Frames(frames);
    const auto out = rec.Left();
    for (size_t i = 0; i < out.size(); ++i) {
      const bool sounding = i >= FRAME + delay && i < FRAME + delay + 100;
      // The exact comparison also demands a hard start and end: any fade at the clip's edges would
      // fail here.
      ASSERT_EQ(out[i], sounding ? 0.5f : 0.0f) << i;
    }
  }
}

TEST(AudioSystemTest, PauseHoldsThePositionAndResumeContinuesFromIt) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  // No two positions of the ramp share a value, so the comparisons below prove which clip sample
  // was played, not just that something was.
  const auto ramp = RampClip(20000);
  AudioSource s = SourceOn(rec.Audio(), MUSIC, ramp);
  s.Play();
  rec.Frames(2);
  s.Pause();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(s.IsPaused());
  EXPECT_EQ(s.TimeSamples(), 2 * FRAME);
  // The system keeps rendering while the source is paused, so these three frames reach the file as
  // silence. Contrast the suspended system in the next test, which writes nothing.
  rec.Frames(3);
  EXPECT_EQ(s.TimeSamples(), 2 * FRAME);
  s.UnPause();
  EXPECT_TRUE(s.IsPlaying());
  rec.Frames(1);
  const auto out = rec.Left();
  for (int64_t i = 0; i < 2 * FRAME; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], ramp->Sample(i, 0)) << i;
  for (int64_t i = 2 * FRAME; i < 5 * FRAME; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
  // The file holds two frames of ramp, three of silence and one more of ramp. Output sample 3675
  // must therefore carry clip sample 1470, with none skipped or repeated.
  for (int64_t j = 0; j < FRAME; ++j) ASSERT_EQ(out[static_cast<size_t>(5 * FRAME + j)], ramp->Sample(2 * FRAME + j, 0)) << j;
}

TEST(AudioSystemTest, SuspendedSystemRendersNothingAndPlaysOnFromWhereItStood) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  const auto ramp = RampClip(20000);
  AudioSource s = SourceOn(rec.Audio(), MUSIC, ramp);
  s.Play();
  rec.Frames(2);
  // Suspending stops the whole system's clock and leaves the state of its sources alone, so
  // IsPlaying stays true and no UnPause is needed afterwards.
  rec.Audio().SetSuspended(true);
  rec.Frames(4);
  EXPECT_EQ(s.TimeSamples(), 2 * FRAME) << "the voice moved on while suspended";
  EXPECT_TRUE(s.IsPlaying()) << "suspending is not the source's own pause";
  rec.Audio().SetSuspended(false);
  rec.Frames(1);
  const auto out = rec.Left();
  // Nothing was written for the suspended frames: the file goes on where the sound stopped.
  ASSERT_EQ(out.size(), static_cast<size_t>(3 * FRAME));
  for (int64_t i = 0; i < 3 * FRAME; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], ramp->Sample(i, 0)) << i;
}

TEST(AudioSystemTest, PauseDuringTheDelayHoldsTheDelay) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  AudioSource s = SourceOn(rec.Audio(), SFX, ConstantClip(0.5f, 10));
  s.Play(1000);
  rec.Frames(1);
  s.Pause();
  rec.Frames(2);
  s.UnPause();
  rec.Frames(1);
  const auto out = rec.Left();
  // One frame uses up 735 of the 1000 samples of delay and two paused frames use none, so 265
  // remain when the third frame ends: 2205 + 265 = 2470.
  const size_t start = 3 * FRAME + (1000 - FRAME);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i >= start && i < start + 10 ? 0.5f : 0.0f) << i;
}

TEST(AudioSystemTest, LoopingRepeatsSeamlesslyAndEndsThePassWhenSwitchedOff) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  const auto ramp = RampClip(1000);
  AudioSource s = SourceOn(rec.Audio(), MUSIC, ramp, 1.0f, true);
  s.Play();
  rec.Frames(8);
  EXPECT_TRUE(s.IsPlaying());
  // Turning the loop off does not cut the sound. The pass under way is at sample 880 of 1000, so
  // 120 samples are still due, well within the one frame rendered next.
  s.SetLoop(false);
  rec.Frames(1);
  EXPECT_FALSE(s.IsPlaying());
  const auto out = rec.Left();
  const int64_t looped = 8 * FRAME;  // 5880: the pass that runs on starts at 880
  // The modulo allows neither a gap nor a doubled sample at the wrap: output 999 is clip sample
  // 999 and output 1000 is clip sample 0.
  for (int64_t i = 0; i < looped; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], ramp->Sample(i % 1000, 0)) << i;
  for (int64_t j = 0; j < 120; ++j) ASSERT_EQ(out[static_cast<size_t>(looped + j)], ramp->Sample(880 + j, 0)) << j;
  for (size_t i = looped + 120; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(AudioSystemTest, OneShotsOverlapFollowTheSourceAndStopWithIt) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  // At 3000 samples the clip outlasts the four recorded frames (2940), so the silence in the
  // fourth can only come from Stop().
  const auto clip = ConstantClip(0.25f, 3000);
  AudioSource s = SourceOn(rec.Audio(), SFX, nullptr, 0.8f);
  s.PlayOneShot(clip);
  rec.Frames(1);
  s.PlayOneShot(clip, 2.0f);
  rec.Frames(1);
  s.SetVolume(0.4f);
  rec.Frames(1);
  EXPECT_TRUE(s.IsPlaying());
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  rec.Frames(1);
  const auto out = rec.Left();
  EXPECT_NEAR(out[FRAME - 1], 0.25f * 0.8f, 1e-6f);
  // The two one-shots add up on the one source: scales 1 and 2 make 3, giving 0.2 * 3 = 0.6. With
  // the volume halved the same pair gives 0.3.
  EXPECT_NEAR(out[2 * FRAME - 1], 0.25f * 0.8f * 3.0f, 1e-6f);
  // A volume change reaches running one-shots, ramped over the next block.
  EXPECT_NEAR(out[3 * FRAME - 1], 0.25f * 0.4f * 3.0f, 1e-6f);
  for (size_t i = 3 * FRAME; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(AudioSystemTest, StopClipEndsTheClipAndLeavesTheOneShotsPlaying) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  AudioSource s = SourceOn(rec.Audio(), SFX, ConstantClip(0.5f, 3000));
  s.Play();
  s.PlayOneShot(ConstantClip(0.125f, 3000));
  rec.Frames(1);
  // Only the voice started by Play() ends, and its position goes back to 0. One-shots are separate
  // voices of the same source, which is why IsPlaying stays true.
  s.StopClip();
  EXPECT_TRUE(s.IsPlaying()) << "the one-shot still sounds";
  EXPECT_EQ(s.TimeSamples(), 0);
  rec.Frames(1);
  const auto out = rec.Left();
  EXPECT_NEAR(out[FRAME - 1], 0.625f, 1e-6f);
  EXPECT_NEAR(out[2 * FRAME - 1], 0.125f, 1e-6f);
}

TEST(AudioSystemTest, PitchChangesTheSpeedWithInterpolatedSamples) {
  const auto ramp = RampClip(1000);
  {
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav");
    AudioSource s = SourceOn(rec.Audio(), MUSIC, ramp);
    s.SetPitch(0.5f);
    s.Play();
    // At half speed the 1000 clip samples last 2000 output samples, which fit into three frames
    // (2205) and not into two.
    rec.Frames(3);
    EXPECT_FALSE(s.IsPlaying());
    const auto out = rec.Left();
    // Even outputs land on a clip sample and odd ones halfway between two neighbours. The loop
    // stops at 998 because the last clip sample has no successor to blend with.
    for (int64_t k = 0; k < 999; ++k) {
      ASSERT_EQ(out[static_cast<size_t>(2 * k)], ramp->Sample(k, 0)) << k;
      ASSERT_NEAR(out[static_cast<size_t>(2 * k + 1)], 0.5f * (ramp->Sample(k, 0) + ramp->Sample(k + 1, 0)), 1e-7f) << k;
    }
    for (size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  }
  {
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav");
    AudioSource s = SourceOn(rec.Audio(), MUSIC, ramp);
    s.SetPitch(2.0f);
    s.Play();
    rec.Frames(1);
    // At double speed every second sample is read and the clip is used up after 500 outputs,
    // inside the first frame.
    EXPECT_FALSE(s.IsPlaying());
    const auto out = rec.Left();
    for (int64_t k = 0; k < 500; ++k) ASSERT_EQ(out[static_cast<size_t>(k)], ramp->Sample(2 * k, 0)) << k;
    for (size_t i = 500; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  }
}

TEST(AudioSystemTest, ClipAtPointIsAttenuatedByDistanceBypassesTheMixerAndCleansUp) {
  struct Case { Engine::Vector3 at; float gain; };
  // The gain is 1 / distance, held within limits at both ends: 10 away gives 0.1 and (3, 4, 0) is
  // 5 away, giving 0.2, but 0.5 away stays at 1 and 1000 away stays at 1/500.
  for (const Case& c : {Case{{0, 0, 10}, 0.1f}, Case{{0, 0.5f, 0}, 1.0f}, Case{{3, 4, 0}, 0.2f}, Case{{1000, 0, 0}, 1.0f / 500}}) {
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav");
    AudioSystem& audio = rec.Audio();
    // With every group muted, any sound in the file shows that the temporary source does not pass
    // through the mixer.
    audio.Mixer().TransitionTo(audio.Mixer().FindSnapshot("None"), 0.0f);
    audio.SetListenerPosition({0, 0, 0});
    AudioSource s = audio.PlayClipAtPoint(ConstantClip(0.5f, 500), c.at);
    EXPECT_TRUE(s);
    EXPECT_EQ(audio.SourceCount(), 1);
    rec.Frames(1);
    // The clip's 500 samples end inside this one frame, and the same Update must also destroy the
    // source, so the caller's handle goes dead without any call on it.
    EXPECT_FALSE(s) << "the temporary source outlived its clip";
    EXPECT_EQ(audio.SourceCount(), 0);
    const auto out = rec.Left();
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], i < 500 ? 0.5f * c.gain : 0.0f, 1e-6f) << i;
  }
  AudioSystem audio;
  // With no clip there is nothing to play, so no source is made and the returned handle is a dead
  // one. This must also work on a system that has no output open.
  EXPECT_FALSE(audio.PlayClipAtPoint(nullptr, {}));
}

TEST(AudioSystemTest, DestroyedSourceHandlesStayDeadWhenTheSlotIsReused) {
  AudioSystem audio;
  AudioSource a = audio.CreateSource();
  a.SetClip(ConstantClip(0.5f, 100));
  a.Destroy();
  EXPECT_FALSE(a);
  AudioSource b = audio.CreateSource();
  EXPECT_TRUE(b);
  // The reused slot has the same index, so a handle's liveness has to rest on more than the index.
  // Without this check the test could pass merely because the new source got another slot.
  EXPECT_EQ(a.Id().index, b.Id().index);
  EXPECT_FALSE(a) << "the old handle came back to life in the reused slot";
  // Calls on a dead handle must do nothing. The checks on `b` show that neither the volume nor the
  // play request leaked into the slot's new owner.
  a.SetVolume(0.1f);
  a.Play();
  EXPECT_EQ(b.Volume(), 1.0f);
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(b.Clip(), nullptr);
  EXPECT_FALSE(AudioSource());
  EXPECT_THROW(b.SetOutputGroup(3), std::out_of_range);
}

TEST(AudioSystemTest, ReplacingTheClipStopsItAndPlayWithoutAClipDoesNothing) {
  AudioSystem audio;
  AudioSource s = audio.CreateSource();
  s.Play();
  EXPECT_FALSE(s.IsPlaying());
  s.SetClip(ConstantClip(0.5f, 10000));
  s.Play();
  s.PlayOneShot(ConstantClip(0.5f, 10000));
  // No frame is rendered in this test: voices have to appear and disappear in the calls
  // themselves, not at the next Update.
  EXPECT_EQ(audio.VoiceCount(), 2);
  s.SetClip(ConstantClip(0.25f, 10000));
  EXPECT_EQ(audio.VoiceCount(), 1) << "the one-shot plays on";
}

TEST(AudioSystemTest, HeadlessClockRendersExactlyFramesTimesRateOverFps) {
  struct Case { int fps; int frames; };
  for (const Case& c : {Case{60, 1}, Case{60, 7}, Case{144, 10}, Case{30, 100}, Case{50, 3}, Case{144, 1000}}) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.frames) + " frames");
    AudioTest::ScratchDir dir;
    Recorder rec(dir / "out.wav", c.fps);
    for (int i = 0; i < c.frames; ++i) rec.Audio().Update(0.123);  // dt does not matter on a fixed clock
    // The total is rounded down once, not frame by frame. At 144 fps a frame is 306.25 samples, so
    // 1000 frames make 306250, whereas cutting each frame to 306 would lose 250 samples. Ten
    // frames give 3062.
    EXPECT_EQ(rec.Audio().FramesRendered(), static_cast<int64_t>(c.frames) * 44100 / c.fps);
    EXPECT_EQ(rec.Left().size(), static_cast<size_t>(static_cast<int64_t>(c.frames) * 44100 / c.fps));
  }
  // Without a fixed rate the clock follows the given frame times.
  Engine::GameClockPacer pacer;
  int64_t total = 0;
  // Each step of 0.01 s is worth 441 samples, and a hundred of them must come to one full second
  // with nothing lost to rounding.
  for (int i = 0; i < 100; ++i) total += pacer.Advance(0.01);
  EXPECT_EQ(total, 44100);
}

TEST(AudioSystemTest, SameScriptGivesTheSameFile) {
  auto run = [](const std::filesystem::path& path) {
    Recorder rec(path);
    AudioSystem& audio = rec.Audio();
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    // The rate of 32000 differs from the mixer's, which brings rate conversion into the comparison
    // along with the looping, delay, one-shots, fade and pitch change below.
    const auto music = Engine::AudioClip::FromSamples("tone", 1, 32000, tone);
    AudioSource m = SourceOn(audio, MUSIC, music, 0.7f, true);
    m.Play(123);
    AudioSource fx = SourceOn(audio, SFX, nullptr);
    for (int f = 0; f < 120; ++f) {
      if (f % 17 == 0) fx.PlayOneShot(RampClip(900), 0.5f + 0.01f * static_cast<float>(f));
      if (f == 40) audio.Mixer().TransitionTo(audio.Mixer().FindSnapshot("SFX"), 0.5f);
      if (f == 80) fx.SetPitch(1.37f);
      rec.Frames(1);
    }
    // Called only to close the file before its raw bytes are read; the returned samples are not
    // needed.
    rec.Left();
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  AudioTest::ScratchDir dir;
  const auto a = run(dir / "a.wav");
  const auto b = run(dir / "b.wav");
  // Eight bytes a frame are two channels of four bytes each. The size check keeps two empty or
  // cut-short files from passing as equal.
  EXPECT_GT(a.size(), 120u * FRAME * 8);
  EXPECT_TRUE(a == b);
}

TEST(AudioSystemTest, LoudMixesAreLimitedBelowFullScaleAndRecover) {
  AudioTest::ScratchDir dir;
  Recorder rec(dir / "out.wav");
  AudioSource s = SourceOn(rec.Audio(), SFX, nullptr);
  // Four voices of 0.5 sum to 2.0 from the very first sample, so the limiter gets no quiet lead-in
  // and must already be down at out[0].
  for (int i = 0; i < 4; ++i) s.PlayOneShot(ConstantClip(0.5f, 100));
  // Two more start when those have ended, then a quiet one plays on alone.
  for (int i = 0; i < 2; ++i) SourceOn(rec.Audio(), SFX, ConstantClip(-0.9f, 200)).Play(100);
  SourceOn(rec.Audio(), SFX, ConstantClip(0.25f, 20000)).Play(300);
  rec.Frames(30);
  const auto out = rec.Left();
  for (float v : out) ASSERT_LE(std::abs(v), Engine::AUDIO_LIMIT_CEILING);
  EXPECT_NEAR(out[0], Engine::AUDIO_LIMIT_CEILING, 1e-6f) << "a peak of 2 is brought down to the ceiling";
  EXPECT_LT(out[150], -0.75f) << "the next loud part stays ducked";
  // The quiet clip alone is 0.25, so a value under 0.2 means a gain below 0.8. By sample 15000, a
  // third of a second after the loud part, that gain has to be back near 1.
  EXPECT_LT(out[400], 0.2f) << "just after the loud part the gain is still down";
  EXPECT_NEAR(out[15000], 0.25f, 0.005f) << "a few tenths of a second later it has come back";
}

}  // namespace
