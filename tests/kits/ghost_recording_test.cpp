// Sampling, event encoding and the settings the manager refuses.

#include <gtest/gtest.h>

#include "tests/kits/ghost_fixture.h"

namespace MillraceTest {
namespace {

using TQGameplay::GhostManager;

// Feeds poses, events and metadata to the ghost manager on a clock the tests move, then inspects
// the stored samples. StartRecording stores an opening sample at once, which is why sizes run one
// above the number of later samples. Step moves the clock, and Record stores a sample when one is
// due, taking along the events and metadata gathered since the last one. Without a started
// recording these calls have no effect.
TEST_F(GhostFixture, SamplesAtItsRateNotTheGames) {
  // 30 samples a second from a 60 Hz game for 2 s: one sample per due time.
  RecordFor(60.0, 2.0);
  // The opening sample is subtracted: 120 calls over 2 s leave 60 samples, give or take one for
  // rounding at the due times.
  EXPECT_NEAR(static_cast<int>(manager->recordedFrames().size()) - 1, 60, 1);
}

TEST_F(GhostFixture, SlowGameStoresAtMostOneSamplePerCall) {
  // 20 calls a second cannot make 30 samples a second: 3 s give about 60, not 90.
  RecordFor(20.0, 3.0);
  EXPECT_NEAR(static_cast<int>(manager->recordedFrames().size()) - 1, 60, 1);
}

TEST_F(GhostFixture, PausedRecordingStoresNothingButKeepsEvents) {
  manager->StartRecording({}, Engine::Quaternion::identity());
  manager->PauseRecording();
  manager->RecordEvent(4);
  for (int i = 0; i < 30; ++i) {
    Step();
    manager->Record({}, Engine::Quaternion::identity());
  }
  // Just the opening sample; the event waits for the first sample after the pause.
  EXPECT_EQ(manager->recordedFrames().size(), 1u);
  manager->ResumeRecording();
  Step();
  manager->Record({}, Engine::Quaternion::identity());
  ASSERT_EQ(manager->recordedFrames().size(), 2u);
  EXPECT_EQ(manager->recordedFrames()[1].events, 1 << 4);
}

TEST_F(GhostFixture, EventsWrapAtThirtyTwoAndCountOncePerSample) {
  struct Case {
    std::vector<int32_t> events;
    int32_t mask;
  };
  const Case cases[] = {
      {{33}, 1 << 1},
      {{1, 33}, 1 << 1},
      {{0, 5, 5}, (1 << 0) | (1 << 5)},
      {{31}, static_cast<int32_t>(0x80000000u)},
      {{-1, 2}, 1 << 2},  // a negative number is refused, the rest kept
  };
  for (const Case& c : cases) {
    // Starting again without finishing drops the samples of the previous case, so the size is 2
    // every time.
    manager->StartRecording({}, Engine::Quaternion::identity());
    for (int32_t e : c.events) manager->RecordEvent(e);
    Step(3);
    manager->Record({}, Engine::Quaternion::identity());
    ASSERT_EQ(manager->recordedFrames().size(), 2u);
    // Event e sets bit e % 32, so 33 lands on bit 1 and a repeated event changes nothing. Event 31
    // uses the sign bit, which makes the mask negative. In C++ -1 % 32 is still -1, which is no
    // valid shift.
    EXPECT_EQ(manager->recordedFrames()[1].events, c.mask) << c.events.front();
  }
  EXPECT_NE(log.find("event -1 refused"), std::string::npos);
}

TEST_F(GhostFixture, MetadataGoesToTheNextSampleInOrder) {
  manager->StartRecording({}, Engine::Quaternion::identity());
  manager->AddMetadata(1, 2.5f);
  manager->AddMetadata(2, int32_t{7});
  manager->AddMetadata(3, Engine::Vector3{1, 2, 3});
  Step(3);
  manager->Record({}, Engine::Quaternion::identity());
  Step(3);
  manager->Record({}, Engine::Quaternion::identity());
  const auto& frames = manager->recordedFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[0].metadata.has_value());
  ASSERT_TRUE(frames[1].metadata.has_value());
  EXPECT_EQ(*frames[1].metadata, (std::vector<TQGameplay::Metadata>{{1, 2.5f}, {2, int32_t{7}}, {3, Engine::Vector3{1, 2, 3}}}));
  // The second sample took the whole list, so none is left for the third.
  EXPECT_FALSE(frames[2].metadata.has_value());
}

TEST_F(GhostFixture, NothingIsRecordedOutsideARecording) {
  manager->RecordEvent(1);
  manager->AddMetadata(1, 1.0f);
  manager->Record({}, Engine::Quaternion::identity());
  EXPECT_TRUE(manager->recordedFrames().empty());
  EXPECT_FALSE(manager->FinishRecording("1"));
}

TEST_F(GhostFixture, FrameRateMustBeAboveZero) {
  // NaN fails every comparison, so a test for `<= 0` alone would let it through, and infinity
  // would make the time between samples zero.
  for (float bad : {0.0f, -30.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(manager->SetFrameRate(bad)) << bad;
    EXPECT_EQ(manager->frameRate(), 30.0f);
  }
  EXPECT_TRUE(manager->SetFrameRate(60.0f));
}

TEST_F(GhostFixture, NonFiniteSampleRepeatsThePreviousOne) {
  manager->StartRecording({1, 2, 3}, Engine::Quaternion::identity());
  Step(3);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  manager->Record({nan, 0, 0}, Engine::Quaternion{nan, 0, 0, 1});
  ASSERT_EQ(manager->recordedFrames().size(), 2u);
  // One bad component replaces the whole position, giving (1, 2, 3) and not (1, 0, 0). The sample
  // is still stored, so the later ones keep their place in time.
  EXPECT_EQ(manager->recordedFrames()[1].position, (Engine::Vector3{1, 2, 3}));
  EXPECT_EQ(manager->recordedFrames()[1].rotation, Engine::Quaternion::identity());
}

TEST_F(GhostFixture, FinishTakesTheTimeAndDropsWhatNoSampleTook) {
  UseFrameRate(10.0);
  manager->StartRecording({}, Engine::Quaternion::identity());
  Step(10);
  manager->RecordEvent(3);
  ASSERT_TRUE(manager->FinishRecording("7"));
  // Ten steps at 10 frames a second make 1 s, though Record was never called.
  EXPECT_NEAR(manager->finishingTime(), 1.0f, 1e-4f);
  EXPECT_FALSE(manager->isRecording());
  auto data = manager->LoadGhostData("Track_l7_g0");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->m_frames.size(), 1u);  // no closing sample
  // Event 3 was still waiting for a sample when the recording finished, and it is not added to the
  // opening one.
  EXPECT_EQ(data->m_frames[0].events, 0);
}

}  // namespace
}  // namespace MillraceTest
