// The GLSL kernel and its native twin, on the same scenarios: each must behave, and the two
// must agree with each other.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/stream/stream_fixture.h"

using namespace Engine;
using namespace MillraceTest;
using Stream::BubbleSimulation;
using Stream::ComputeMode;

namespace {

// The translation of the record's matrix, which is stored column by column, so elements 12 to 14
// are the bubble's centre.
Vector3 PositionOf(const MeshProperties& r) { return {r.mat.m[12], r.mat.m[13], r.mat.m[14]}; }

class KernelTest : public GpuTest, public ::testing::WithParamInterface<ComputeMode> {
 protected:
  // A stream on the kernel under test, with the fixture's emitter at y = 1.5 pouring down. Tests
  // change its parameters and colliders before the first Step so that the whole run uses them.
  std::unique_ptr<BubbleSimulation> Make(int population = 2048) { return MakeStream(Gpu(), StreamSetup(GetParam(), population)); }
};

TEST_P(KernelTest, RunsOnTheKernelAsked) {
  EXPECT_EQ(Make(64)->usesNativeKernel(), GetParam() == ComputeMode::Native);
}

TEST_P(KernelTest, AStreamOntoABoxCountsOnItsSlotOnly) {
  // The first box spans x from -0.5 to 0.5 and y from 0.2 to 0.4, right below the emitter; the
  // second begins at x = 4.5, out of the stream's reach. Hits credited to the wrong slot would
  // show up there.
  auto sim = Make();
  // Slot 0 under the stream, slot 1 far off to the side.
  sim->SetColliders(std::vector<Stream::ColliderSlot>{BoxAt({0, 0.3f, 0}, {1, 0.2f, 1}), BoxAt({5, 0.3f, 0}, {1, 0.2f, 1})});
  int triggers = 0;
  for (int step = 0; step < 80; ++step) {
    sim->Step(FIXED_STEP);
    // Asked after each step, so triggers counts the steps in which a slot gained hits. As slot 1
    // should not appear, the total can be read as steps out of 80.
    for (int slot : sim->SlotsThatGrew(2)) {
      EXPECT_EQ(slot, 0);
      ++triggers;
    }
  }
  EXPECT_GT(sim->colliderCounts()[0], 100u);
  EXPECT_EQ(sim->colliderCounts()[1], 0u);
  EXPECT_GT(triggers, 40) << "the wheel under the stream is pushed most steps";
  // Nothing sinks into the box: live bubbles stay above its top or beside it.
  for (const MeshProperties& r : sim->ReadParticles()) {
    if (r.state != 1) continue;
    const Vector3 p = PositionOf(r);
    // The edge is taken at 0.45 and not at the box's 0.5, so bubbles rolling over the rim are not
    // judged. The height below is the box's centre, 0.1 under its top, which leaves room for a
    // shallow contact but not for a bubble passing through.
    const bool over = std::fabs(p.x) < 0.45f && std::fabs(p.z) < 0.45f;
    if (over) {
      EXPECT_GT(p.y, 0.3f) << p.x << "," << p.y << "," << p.z;
    }
  }
}

TEST_P(KernelTest, AStreamOntoASphereCountsOnIt) {
  auto sim = Make();
  sim->SetColliders(std::vector<Stream::ColliderSlot>{SphereAt({0, 0.2f, 0}, 0.3f)});
  RunSteps(*sim, 80);
  EXPECT_GT(sim->colliderCounts()[0], 100u);
  for (const MeshProperties& r : sim->ReadParticles()) {
    if (r.state != 1) continue;
    // Measured from the bubble's centre to the sphere's, so a live bubble whose centre is within
    // the radius of 0.3 fails, whatever side it came from.
    const float d = (PositionOf(r) - Vector3{0, 0.2f, 0}).magnitude();
    EXPECT_GT(d, 0.3f) << "bubbles are pushed out of the sphere";
  }
}

TEST_P(KernelTest, AStreamAimedAwayCountsNothing) {
  auto sim = MakeStream(Gpu(), StreamSetup(GetParam()), {0, 1.5f, 0}, Quaternion::identity());  // pouring upwards
  sim->SetColliders(std::vector<Stream::ColliderSlot>{BoxAt({3, 0.3f, 0}, {1, 0.2f, 1})});
  sim->parameters().maxBubbleDuration = 0.5f;  // up and back down before they reach the box's height
  RunSteps(*sim, 80);
  // Shows that bubbles did start; without it, a stream that emitted nothing would also leave the
  // counter at zero.
  EXPECT_GT(sim->seedIndex(), 0);
  EXPECT_EQ(sim->colliderCounts()[0], 0u);
  EXPECT_TRUE(sim->SlotsThatGrew(1).empty());
}

TEST_P(KernelTest, BubblesDieAfterTheirLifetime) {
  auto sim = Make(1024);
  // Five steps of 0.02 make up one lifetime, so the 30 steps below cover about six of them, enough
  // for bubbles to die, wait and start again.
  sim->parameters().maxBubbleDuration = 0.1f;
  RunSteps(*sim, 30);
  int waiting = 0;
  for (const MeshProperties& r : sim->ReadParticles()) {
    if (r.state == 1) {
      EXPECT_LT(r.timer, 0.1f) << "a live bubble is younger than its lifetime";
    } else {
      ++waiting;
      // Records of waiting bubbles stay in the buffer, and a scale of exactly 0 is what keeps them
      // invisible when the whole buffer is drawn.
      EXPECT_EQ(r.mat.m[0], 0.0f) << "a waiting bubble is drawn at scale 0";
    }
  }
  EXPECT_GT(waiting, 0);
  // The seed index grows with each start. Had each of the 1024 bubbles started at most once, it
  // could not exceed 1024, so a larger value proves restarts.
  EXPECT_GT(sim->seedIndex(), 1024) << "dead bubbles start again";
}

TEST_P(KernelTest, BubblesThatLeaveTheLiveBoxDieAndStartAgain) {
  auto sim = Make(1024);  // pouring down from y = 1.5 above the stream's position
  sim->parameters().maxBubbleDuration = 60.0f;  // only the box ends a life here
  // Half sizes of a box around the stream's position: live bubbles have to stay within 1 in x and
  // above -2 in y. The emitter at 1.5 is inside it, so a bubble is not ended at its start.
  sim->parameters().liveExtents = {1.0f, 2.0f, 1.0f};
  int started = 0;
  for (int step = 0; step < 60; ++step) {
    sim->Step(FIXED_STEP);
    // Records are read after every step and not just at the end, so a bubble that outlives its
    // exit by a single step is caught.
    for (const MeshProperties& r : sim->ReadParticles()) {
      if (r.state != 1) continue;
      const Vector3 p = PositionOf(r);
      EXPECT_LE(std::fabs(p.x), 1.0f);
      EXPECT_GE(p.y, -2.0f) << "no live bubble below the box";
    }
  }
  // Counts the bubbles alive at the end, which shows that the box has not emptied the stream.
  for (const MeshProperties& r : sim->ReadParticles()) started += r.state == 1 ? 1 : 0;
  EXPECT_GT(sim->seedIndex(), 1024) << "bubbles that left started again";
  EXPECT_GT(started, 0);

  // Without a box, the same stream keeps its bubbles far below.
  auto free = Make(1024);
  free->parameters().maxBubbleDuration = 60.0f;
  RunSteps(*free, 60);
  bool below = false;
  // The counterpart to the check above: with no box set, some bubble does get below -2 in the same
  // 60 steps, so the earlier result is due to the box and not to a stream too slow to reach it.
  for (const MeshProperties& r : free->ReadParticles()) below = below || (r.state == 1 && PositionOf(r).y < -2.0f);
  EXPECT_TRUE(below);
}

TEST_P(KernelTest, TheSeedIndexCountsEveryStart) {
  auto sim = Make(1024);
  // The fixture sets a fizziness of 150, which gives 0.15 here.
  const float rate = sim->parameters().fizziness * 0.001f;
  int expected = 0;
  // Predicts the first step from the delays read before it: a bubble starts once its clock,
  // advanced by one step, reaches its own delay, and equality counts as reached. The records have
  // to be read before Step, since the step may change them.
  for (const MeshProperties& r : sim->ReadParticles()) expected += FIXED_STEP * rate * Stream::SPAWN_RATE_PER_SECOND >= r.spawnDelay ? 1 : 0;
  sim->Step(FIXED_STEP);
  EXPECT_EQ(sim->seedIndex(), expected);
  int alive = 0;
  for (const MeshProperties& r : sim->ReadParticles()) alive += r.state == 1 ? 1 : 0;
  // After one step the bubbles alive must match the starts one for one, so a start is neither lost
  // nor counted twice.
  EXPECT_EQ(alive, expected);
  int32_t last = sim->seedIndex();
  for (int step = 0; step < 20; ++step) {
    sim->Step(FIXED_STEP);
    // Not every step needs a new start, so the index may stand still, but it must not go back. The
    // check after the loop asks that it grew overall.
    EXPECT_GE(sim->seedIndex(), last);
    last = sim->seedIndex();
  }
  EXPECT_GT(last, expected);
}

TEST_P(KernelTest, NewBubblesLeaveTheEmitterDiscAlongItsAxis) {
  auto sim = Make(1024);
  sim->Step(FIXED_STEP);
  int started = 0;
  for (const MeshProperties& r : sim->ReadParticles()) {
    if (r.state != 1) continue;
    ++started;
    const Vector3 p = PositionOf(r);
    // 0.15 is the radius that StreamSetup gives the emitting disc. The stream points straight
    // down, so a bubble's offset in x and z is its place on the disc, and the small margin absorbs
    // rounding.
    EXPECT_LE(std::hypot(p.x, p.z), 0.15f + 1e-4f) << "inside the emitting disc";
    EXPECT_NEAR(p.y, 1.5f, 0.05f) << "one step away from the emitter";
    // The fixture's maximum speed is 1, so this asks for most of it, directed downwards. The
    // sideways check below shows that the start adds no spread in x.
    EXPECT_LT(r.velocity.y, -0.8f) << "pouring down";
    EXPECT_NEAR(r.velocity.x, 0.0f, 1e-5f);
  }
  EXPECT_GT(started, 0);
}

TEST_P(KernelTest, AFastStreamStartsAtTheSpoutAtFullSize) {
  auto sim = Make(1024);
  const float speed = 20.0f;  // 0.4 units a step
  sim->parameters().maxBubbleSpeed = speed;
  // 1.1 * 20 * 0.02 = 0.44 units. A start placed a whole step too far on would exceed this bound,
  // while one placed behind the spout gives a negative distance.
  const float stepTravel = 1.1f * speed * FIXED_STEP;  // the fastest start
  sim->Step(FIXED_STEP);
  int started = 0;
  for (const MeshProperties& r : sim->ReadParticles()) {
    if (r.state != 1) continue;
    ++started;
    const float below = 1.5f - PositionOf(r).y;
    EXPECT_GE(below, -1e-4f) << "not behind the spout";
    EXPECT_LE(below, stepTravel + 1e-3f) << "within one step's travel of the spout, not a step further on";
  }
  EXPECT_GT(started, 0);
  // Past the distance a bubble of the reference speed grows over, every bubble has its size.
  RunSteps(*sim, 4);
  // A bubble reaches its full size over a distance, not a time. One step's travel is added to that
  // distance below, so bubbles that may still be growing are skipped.
  const float grownBy = Stream::GROWTH_REFERENCE_SPEED * 0.1f;
  int checked = 0;
  for (const MeshProperties& r : sim->ReadParticles()) {
    if (r.state != 1 || 1.5f - PositionOf(r).y < grownBy + stepTravel) continue;
    ++checked;
    const Stream::BubbleParameters& p = sim->parameters();
    // The full size lies between the two limits, placed by the record's random value: 0 gives the
    // smallest bubble, 1 the largest, 0.5 the middle.
    EXPECT_NEAR(r.mat.m[0], p.minBubbleSize + (p.maxBubbleSize - p.minBubbleSize) * r.randomValue, 1e-5f);
  }
  // Bubbles too near the spout are skipped above, so this makes sure that enough were left to
  // compare.
  EXPECT_GT(checked, 20);
}

// Runs each KernelTest once per kernel, and KernelName ends the test names in Gpu or Native so
// that a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(BothKernels, KernelTest, ::testing::Values(ComputeMode::Gpu, ComputeMode::Native), KernelName);

// Records agree when at least this share of them match: the kernels do the same arithmetic
// in the same order, but compilers may fuse multiply-adds, and a rounding difference at a
// contact can send one bubble elsewhere.
constexpr double AGREEING_SHARE = 0.99;
constexpr float POSITION_TOLERANCE = 1e-3f;
// Counters agree within this share of their value.
constexpr double COUNT_TOLERANCE = 0.01;

// Counts while Compare runs through the records, then shares from 0 to 1.
struct Comparison {
  double sameState = 0, closePosition = 0;
};

// Pairs records by index, so both streams need the same population, and it must not be 0 because
// the counts are divided by it. Waiting bubbles are compared too. With 4096 records and a share of
// 0.99, up to 40 may differ.
Comparison Compare(const std::vector<MeshProperties>& a, const std::vector<MeshProperties>& b) {
  Comparison c;
  for (size_t i = 0; i < a.size(); ++i) {
    c.sameState += a[i].state == b[i].state ? 1 : 0;
    c.closePosition += (PositionOf(a[i]) - PositionOf(b[i])).magnitude() <= POSITION_TOLERANCE ? 1 : 0;
  }
  c.sameState /= static_cast<double>(a.size());
  c.closePosition /= static_cast<double>(a.size());
  return c;
}

class TwinAgreementTest : public GpuTest {};

TEST_F(TwinAgreementTest, BothKernelsGiveTheSameStream) {
  const std::vector<Stream::ColliderSlot> board = {
      Stream::ColliderSlot::Box({0, 0.3f, 0}, Quaternion::AngleAxis(20, Vector3::forward()), Vector3::one(), Vector3::one(),
                                Vector3::zero(), {0.8f, 0.1f, 0.8f}, 0.05f),
      SphereAt({0.45f, -0.2f, 0}, 0.2f), BoxAt({0, -0.8f, 0}, {3, 0.1f, 3})};
  // One setup is changed between the three constructions, so each simulation must be made before
  // the next change. Apart from the kernel and its way of reading, the three get the same values.
  Stream::BubbleSetup setup = StreamSetup(ComputeMode::Gpu, 4096);
  setup.topOfLiquidRadius = 0.3f;
  auto gpu = MakeStream(Gpu(), setup);
  setup.compute = ComputeMode::Native;
  auto native = MakeStream(Gpu(), setup);
  // The portable form of the kernel: collider arrays and records from storage blocks.
  setup.compute = ComputeMode::Gpu;
  setup.collidersInStorageBlocks = true;
  setup.texelReads = false;
  auto portable = MakeStream(Gpu(), setup);
  for (auto* sim : {gpu.get(), native.get(), portable.get()}) {
    sim->SetColliders(board);
    sim->parameters().maxBubbleDuration = 1.0f;
  }
  // 120 steps are 2.4 seconds against a lifetime of 1, so the comparison covers restarted bubbles
  // as well as the first ones.
  for (int step = 0; step < 120; ++step) {
    for (auto* sim : {gpu.get(), native.get(), portable.get()}) sim->Step(FIXED_STEP);
  }
  // Starts are compared exactly, unlike the counters below, where a single bubble taking another
  // path may change the number of hits.
  EXPECT_EQ(gpu->seedIndex(), native->seedIndex());
  EXPECT_EQ(portable->seedIndex(), native->seedIndex());
  for (int slot = 0; slot < 3; ++slot) {
    const double n = native->colliderCounts()[static_cast<size_t>(slot)];
    EXPECT_GT(n, 0) << "slot " << slot << " is part of the scenario";
    EXPECT_NEAR(gpu->colliderCounts()[static_cast<size_t>(slot)], n, n * COUNT_TOLERANCE) << "slot " << slot;
    EXPECT_NEAR(portable->colliderCounts()[static_cast<size_t>(slot)], n, n * COUNT_TOLERANCE) << "slot " << slot;
  }
  const auto g = gpu->ReadParticles(), n = native->ReadParticles(), p = portable->ReadParticles();
  for (const auto* other : {&g, &p}) {
    Comparison c = Compare(*other, n);
    EXPECT_GE(c.sameState, AGREEING_SHARE);
    EXPECT_GE(c.closePosition, AGREEING_SHARE);
  }
  // Every field the kernels write, beyond the positions.
  size_t fieldsAgree = 0;
  // Delays and random values must be equal to the bit, while timers, scale and velocity are
  // allowed a small rounding error. A record counts only if all of its fields agree.
  for (size_t i = 0; i < n.size(); ++i) {
    const bool same = g[i].state == n[i].state && std::fabs(g[i].timer - n[i].timer) < 1e-5f &&
                      std::fabs(g[i].spawnClock - n[i].spawnClock) < 1e-5f && g[i].spawnDelay == n[i].spawnDelay &&
                      g[i].randomValue == n[i].randomValue && g[i].randomValue2 == n[i].randomValue2 &&
                      g[i].randomValue3 == n[i].randomValue3 && std::fabs(g[i].mat.m[0] - n[i].mat.m[0]) < 1e-5f &&
                      (g[i].velocity - n[i].velocity).xyz().magnitude() < 1e-3f;
    fieldsAgree += same ? 1 : 0;
  }
  EXPECT_GE(static_cast<double>(fieldsAgree) / static_cast<double>(n.size()), AGREEING_SHARE);
}

TEST_F(TwinAgreementTest, ACrowdedBoardAgreesToo) {
  // Many small colliders under a wide stream: the GPU kernel walks its grid cells, the twin
  // tests every slot in reach.
  std::vector<Stream::ColliderSlot> crowd;
  // Four layers of 10 x 10 from y = 0.4 down to -0.5. For i = 237 the centre is {0.5, -0.2, -0.3},
  // and as 237 divides by 3 it is a sphere. Columns are 0.2 apart and the boxes 0.12 wide, so
  // bubbles can fall through the gaps to lower layers.
  for (int i = 0; i < 400; ++i) {
    const Vector3 c{-0.9f + 0.2f * static_cast<float>(i % 10), 0.4f - 0.3f * static_cast<float>(i / 100),
                    -0.9f + 0.2f * static_cast<float>((i / 10) % 10)};
    crowd.push_back(i % 3 == 0 ? SphereAt(c, 0.06f) : BoxAt(c, {0.12f, 0.04f, 0.12f}, 0.01f));
  }
  Stream::BubbleSetup setup = StreamSetup(ComputeMode::Gpu, 4096);
  setup.topOfLiquidRadius = 1.0f;
  auto gpu = MakeStream(Gpu(), setup);
  setup.compute = ComputeMode::Native;
  auto native = MakeStream(Gpu(), setup);
  for (auto* sim : {gpu.get(), native.get()}) sim->SetColliders(crowd);
  for (int step = 0; step < 80; ++step) {
    gpu->Step(FIXED_STEP);
    native->Step(FIXED_STEP);
  }
  uint64_t total = 0;
  int differing = 0;
  for (int slot = 0; slot < 400; ++slot) {
    const double n = native->colliderCounts()[static_cast<size_t>(slot)];
    total += native->colliderCounts()[static_cast<size_t>(slot)];
    // One percent of a small counter is less than one hit, so a difference of 2 is allowed up to n
    // = 200; beyond that the share decides, for example 10 hits at n = 1000.
    differing += std::fabs(gpu->colliderCounts()[static_cast<size_t>(slot)] - n) > std::max(2.0, n * COUNT_TOLERANCE) ? 1 : 0;
  }
  // Makes sure the crowd is really hit, since two streams that missed it would agree on zeros.
  EXPECT_GT(total, 1000u);
  EXPECT_LE(differing, 4) << "slots whose counters disagree";
  Comparison c = Compare(gpu->ReadParticles(), native->ReadParticles());
  EXPECT_GE(c.sameState, AGREEING_SHARE);
  EXPECT_GE(c.closePosition, AGREEING_SHARE);
}

TEST_F(TwinAgreementTest, AgreesWhenTheGridCannotHoldTheSlots) {
  // A few huge colliders far below (in every cell) and many tiny ones (small cells) overflow
  // the grid, and the GPU kernel walks every slot; the box under the stream is slot 0.
  std::vector<Stream::ColliderSlot> slots = {BoxAt({0, 0.3f, 0}, {1, 0.2f, 1})};
  // Fills the remaining slots up to the maximum. Slot 237 is a tiny sphere at {2, -17, 2}; slot
  // 100 is a huge one centred at {-5, -120, 1}, whose top is at -70, far under the box.
  for (int s = 1; s < Stream::MAX_COLLIDERS; ++s) {
    const Vector3 c{static_cast<float>(s % 10) - 5, static_cast<float>((s / 10) % 10) - 20, static_cast<float>(s / 100)};
    slots.push_back(s % 100 == 0 ? SphereAt(c + Vector3{0, -100, 0}, 50.0f) : SphereAt(c, 0.001f));
  }
  auto gpu = MakeStream(Gpu(), StreamSetup(ComputeMode::Gpu, 1024));
  auto native = MakeStream(Gpu(), StreamSetup(ComputeMode::Native, 1024));
  for (auto* sim : {gpu.get(), native.get()}) sim->SetColliders(slots);
  for (int step = 0; step < 60; ++step) {
    gpu->Step(FIXED_STEP);
    native->Step(FIXED_STEP);
  }
  // The box's counter alone is compared, with more than 100 hits required first so that the
  // tolerance has a real value to work on.
  const double n = native->colliderCounts()[0];
  EXPECT_GT(n, 100);
  EXPECT_NEAR(gpu->colliderCounts()[0], n, n * COUNT_TOLERANCE);
  Comparison c = Compare(gpu->ReadParticles(), native->ReadParticles());
  EXPECT_GE(c.closePosition, AGREEING_SHARE);
}

}  // namespace
