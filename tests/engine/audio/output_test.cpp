// Choosing the output device, and playing on when there is none or it stops.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>

#include "engine/audio/audio_system.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using Engine::AudioOutputKind;
using Engine::AudioOutputSettings;
using Engine::AudioSystem;

constexpr const char* SILENCE_LINE = "playing on in silence";

// Sets SDL's audio driver for the life of the object.
class AudioDriver {
 public:
  // The last argument makes setenv replace a value that is already set, so the test's driver wins
  // over one from the environment.
  explicit AudioDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { ::unsetenv("SDL_AUDIODRIVER"); }
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;
};

// Takes a few blocks, then reports that it stopped.
class FailingDevice final : public Engine::AudioOutputDevice {
 public:
  explicit FailingDevice(int okBlocks) : m_okBlocks(okBlocks) {}
  std::string_view Name() const override { return "flaky"; }
  // Asks for one 60 Hz frame at 44100 Hz, 44100 / 60 = 735, whatever time is passed in.
  int64_t FramesWanted(double) override { return 735; }
  // Counts down as it is called: with m_okBlocks at 2 the first two calls return true and the
  // third false. The count goes on below zero, so later calls fail too.
  bool Submit(std::span<const float>) override { return m_okBlocks-- > 0; }

 private:
  int m_okBlocks;
};

TEST(AudioOutputTest, HeadlessRunsPickTheFileOrTheNullDevice) {
  AudioTest::ScratchDir dir;
  struct Case { const char* what; AudioOutputSettings settings; const char* device; };
  AudioOutputSettings headlessFile;
  headlessFile.headless = true;
  headlessFile.filePath = dir / "run.wav";
  AudioOutputSettings headless;
  headless.headless = true;
  AudioOutputSettings forcedNull;
  // The path is set as well, to show that asking for the null device wins and leaves the file
  // uncreated.
  forcedNull.kind = AudioOutputKind::NULL_DEVICE;
  forcedNull.filePath = dir / "unused.wav";
  for (const Case& c : {Case{"headless with a file", headlessFile, "file"}, Case{"headless", headless, "null"},
                        Case{"null asked for", forcedNull, "null"}}) {
    AudioTest::LogCapture log(Engine::LogLevel::Warning);
    AudioSystem audio;
    audio.OpenOutput(c.settings);
    EXPECT_EQ(audio.Output().Name(), c.device) << c.what;
    // Silence chosen on purpose is no fault, so it must not log a warning.
    EXPECT_EQ(log.Text(), "") << c.what;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "run.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir / "unused.wav"));
}

TEST(AudioOutputTest, FileThatCannotBeCreatedIsAnErrorNamingIt) {
  AudioTest::ScratchDir dir;
  AudioOutputSettings settings;
  settings.kind = AudioOutputKind::WAV_FILE;
  // The parent folder is missing, so the file cannot be created. That must raise WavError, with no
  // quiet fallback to the null device.
  settings.filePath = dir / "no-such-folder" / "run.wav";
  AudioSystem audio;
  try {
    audio.OpenOutput(settings);
    ADD_FAILURE() << "opened";
  } catch (const Engine::WavError& e) {
    EXPECT_NE(std::string(e.what()).find(settings.filePath.string()), std::string::npos) << e.what();
  }
}

TEST(AudioOutputTest, NoAudioDevicePlaysOnInSilenceAndSaysSoOnce) {
  AudioDriver driver("no-such-driver");
  AudioTest::LogCapture log(Engine::LogLevel::Warning);
  AudioSystem audio;
  AudioOutputSettings playing;  // a windowed run: the real device
  playing.fixedFrameRate = 60;
  audio.OpenOutput(playing);
  EXPECT_EQ(audio.Output().Name(), "null");
  // Opening again fails the same way, but the count of 1 below shows that the notice is not
  // repeated.
  audio.OpenOutput(playing);
  EXPECT_EQ(log.Count(SILENCE_LINE), 1) << log.Text();

  Engine::AudioSource s = audio.CreateSource();
  // Each update renders 735 frames, so after two the clip has played 1470 of its 2000 and is still
  // going. The third would reach 2205, past the end, and stops it.
  s.SetClip(AudioTest::ConstantClip(0.5f, 2000));
  s.Play();
  for (int i = 0; i < 2; ++i) audio.Update(1.0 / 60.0);
  EXPECT_EQ(audio.FramesRendered(), 2 * 735) << "time stood still without a device";
  EXPECT_TRUE(s.IsPlaying());
  audio.Update(1.0 / 60.0);
  EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioOutputTest, DeviceThatStopsIsReplacedBySilenceOnTheGameClock) {
  AudioTest::LogCapture log(Engine::LogLevel::Warning);
  AudioSystem audio;
  AudioOutputSettings headless;
  headless.headless = true;
  headless.fixedFrameRate = 60;
  audio.OpenOutput(headless);
  // Two blocks are accepted, so the third of the five updates meets the failure and the rest run
  // on the null device.
  audio.SetOutput(std::make_unique<FailingDevice>(2));
  for (int i = 0; i < 5; ++i) audio.Update(1.0 / 60.0);
  EXPECT_EQ(audio.Output().Name(), "null");
  EXPECT_EQ(log.Count(SILENCE_LINE), 1) << log.Text();
  EXPECT_NE(log.Text().find("'flaky' stopped"), std::string::npos) << log.Text();
  // The refused block counts too: five updates give 3675 frames, with none lost or rendered twice
  // in the switch.
  EXPECT_EQ(audio.FramesRendered(), 5 * 735);
  // This device fails on its first block, yet the same AudioSystem has already given its notice
  // and stays quiet.
  audio.SetOutput(std::make_unique<FailingDevice>(0));
  audio.Update(1.0 / 60.0);
  EXPECT_EQ(log.Count(SILENCE_LINE), 1) << "said twice";
}

TEST(AudioOutputTest, RealDeviceIsFedThroughSdlAudio) {
  // SDL's dummy driver stands in for a sound card: it takes samples at the real rate.
  AudioDriver driver("dummy");
  AudioTest::LogCapture log(Engine::LogLevel::Warning);
  AudioSystem audio;
  audio.OpenOutput(AudioOutputSettings{});
  ASSERT_EQ(audio.Output().Name(), "sdl:dummy") << log.Text();
  Engine::AudioSource s = audio.CreateSource();
  s.SetClip(AudioTest::ConstantClip(0.5f, 44100));
  s.Play();
  audio.Update(1.0 / 60.0);
  // The queue is filled ahead of the device, whatever the frame time.
  const int64_t first = audio.FramesRendered();
  // One frame time is only 735 frames, so reaching 2048 shows that the queue, not the clock, sets
  // the amount.
  EXPECT_GE(first, 2048);
  audio.Update(1.0 / 60.0);
  EXPECT_LE(audio.FramesRendered() - first, first) << "rendered past the queue";
  EXPECT_EQ(log.Text(), "");
  // Without a window nobody reads SDL's quit events, so Ctrl+C must keep working.
  struct sigaction current {};
  // With a null new action sigaction changes nothing and only reads the present handler.
  ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
