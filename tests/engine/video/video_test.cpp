// Video decoding through FFmpeg (the capture clip), the limits on what a video name may open,
// and the player on the engine's clock.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"
#include "engine/base/asset_root.h"

namespace {

using Engine::VideoDecoder;
using Engine::VideoError;

// Taken once from the built-in root at program start, so a test that calls SetAssetRoot does not
// move it.
const std::filesystem::path CLIP = Engine::BuiltInAssetRoot() / "Videos" / "capture_clip.y4m";

// Thirty frames at 15 a second run from time 0 to 29/15 = 1.933 s. The loop reads until DecodeNext
// returns false, so the Rewind that follows is tested from the end of the stream, where it has to
// make decoding possible again.
TEST(VideoDecoder, DecodesEveryFrameOfTheClipAndRewinds) {
  VideoDecoder d(CLIP);
  EXPECT_EQ(d.width(), 96);
  EXPECT_EQ(d.height(), 54);
  EXPECT_DOUBLE_EQ(d.frameRate(), 15.0);
  EXPECT_EQ(d.formatName(), "yuv4mpegpipe");
  std::vector<Engine::Color32> pixels;
  double at = -1;
  int frames = 0;
  // Below zero, so that the first frame, at time 0, passes the strict comparison with the time
  // before it.
  double last = -1;
  while (d.DecodeNext(pixels, at)) {
    // An ASSERT, because the fixed indexes further down would read outside a shorter vector. Index
    // 27 * 96 + 48 = 2640 is column 48 of row 27, out of 5184 pixels.
    ASSERT_EQ(pixels.size(), 96u * 54u);
    EXPECT_GT(at, last);
    last = at;
    if (frames == 15) {
      // The bar stands at x = 48 in frame 15: brighter than the gradient beside it.
      EXPECT_GT(pixels[27 * 96 + 48].g, pixels[27 * 96 + 10].g + 80);
      EXPECT_EQ(pixels[27 * 96 + 48].a, 255);
    }
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_NEAR(last, 29.0 / 15.0, 1e-6);
  d.Rewind();
  ASSERT_TRUE(d.DecodeNext(pixels, at));
  EXPECT_NEAR(at, 0.0, 1e-9);
}

// ResolveInside has to judge where a name ends up, not just how it starts: "sub/../../secret.y4m"
// enters a real subfolder and then climbs two levels, which lands outside Videos. Names with a
// scheme are refused too, since FFmpeg would take them as protocols.
TEST(VideoDecoder, NamesMayNotLeaveTheFolderOrNameAProtocol) {
  MillraceTest::ScratchFolder dir("video");
  std::filesystem::create_directories(dir / "Videos" / "sub");
  // The file a.y4m does not exist. weakly_canonical accepts a missing tail, where canonical would
  // fail.
  EXPECT_EQ(VideoDecoder::ResolveInside(dir / "Videos", "sub/a.y4m"),
            std::filesystem::weakly_canonical(dir / "Videos" / "sub" / "a.y4m"));
  for (const char* bad : {"../secret.y4m", "sub/../../secret.y4m", "/etc/passwd", "http://example.com/a.mp4",
                          "file:/etc/passwd", "concat:a.y4m|b.y4m", ""}) {
    EXPECT_THROW(VideoDecoder::ResolveInside(dir / "Videos", bad), VideoError) << bad;
  }
}

TEST(VideoDecoder, ContainersOutsideTheListAreRefused) {
  MillraceTest::ScratchFolder dir("video");
  // A playlist that would make FFmpeg open another file, and a sound file.
  std::ofstream(dir / "list.ffconcat") << "ffconcat version 1.0\nfile '" << CLIP.string() << "'\n";
  {
    // The stream lives in its own block so that it is closed, and its bytes are on disk, before
    // the decoder opens the file.
    std::ofstream wav(dir / "tone.wav", std::ios::binary);
    const char header[] = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00"
                          "\x02\x00\x10\x00data\x00\x00\x00\x00";
    // Written with an explicit length because the header contains zero bytes, which would end it
    // early as a C string. The 1 taken off is the terminator that sizeof counts.
    wav.write(header, sizeof header - 1);
  }
  std::ofstream(dir / "notes.txt") << "not a video";
  for (const char* name : {"list.ffconcat", "tone.wav", "notes.txt", "missing.y4m"}) {
    EXPECT_THROW(VideoDecoder(dir / name), VideoError) << name;
  }
  // EXPECT_THROW discards the exception, so the missing file is opened a second time to read the
  // message. The loop above has already checked that it throws.
  try {
    VideoDecoder d(dir / "missing.y4m");
  } catch (const VideoError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.y4m"), std::string::npos) << e.what();
  }
}

class VideoPlayerTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Twice the clip's 15 frames a second, so one video frame lasts two engine frames.
    UseFrameRate(30.0);
  }
  // Hands back a player that has its name but has not started; the test sets further options and
  // calls Play itself.
  Engine::VideoPlayer* Player(const std::string& url) {
    auto* p = Engine::GameObject::Create("Video")->AddComponent<Engine::VideoPlayer>();
    p->url = url;
    return p;
  }
};

