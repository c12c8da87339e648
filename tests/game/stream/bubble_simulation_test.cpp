/*
 * Checks the bubble simulation on a real GPU context: the buffers made at setup, the stepping of
 * the population, the collider slots and their hit counts, and the grid that narrows the collider
 * search. The simulation tests build a setup for a compute mode, step at a fixed rate and read
 * particles or counts back. Several run once with the GPU kernel and once with the native one, so
 * both are held to the same behaviour. The grid tests at the end need no GPU and work directly on
 * slot arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/gpu/buffer.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/shader.h"
#include "tests/game/stream/stream_fixture.h"

using namespace Engine;
using namespace MillraceTest;
using Stream::BubbleSimulation;
using Stream::ComputeMode;

namespace {

class BubbleSetupTest : public GpuTest {};

TEST_F(BubbleSetupTest, BuffersAndRecordsAreLaidOut) {
  std::string log;
  // Capture starts before the constructor, because setup writes the lines checked at the end. It
  // must be switched off again while `log` still exists, since the logger holds a pointer to it.
  Log::SetCapture(&log);
  Stream::BubbleSetup setup = StreamSetup(ComputeMode::Gpu, 300);
  setup.maxBubbleSpeed = 1.25f;
  BubbleSimulation sim(Gpu(), setup);
  Log::SetCapture(nullptr);

  // Five 32-bit indirect draw arguments: index count, instance count and three offsets of zero.
  EXPECT_EQ(sim.argsBuffer()->sizeInBytes(), 20u);
  EXPECT_EQ(sim.argsBuffer()->GetData<uint32_t>(), (std::vector<uint32_t>{3, 300, 0, 0, 0})) << "one triangle a bubble";
  // The record must match the shader's layout byte for byte: 64 for the matrix, 16 for the
  // velocity and 4 for each of the eight scalars checked below make 112.
  EXPECT_EQ(sim.meshPropertiesBuffer()->stride(), 112);
  EXPECT_EQ(sim.meshPropertiesBuffer()->count(), 300);
  EXPECT_EQ(sim.seedIndexBuffer()->sizeInBytes(), 4u);
  EXPECT_EQ(sim.colliderCountsBuffer()->count(), Stream::MAX_COLLIDERS);
  EXPECT_EQ(sim.colliderCountsBuffer()->GetData<uint32_t>(), std::vector<uint32_t>(Stream::MAX_COLLIDERS, 0));
  EXPECT_EQ(sim.seedIndex(), 0);
  EXPECT_EQ(sim.TotalNumBubbles(), 300);

  const Matrix4x4 identity;
  // A new record is at rest in state 0, with its clocks at zero and its velocity already pointing
  // up at the maximum speed. The random fields differ per bubble, so only their ranges can be
  // checked.
  for (const MeshProperties& r : sim.ReadParticles()) {
    ASSERT_TRUE(std::equal(std::begin(r.mat.m), std::end(r.mat.m), std::begin(identity.m)));
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.spawnClock, 0.0f);
    EXPECT_EQ(r.timer, 0.0f);
    EXPECT_EQ(r.velocity, Vector4(0, 1.25f, 0, 0));
    EXPECT_GE(r.scaleTime, 0.0f);
    EXPECT_LE(r.scaleTime, 0.1f);
    for (float v : {r.spawnDelay, r.randomValue, r.randomValue2, r.randomValue3}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
  // A type of -1 marks a slot as empty.
  for (int slot = 0; slot < Stream::MAX_COLLIDERS; ++slot) ASSERT_EQ(sim.slots().Type(slot), -1) << slot;
  // The records are published as a global shader property, so materials can read them without
  // being handed the buffer.
  EXPECT_EQ(GlobalShaderProperties().GetBuffer("_Properties"), sim.meshPropertiesBuffer());
  EXPECT_NE(log.find("InitializeBuffers"), std::string::npos);
  EXPECT_NE(log.find("_WaterSurfaceRadius 0.15"), std::string::npos) << log;
  EXPECT_NE(log.find("_NumSeedPoints 128"), std::string::npos) << log;
  EXPECT_NE(log.find("_EmissionPos (0.00, 1.50, 0.00)"), std::string::npos) << log;
}

TEST_F(BubbleSetupTest, SeedPointsLieOnTheDiscAndInTheVolume) {
  Stream::BubbleSetup setup = StreamSetup(ComputeMode::Native, 64);
  setup.topOfLiquidRadius = 0.5f;
  // The curve runs from 2 to 3, so a height outside that range cannot have come from it.
  setup.pouringBubbleDistribution = AnimationCurve::Linear(0, 2, 1, 3);
  BubbleSimulation sim(Gpu(), setup);
  auto disc = sim.seedPointsBufferBottomOfGlass()->GetData<SeedPoint>();
  auto volume = sim.seedPointsBufferVolumeOfLiquid()->GetData<SeedPoint>();
  ASSERT_EQ(disc.size(), 128u);
  ASSERT_EQ(volume.size(), 128u);
  float widest = 0.0f;
  for (const SeedPoint& p : disc) {
    EXPECT_EQ(p.position.y, 0.0f);
    EXPECT_EQ(p.position.w, 0.0f);
    const float r = std::hypot(p.position.x, p.position.z);
    EXPECT_LE(r, 0.5f + 1e-6f);
    widest = std::max(widest, r);
  }
  // The upper bound alone would also pass if the points were crowded at the centre, so one must
  // come near the rim of 0.5.
  EXPECT_GT(widest, 0.4f) << "the points fill the disc, not just its middle";
  for (const SeedPoint& p : volume) {
    EXPECT_LE(std::hypot(p.position.x, p.position.z), 1.0f + 1e-6f) << "volume points are not scaled";
    EXPECT_GE(p.position.y, 2.0f) << "heights come from the distribution curve";
    EXPECT_LE(p.position.y, 3.0f);
  }
}

TEST_F(BubbleSetupTest, BillboardMeshIsOneTriangleAtTheOriginAroundTheUnitDisc) {
  auto mesh = BubbleSimulation::CreateBillboardMesh();
  // All three vertices coincide; the corner offsets travel in the normals, from which the triangle
  // has to be spread out when it is drawn.
  EXPECT_EQ(mesh->vertices(), std::vector<Vector3>(3, Vector3::zero()));
  EXPECT_EQ(mesh->colors(), std::vector<Color>(3, Color::white()));
  EXPECT_EQ(mesh->uvs(0), std::vector<Vector4>(3, {1, 0, 0, 0.1f}));
  EXPECT_EQ(mesh->uvs(1), std::vector<Vector4>(3, {0, 1, 0, 0.1f}));
  EXPECT_EQ(mesh->uvs(2), std::vector<Vector4>(3, {0, 0, 1, 0.1f}));
  EXPECT_EQ(mesh->GetIndices(0), (std::vector<uint32_t>{0, 1, 2}));
  // The corners (the normals) wind as the quads did, and every edge keeps the whole disc inside.
  const std::vector<Vector3>& c = mesh->normals();
  ASSERT_EQ(c.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Vector3 a = c[i], b = c[(i + 1) % 3];
    // The cross product is twice the area of the triangle formed by the edge and the origin.
    // Divided by the edge length it gives the distance from the centre to the edge, and its sign
    // gives the winding.
    const float cross = a.x * b.y - a.y * b.x;
    EXPECT_LT(cross, 0.0f) << "edge " << i << " winds clockwise";
    const float distance = std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y);
    EXPECT_GE(distance, 1.0f - 1e-5f) << "edge " << i << " clears the unit disc";
    // The upper bound keeps the triangle tight, as area outside the disc is drawn for nothing.
    EXPECT_LE(distance, 1.05f) << "edge " << i << " hugs the disc";
  }
}

TEST_F(BubbleSetupTest, ComputeModesParseAndResolve) {
  EXPECT_EQ(Stream::ParseComputeMode("gpu"), ComputeMode::Gpu);
  EXPECT_EQ(Stream::ParseComputeMode("native"), ComputeMode::Native);
  EXPECT_EQ(Stream::ParseComputeMode("auto"), ComputeMode::Auto);
  EXPECT_THROW(Stream::ParseComputeMode("cuda"), std::invalid_argument);
  EXPECT_EQ(Stream::ResolveComputeMode(ComputeMode::Gpu, Gpu()), ComputeMode::Gpu);
  EXPECT_EQ(Stream::ResolveComputeMode(ComputeMode::Native, Gpu()), ComputeMode::Native);
  // On a software rasterizer a compute shader would run on the CPU anyway, so automatic mode takes
  // the native kernel there.
  const ComputeMode automatic = Gpu().IsSoftwareRasterizer() ? ComputeMode::Native : ComputeMode::Gpu;
  EXPECT_EQ(Stream::ResolveComputeMode(ComputeMode::Auto, Gpu()), automatic);
  EXPECT_EQ(BubbleSimulation(Gpu(), StreamSetup(ComputeMode::Auto, 64)).usesNativeKernel(),
            automatic == ComputeMode::Native);
}

TEST_F(BubbleSetupTest, BadSizesAreRefused) {
  Stream::BubbleSetup setup = StreamSetup(ComputeMode::Native, 0);
  EXPECT_THROW(BubbleSimulation(Gpu(), setup), std::invalid_argument);
  // The population is made valid first, so the second refusal can come only from the seed points.
  setup.population = 10;
  setup.numSeedPoints = 0;
  EXPECT_THROW(BubbleSimulation(Gpu(), setup), std::invalid_argument);
}

class BubbleStepTest : public GpuTest {};

TEST_F(BubbleStepTest, DispatchCoversThePopulationInGroupsOf64) {
  struct Case {
    int population, groups;
  };
  // The group count is the population divided by 64 and rounded up: 65 needs a second group for a
  // single bubble.
  for (Case c : {Case{64, 1}, Case{65, 2}, Case{100, 2}, Case{1, 1}, Case{128, 2}}) {
    EXPECT_EQ(BubbleSimulation::DispatchGroups(c.population), c.groups) << c.population;
  }
  for (int population : {64, 65, 100}) {
    auto sim = MakeStream(Gpu(), StreamSetup(ComputeMode::Gpu, population));
    // The spawn rate is a thousandth of the fizziness, so this gives 1, the upper end of the
    // random spawn delays.
    sim->parameters().fizziness = 1000.0f;  // every waiting bubble starts in the first step
    sim->Step(FIXED_STEP);
    EXPECT_EQ(sim->lastDispatchGroups(), BubbleSimulation::DispatchGroups(population));
    // The seed index advances once per started bubble. Two groups make 128 invocations for a
    // population of 65, so the 63 surplus ones must not touch it.
    EXPECT_EQ(sim->seedIndex(), population) << "every record was processed once";
    for (const MeshProperties& r : sim->ReadParticles()) EXPECT_EQ(r.state, 1);
  }
}

TEST_F(BubbleStepTest, SpawnRateFollowsFizziness) {
  auto sim = MakeStream(Gpu(), StreamSetup(ComputeMode::Native, 64));
  sim->parameters().fizziness = 50.0f;
  sim->Step(FIXED_STEP);
  EXPECT_FLOAT_EQ(sim->spawnRate(), 0.05f);
}

TEST_F(BubbleStepTest, WithoutMeshNothingSteps) {
  for (ComputeMode mode : {ComputeMode::Gpu, ComputeMode::Native}) {
    Stream::BubbleSetup setup = StreamSetup(mode, 128);
    // Without a mesh there is nothing to draw, and the simulation is expected to stand still
    // rather than fail.
    setup.mesh = nullptr;
    auto sim = MakeStream(Gpu(), setup);
    auto before = sim->ReadParticles();
    RunSteps(*sim, 5);
    auto after = sim->ReadParticles();
    // Compared byte for byte, so even a changed timer in a single record would show.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(MeshProperties)), 0);
    EXPECT_EQ(sim->seedIndex(), 0);
    EXPECT_EQ(sim->lastDispatchGroups(), 0);
    EXPECT_EQ(sim->argsBuffer()->GetData<uint32_t>()[0], 0u);
    DrawList list;
    Material m(Shader::Find("Millrace/BubbleDirect"));
    sim->AddDirectDraw(list, m, 8);
    EXPECT_TRUE(list.empty());
  }
}

TEST_F(BubbleStepTest, SlotsFollowTheColliderList) {
  auto sim = MakeStream(Gpu(), StreamSetup(ComputeMode::Native, 64));
  std::vector<Stream::ColliderSlot> three = {BoxAt({0, 0, 0}, {1, 1, 1}), SphereAt({2, 0, 0}, 0.5f), BoxAt({4, 0, 0}, {1, 1, 1})};
  sim->SetColliders(three);
  EXPECT_EQ(sim->slots().Type(0), Stream::COLLIDER_TYPE_BOX);
  EXPECT_EQ(sim->slots().Type(1), Stream::COLLIDER_TYPE_SPHERE);
  EXPECT_EQ(sim->slots().ActiveCount(), 3);
  // Passing a shorter list must empty the slots it no longer covers, or the withdrawn colliders
  // would still be hit.
  sim->SetColliders(std::span(three).first(1));
  EXPECT_EQ(sim->slots().Type(0), Stream::COLLIDER_TYPE_BOX);
  EXPECT_EQ(sim->slots().Type(1), -1);
  EXPECT_EQ(sim->slots().Type(2), -1);
  EXPECT_EQ(sim->slots().ActiveCount(), 1);

  std::vector<Stream::ColliderSlot> many(Stream::MAX_COLLIDERS + 5, SphereAt({0, 0, 0}, 0.1f));
  sim->SetColliders(many);
  EXPECT_EQ(sim->slots().ActiveCount(), Stream::MAX_COLLIDERS) << "colliders beyond the first 1000 get no slot";
  // Indices outside the table, one past the end and -1, are ignored without an error.
  sim->SetCollider(Stream::MAX_COLLIDERS, BoxAt({0, 0, 0}, {1, 1, 1}));
  sim->SetCollider(-1, BoxAt({0, 0, 0}, {1, 1, 1}));
  Stream::ColliderSlot cylinder = BoxAt({0, 0, 0}, {1, 1, 1});
  cylinder.type = Stream::COLLIDER_TYPE_CYLINDER;
  sim->SetCollider(3, cylinder);
  EXPECT_EQ(sim->slots().Type(3), -1) << "kinds the kernel does not test leave the slot empty";
  // ActiveCount is the end of the used range and not a tally. Slot 3 is already empty here, yet
  // clearing slot 999 brings the count from 1000 to 999, where a tally would give 998.
  sim->ClearSlot(Stream::MAX_COLLIDERS - 1);
  EXPECT_EQ(sim->slots().ActiveCount(), Stream::MAX_COLLIDERS - 1);
}

TEST_F(BubbleStepTest, ColliderSlotsAreWorldToColliderFrames) {
  const Vector3 position{1, 2, 3}, lossy{2, 2, 2}, local{2, 1, 1}, centre{0.5f, 0, 0};
  const Quaternion rotation = Quaternion::AngleAxis(90, Vector3::up());
  Stream::ColliderSlot box = Stream::ColliderSlot::Box(position, rotation, local, lossy, centre, {1, 2, 3}, 0.1f);
  // The local centre (0.5, 0, 0) times the lossy scale of 2 is one unit along x, which is then
  // rotated and moved with the object.
  const Vector3 c = position + rotation * Vector3{1, 0, 0};  // the centre, scaled and turned
  EXPECT_EQ(box.type, Stream::COLLIDER_TYPE_BOX);
  EXPECT_EQ(box.transform.MultiplyPoint3x4(c), Vector3::zero());
  // One world unit along the box's own right comes out as one unit, so the frame carries rotation
  // and position but no scale.
  EXPECT_EQ(box.transform.MultiplyPoint3x4(c + rotation * Vector3::right()), Vector3::right());
  // Half extents use the local scale, not the lossy one, and shrink by the rounding radius, which
  // is kept in w: 2 * 1 / 2 - 0.1 = 0.9, then 0.9 and 1.4.
  EXPECT_EQ(box.params, Vector4(2 * 1 / 2.0f - 0.1f, 1 * 2 / 2.0f - 0.1f, 1 * 3 / 2.0f - 0.1f, 0.1f));

  Stream::ColliderSlot sphere = Stream::ColliderSlot::Sphere(position, rotation, lossy, centre, 0.5f);
  EXPECT_EQ(sphere.type, Stream::COLLIDER_TYPE_SPHERE);
  EXPECT_EQ(sphere.transform.MultiplyPoint3x4(c), Vector3::zero());
  // A sphere looks the same from all sides, so its frame only translates, although its centre
  // offset was still turned with the object.
  EXPECT_EQ(sphere.transform.MultiplyVector(Vector3::right()), Vector3::right()) << "no rotation";
  // The radius is scaled by the lossy scale: 0.5 * 2 = 1.
  EXPECT_EQ(sphere.params, Vector4(1.0f, 0, 0, 0));
}

TEST_F(BubbleStepTest, AWithdrawnColliderStopsCounting) {
  for (ComputeMode mode : {ComputeMode::Gpu, ComputeMode::Native}) {
    Stream::BubbleSetup setup = StreamSetup(mode, 2048);
    setup.topOfLiquidRadius = 1.0f;
    auto sim = MakeStream(Gpu(), setup);
    std::vector<Stream::ColliderSlot> two = {BoxAt({-0.4f, 0.3f, 0}, {0.5f, 0.1f, 0.5f}),
                                             BoxAt({0.4f, 0.3f, 0}, {0.5f, 0.1f, 0.5f})};
    sim->SetColliders(two);
    // A second of steps lets bubbles rise into both boxes; the checks below mean nothing until
    // both have been hit.
    RunSteps(*sim, 60);
    ASSERT_GT(sim->colliderCounts()[0], 0u);
    ASSERT_GT(sim->colliderCounts()[1], 0u);
    sim->SetColliders(std::span(two).first(1));
    // Withdrawing a collider does not reset its count, so the value reached here is the one it
    // must keep.
    const uint32_t withdrawn = sim->colliderCounts()[1];
    for (int step = 0; step < 40; ++step) {
      sim->Step(FIXED_STEP);
      EXPECT_EQ(sim->slots().Type(1), -1);
      for (int slot : sim->SlotsThatGrew(1)) EXPECT_EQ(slot, 0);
    }
    EXPECT_EQ(sim->colliderCounts()[1], withdrawn) << "an empty slot is never hit";
    EXPECT_GT(sim->colliderCounts()[0], 0u);
  }
}

TEST_F(BubbleStepTest, GrowthBeyondTheColliderCountTriggersNothing) {
  auto sim = MakeStream(Gpu(), StreamSetup(ComputeMode::Native, 1024));
  sim->SetColliders(std::vector<Stream::ColliderSlot>{BoxAt({0, 0.3f, 0}, {1, 0.1f, 1})});
  bool grew = false;
  for (int step = 0; step < 60; ++step) {
    sim->Step(FIXED_STEP);
    // Asked with a count of 0 first, on purpose: this query must not use up the growth that the
    // next one reports.
    EXPECT_TRUE(sim->SlotsThatGrew(0).empty()) << "slot 0 lies beyond a collider list of none";
    auto grown = sim->SlotsThatGrew(1);
    EXPECT_LE(grown.size(), 1u) << "a slot triggers at most once per step";
    grew = grew || !grown.empty();
  }
  EXPECT_TRUE(grew);
}

TEST_F(BubbleStepTest, ReleaseStopsStepsAndDraws) {
  auto sim = MakeStream(Gpu(), StreamSetup(ComputeMode::Native, 128));
  // A second owner keeps the buffer object alive, so that its validity can still be asked about.
  // Release must free the GPU storage despite this reference.
  std::shared_ptr<GpuBuffer> particles = sim->meshPropertiesBuffer();
  sim->Release();
  EXPECT_FALSE(particles->IsValid());
  EXPECT_EQ(sim->meshPropertiesBuffer(), nullptr);
  EXPECT_EQ(sim->argsBuffer(), nullptr);
  // The global property has to go as well, or later draws would bind a buffer that has been freed.
  EXPECT_EQ(GlobalShaderProperties().GetBuffer("_Properties"), nullptr);
  EXPECT_NO_THROW(RunSteps(*sim, 3));
  DrawList list;
  Material m(Shader::Find("Millrace/BubbleDirect"));
  sim->AddDirectDraw(list, m, 8);
  sim->RenderParticles(list, m);
  EXPECT_TRUE(list.empty());
}

}  // namespace

namespace {

// The grid must hand every bubble each slot whose reach holds it, in slot order.
TEST(ColliderGridTest, ACellListsEverySlotInReachInOrder) {
  Stream::ColliderSlotArrays slots;
  // One entry per slot: xyz is the centre of the reach and w its squared radius, as the distance
  // test below compares it.
  std::vector<Vector4> reach(Stream::MAX_COLLIDERS);
  // A fixed seed chained through the hash gives the same layout on each run, so a failure can be
  // repeated.
  uint32_t seed = 7;
  auto random = [&] { return Stream::UnitFromHash(seed = Stream::Hash(seed)); };
  const int active = 300;
  for (int s = 0; s < active; ++s) {
    // Slots 3, 10, 17 and so on keep their initial type of -1, which the grid must leave out.
    if (s % 7 == 3) continue;  // some empty slots in between
    const Vector3 c{random() * 4 - 2, random() * 3 - 1, random() * 4 - 2};
    Stream::ColliderSlot slot = s % 2 ? SphereAt(c, 0.05f + 0.2f * random())
                                      : Stream::ColliderSlot::Box(c, Quaternion::AngleAxis(random() * 90, Vector3::up()),
                                                                  Vector3::one(), Vector3::one(), Vector3::zero(),
                                                                  {0.3f, 0.1f, 0.2f}, 0.02f);
    slots.transforms[static_cast<size_t>(s)] = slot.transform;
    slots.params[static_cast<size_t>(s)] = slot.params;
    // Types are stored with a stride of four integers per slot, hence the factor.
    slots.types[static_cast<size_t>(s) * 4] = slot.type;
    reach[static_cast<size_t>(s)] = Stream::ColliderReach(slot.type, slot.transform, slot.params, 0.035f);
  }
  Stream::ColliderGrid grid;
  Stream::BuildColliderGrid(slots, reach, active, grid);
  ASSERT_TRUE(grid.enabled);
  for (int probe = 0; probe < 5000; ++probe) {
    // The probes spread half a unit beyond the range of the collider centres, so points near and
    // outside the edge of the grid are tried too.
    const Vector3 p{random() * 5 - 2.5f, random() * 4 - 1.5f, random() * 5 - 2.5f};
    std::vector<int> expected;
    for (int s = 0; s < active; ++s) {
      if (slots.Type(s) < 0) continue;
      const Vector4 r = reach[static_cast<size_t>(s)];
      // The expected list comes from testing all slots by brute force. It is built in ascending
      // order, which std::includes requires.
      if ((p - r.xyz()).sqrMagnitude() <= r.w) expected.push_back(s);
    }
    // The cell lookup as the kernel does it.
    std::vector<int> listed;
    const Vector3 f = Vector3::Scale(p - grid.origin, grid.inverseCellSize);
    // Outside the grid `listed` stays empty, so the test passes there only if no reach extends
    // beyond the grid.
    if (f.x >= 0 && f.y >= 0 && f.z >= 0 && f.x < static_cast<float>(grid.dims[0]) && f.y < static_cast<float>(grid.dims[1]) &&
        f.z < static_cast<float>(grid.dims[2])) {
      // Cells are stored with x running fastest, then y, then z. With dimensions 4 by 3 in x and
      // y, cell (1, 2, 1) has index (1 * 3 + 2) * 4 + 1 = 21.
      const int cell = (static_cast<int>(f.z) * grid.dims[1] + static_cast<int>(f.y)) * grid.dims[0] + static_cast<int>(f.x);
      // The upper 16 bits hold the number of entries and the lower 16 the first one: 0x00030005
      // means three entries starting at 5.
      const uint32_t word = grid.cells[static_cast<size_t>(cell)];
      for (uint32_t k = 0; k < (word >> 16); ++k) {
        const uint32_t e = (word & 0xffffu) + k;
        // Two slot numbers are packed into a word, the even entry in the low half. Entry 5 is
        // therefore the high half of entries[2].
        listed.push_back(static_cast<int>((grid.entries[e / 2] >> (16 * (e % 2))) & 0xffffu));
      }
    }
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    // The cell may list more slots than are in reach, which costs time but no hits. A missing one
    // would let bubbles pass through a collider.
    EXPECT_TRUE(std::includes(listed.begin(), listed.end(), expected.begin(), expected.end()))
        << "a slot in reach is missing from the cell of " << p.x << "," << p.y << "," << p.z;
  }
}

TEST(ColliderGridTest, TooManyEntriesFallBackToEverySlot) {
  Stream::ColliderSlotArrays slots;
  std::vector<Vector4> reach(Stream::MAX_COLLIDERS);
  // Small colliders make small cells, and a few huge ones land in every cell.
  for (int s = 0; s < Stream::MAX_COLLIDERS; ++s) {
    // A lattice of 10 by 10 by 10 with unit spacing: slot 345 sits at (5, 4, 3).
    const Vector3 c{static_cast<float>(s % 10), static_cast<float>((s / 10) % 10), static_cast<float>(s / 100)};
    // Ten of the thousand spheres have a radius of 50 and cover the whole lattice; the others are
    // tiny.
    Stream::ColliderSlot slot = SphereAt(c, s % 100 == 0 ? 50.0f : 0.001f);
    slots.transforms[static_cast<size_t>(s)] = slot.transform;
    slots.params[static_cast<size_t>(s)] = slot.params;
    slots.types[static_cast<size_t>(s) * 4] = slot.type;
    reach[static_cast<size_t>(s)] = Stream::ColliderReach(slot.type, slot.transform, slot.params, 0.035f);
  }
  Stream::ColliderGrid grid;
  Stream::BuildColliderGrid(slots, reach, Stream::MAX_COLLIDERS, grid);
  // Entry offsets have only 16 bits, so a list that outgrows them could not be addressed. The grid
  // is switched off instead, and the search goes through the slots one by one.
  EXPECT_FALSE(grid.enabled);
}

}  // namespace