// frame() counts the frames shown so far. Play decodes the first at once, which gives 1; a second
// later 15 more make 16. The tolerance of one frame allows for where the engine's steps fall
// against the clip's.
TEST_F(VideoPlayerTest, PlaysPausesSlowsAndStopsOnTheEngineClock) {
  Engine::VideoPlayer* p = Player("capture_clip.y4m");
  p->Play();
  ASSERT_TRUE(p->isPrepared());
  EXPECT_EQ(p->frame(), 1);
  Simulate(1.0);
  EXPECT_NEAR(static_cast<double>(p->frame()), 16.0, 1.0);  // 15 a second, and the first
  p->Pause();
  const int64_t paused = p->frame();
  Simulate(0.5);
  EXPECT_EQ(p->frame(), paused);
  // Set during the pause, and still in force after Play resumes: 0.8 s x 15 x 0.5 = 6 frames.
  p->SetPlaybackSpeed(0.5f);
  p->Play();
  Simulate(0.8);
  EXPECT_NEAR(static_cast<double>(p->frame() - paused), 6.0, 1.0);  // half speed
  // A negative speed is held at zero; the clip is not played backwards.
  p->SetPlaybackSpeed(-2.0f);
  EXPECT_EQ(p->playbackSpeed(), 0.0f);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  // Stop goes back to the start, unlike Pause, which kept the frame number.
  EXPECT_EQ(p->frame(), 0);
  EXPECT_EQ(p->time(), 0.0);
}

// Three seconds outlast the two-second clip. The first player stops on frame 30. The looping one
// has shown about 46 frames, because frame() keeps counting across the loop, while time() starts
// over and so stays below 2.
TEST_F(VideoPlayerTest, EndsOrLoops) {
  Engine::VideoPlayer* once = Player("capture_clip.y4m");
  Engine::VideoPlayer* loop = Player("capture_clip.y4m");
  loop->isLooping = true;
  once->Play();
  loop->Play();
  Simulate(3.0);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->frame(), 30);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_GT(loop->frame(), 40);
  EXPECT_LT(loop->time(), 2.0);
}

// Play does not throw on a name that leads out of the video folder: it logs the reason and leaves
// the player neither prepared nor playing.
TEST_F(VideoPlayerTest, ABadNameIsLoggedAndNothingPlays) {
  std::string log;
  Engine::Log::SetCapture(&log);
  Engine::VideoPlayer* p = Player("../CMakeLists.txt");
  p->Play();
  // The capture points at a local string, so it is ended before that string goes out of scope.
  Engine::Log::SetCapture(nullptr);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->isPrepared());
  EXPECT_NE(log.find("leaves"), std::string::npos) << log;
}

// The files fail at different stages: resolving the path, checking the size, and decoding the
// first frame. In each case the log has to give the file, the cause and the consequence.
TEST_F(VideoPlayerTest, AVideoThatCannotPlaySaysWhy) {
  MillraceTest::ScratchFolder dir("video");
  const auto videos = dir / "Videos";
  std::filesystem::create_directories(videos);
  const std::string header = "YUV4MPEG2 W96 H54 F15:1 Ip A1:1 C420jpeg\n";
  // A 4:2:0 picture takes one and a half bytes a pixel: 5184 for brightness and 1296 for each of
  // the two colour planes, 7776 together.
  const std::string frame = "FRAME\n" + std::string(96 * 54 * 3 / 2, '\x80');
  struct Case {
    const char* file;
    std::string bytes;  // empty: a symlink to itself
    const char* mentions;
  };
  const Case cases[] = {
      {"header-only.y4m", header, "has no frame that can be decoded"},
      {"empty-frame.y4m", header + "FRAME\n", "has no frame that can be decoded"},
      {"short-frame.y4m", header + frame.substr(0, frame.size() / 2), "has no frame that can be decoded"},
      {"huge.y4m", "YUV4MPEG2 W16000 H16000 F15:1 Ip A1:1 C420jpeg\n" + frame, "16000x16000, over the 4096x4096"},
      {"loop.y4m", "", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The link's target is its own bare name, read relative to the folder it lies in, so following
    // it leads back to itself until the system gives up.
    if (c.bytes.empty()) std::filesystem::create_symlink(c.file, videos / c.file);
    else std::ofstream(videos / c.file, std::ios::binary) << c.bytes;
  }
  // From here the player looks for its names in the scratch folder's Videos instead of the
  // built-in one.
  Engine::SetAssetRoot(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string log;
    Engine::Log::SetCapture(&log);
    Engine::VideoPlayer* p = Player(c.file);
    p->Play();
    // Time passes after the failed Play to show that later frames do not start the player after
    // all.
    Simulate(0.5);
    Engine::Log::SetCapture(nullptr);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NE(log.find(c.file), std::string::npos) << log;
    EXPECT_NE(log.find(c.mentions), std::string::npos) << log;
    EXPECT_NE(log.find("nothing is played"), std::string::npos) << log;
  }
}

}  // namespace
