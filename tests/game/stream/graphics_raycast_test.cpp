/*
 * Checks a raycast that is done by drawing: a draw list is rendered along the ray into a single
 * pixel, and hit, distance, point and normal are read back from it. Walls made of cubes test the
 * range, the layer mask and the direction, and bubbles from the particle buffer test that
 * procedural draws are hit as well. A test fills a DrawList first and then casts against it, so
 * what is hit depends on the list and the mask passed in. Bubble tests must also publish the
 * simulation's globals before casting. Distances are compared within one step of far / 255, since
 * the readback is no finer than that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gpu/buffer.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "game/stream/graphics_raycast.h"
#include "tests/game/stream/stream_fixture.h"

using namespace Engine;
using namespace MillraceTest;
using Stream::GraphicsRaycastRenderer;

namespace {

// Layers are bit numbers, not masks: layer 3 is chosen by 1 << 3 = 8 and left out by ~8.
constexpr int WALL_LAYER = 3;
constexpr int FAR_LAYER = 4;
constexpr int BUBBLE_LAYER = 8;

// Distances come back in steps of far / 255.
float DistanceStep(float farPlane) { return farPlane / 255.0f; }

// gtest builds a new fixture for each test, so `m_list` starts empty and walls add up only within
// one test.
class GraphicsRaycastTest : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    // Made after the base SetUp has run, since it looks up a shader.
    m_material = std::make_unique<Material>(Shader::Find("Millrace/Diffuse"));
  }
  void TearDown() override { GlobalShaderProperties().Clear(); }

  // A wall of unit thickness whose near face lies at z = `nearFace`, facing the origin.
  void AddWall(float nearFace, int layer, float width = 4.0f) {
    // The unit cube is centred on its position, so it is moved half a unit further: a near face at
    // 5 needs a centre at 5.5, and the far face is then at 6.
    m_list.AddMesh(*m_cube, 0, Matrix4x4::TRS({0, 0, nearFace + 0.5f}, Quaternion::identity(), {width, width, 1}),
                   *m_material, layer);
  }
  std::shared_ptr<Mesh> m_cube = Primitives::CreateCube();
  std::unique_ptr<Material> m_material;
  DrawList m_list;
  GraphicsRaycastRenderer m_ray;
};

TEST_F(GraphicsRaycastTest, EmptySpaceMissesAndLeavesThePointAtTheOrigin) {
  AddWall(5.0f, WALL_LAYER);
  const Vector3 origin{0.2f, 0.3f, 0.0f};
  auto r = m_ray.Raycast(origin, Vector3::back(), 10.0f, -1, m_list);  // looking away from the wall
  EXPECT_FALSE(r.hit);
  EXPECT_EQ(r.point, origin);
  EXPECT_EQ(r.normal, Vector3::zero());
  // The colour belongs to the latest cast, here the miss: black with full alpha.
  EXPECT_EQ(m_ray.outputColor(), Color(0, 0, 0, 1));
}

TEST_F(GraphicsRaycastTest, ASurfaceAtHalfTheFarPlaneIsHalfWay) {
  AddWall(5.0f, WALL_LAYER);
  // 5 of 10 is 127.5 steps of 255, which falls between two steps. It can come back as 4.980 or
  // 5.020, and both are within one step, 0.039.
  auto r = m_ray.Raycast(Vector3::zero(), Vector3::forward(), 10.0f, -1, m_list);
  ASSERT_TRUE(r.hit);
  EXPECT_NEAR(r.point.z, 5.0f, DistanceStep(10.0f));
  // The point is taken along the ray, so the coarse distance shows only in z and x can be held to
  // a far smaller error.
  EXPECT_NEAR(r.point.x, 0.0f, 1e-5f);
  EXPECT_NEAR(r.distance, 5.0f, DistanceStep(10.0f));
  EXPECT_NEAR(r.normal.x, 0.0f, 0.02f);
  EXPECT_NEAR(r.normal.y, 0.0f, 0.02f);
  EXPECT_NEAR(r.normal.z, -1.0f, 0.02f) << "the face looks back along the ray";
  EXPECT_EQ(m_ray.outputColor().a, 1.0f);
}

TEST_F(GraphicsRaycastTest, NormalsAreDecodedOnEveryAxis) {
  // The top of this cube is at -1 + 0.5 = -0.5, so the ray from y = 2 meets it after 2.5 and the
  // normal points up.
  m_list.AddMesh(*m_cube, 0, Matrix4x4::TRS({0, -1.0f, 0}, Quaternion::identity(), {4, 1, 4}), *m_material, WALL_LAYER);
  auto r = m_ray.Raycast({0, 2, 0}, Vector3::down(), 10.0f, -1, m_list);
  ASSERT_TRUE(r.hit);
  EXPECT_NEAR(r.point.y, -0.5f, DistanceStep(10.0f));
  EXPECT_NEAR(r.normal.y, 1.0f, 0.02f);
  EXPECT_NEAR(r.normal.x, 0.0f, 0.02f);
}

TEST_F(GraphicsRaycastTest, AnyDirectionLooksWhereItPoints) {
  // {0, 0, -1} is the special case: it is opposite to forward, so the cross product of the two is
  // zero and gives no axis to turn about.
  for (Vector3 d : {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{1, 1, 1}.normalized(), Vector3{-0.3f, 0.2f, 0.9f}.normalized()}) {
    // A new list for each direction, so that cubes from earlier rounds are not in the way.
    DrawList list;
    list.AddMesh(*m_cube, 0, Matrix4x4::TRS(d * 3.5f, Quaternion::identity(), Vector3::one()), *m_material, WALL_LAYER);
    auto r = m_ray.Raycast(Vector3::zero(), d, 10.0f, -1, list);
    ASSERT_TRUE(r.hit) << d.x << "," << d.y << "," << d.z;
    // The cube's centre is 3.5 away. Along an axis the ray meets a face at 3.0; along the diagonal
    // it meets a corner at 3.5 - 0.866 = 2.634. Hence the lower bound of 2.5.
    EXPECT_GT(r.distance, 2.5f);
    EXPECT_LT(r.distance, 3.5f);
    EXPECT_EQ(GraphicsRaycastRenderer::FromToRotation(Vector3::forward(), d) * Vector3::forward(), d);
  }
}

TEST_F(GraphicsRaycastTest, FarPlaneIsClampedToZeroAndAThousand) {
  AddWall(800.0f, WALL_LAYER, 100.0f);
  auto atLimit = m_ray.Raycast(Vector3::zero(), Vector3::forward(), 1000.0f, -1, m_list);
  auto beyond = m_ray.Raycast(Vector3::zero(), Vector3::forward(), 5000.0f, -1, m_list);
  ASSERT_TRUE(beyond.hit);
  // With a far plane of 5000 the steps would be 19.6 rather than 3.92, so the equal points show
  // that both casts used the same range.
  EXPECT_EQ(beyond.point, atLimit.point) << "5000 behaves as 1000";
  EXPECT_NEAR(beyond.distance, 800.0f, DistanceStep(1000.0f));

  DrawList farAway;
  // The near face at 1199.5 is within the 5000 asked for but past the limit of 1000, so the cast
  // must miss.
  farAway.AddMesh(*m_cube, 0, Matrix4x4::TRS({0, 0, 1200}, Quaternion::identity(), {100, 100, 1}), *m_material, WALL_LAYER);
  EXPECT_FALSE(m_ray.Raycast(Vector3::zero(), Vector3::forward(), 5000.0f, -1, farAway).hit);

  // A wall close to the origin, so that a miss below comes from the empty range and not from an
  // empty scene.
  AddWall(0.5f, WALL_LAYER);
  for (float d : {-3.0f, 0.0f}) {
    auto r = m_ray.Raycast(Vector3::zero(), Vector3::forward(), d, -1, m_list);
    EXPECT_FALSE(r.hit) << d;
    EXPECT_EQ(r.point, Vector3::zero());
  }
}

TEST_F(GraphicsRaycastTest, TheLayerMaskChoosesWhatIsSeen) {
  AddWall(2.0f, WALL_LAYER);
  AddWall(6.0f, FAR_LAYER);
  // The mask removes the wall at 2, and the one at 6 is beyond the far plane of 4, so nothing is
  // left to hit.
  EXPECT_FALSE(m_ray.Raycast(Vector3::zero(), Vector3::forward(), 4.0f, ~(1 << WALL_LAYER), m_list).hit)
      << "the mask leaves out everything in front";
  // Both walls are in range and in the mask here; the nearer one has to win.
  auto near = m_ray.Raycast(Vector3::zero(), Vector3::forward(), 10.0f, -1, m_list);
  EXPECT_NEAR(near.distance, 2.0f, DistanceStep(10.0f));
  auto past = m_ray.Raycast(Vector3::zero(), Vector3::forward(), 10.0f, 1 << FAR_LAYER, m_list);
  EXPECT_NEAR(past.distance, 6.0f, DistanceStep(10.0f)) << "the far wall shows through the masked near one";
}

TEST_F(GraphicsRaycastTest, TheTargetIsOneLinearPixelWithDepth) {
  RenderTexture& rt = *m_ray.RT();
  EXPECT_EQ(rt.width(), 1);
  EXPECT_EQ(rt.height(), 1);
  EXPECT_EQ(rt.depth(), 24);
  // An sRGB target would put a curve on the values written to it, but this pixel holds numbers to
  // be read back, not a colour to be shown.
  EXPECT_FALSE(rt.sRGB());
  EXPECT_EQ(rt.filterMode(), FilterMode::Point);
  EXPECT_EQ(rt.name(), "Graphics Raycast RenderTexture");
  // A second call has to return the same object, not a new target.
  EXPECT_EQ(m_ray.RT().get(), &rt) << "made once";
  ASSERT_NE(m_ray.shader(), nullptr);
  EXPECT_EQ(m_ray.shader()->name(), "Hidden/Raycast");
}

// The parameter is the compute mode, so each body below runs once with either kernel and must give
// the same answers.
class BubbleRaycastTest : public GpuTest, public ::testing::WithParamInterface<Stream::ComputeMode> {
 protected:
  void TearDown() override { GlobalShaderProperties().Clear(); }
};

// One live bubble placed by hand in the particle buffer, on the ray's axis.
TEST_P(BubbleRaycastTest, BubblesAreSolidToTheRay) {
  Stream::BubbleSetup setup = StreamSetup(GetParam(), 64);
  Stream::BubbleSimulation sim(Gpu(), setup);
  std::vector<MeshProperties> records = sim.ReadParticles();
  records[10].state = 1;
  records[10].mat = Matrix4x4::TRS({0.02f, 0, 3}, Quaternion::identity(), Vector3::one() * 0.4f);  // radius 0.2
  sim.meshPropertiesBuffer()->SetData(records);
  Material bubbles(Shader::Find("Millrace/BubbleDirect"));
  DrawList list;
  sim.AddDirectDraw(list, bubbles, BUBBLE_LAYER);
  // The globals are published before the first cast, because that is when the recorded draw is
  // carried out.
  sim.PublishGlobals(Color::white(), nullptr, 1.0f);

  GraphicsRaycastRenderer ray;
  auto r = ray.Raycast(Vector3::zero(), Vector3::forward(), 10.0f, -1, list);
  ASSERT_TRUE(r.hit);
  // The ray passes 0.02 beside the centre, so it meets the sphere at 3 - sqrt(0.04 - 0.0004) =
  // 2.801. A flat quad through the centre would give 3.0, about five steps away, so the tolerance
  // can tell them apart.
  const float expected = 3.0f - std::sqrt(0.2f * 0.2f - 0.02f * 0.02f);
  EXPECT_NEAR(r.distance, expected, DistanceStep(10.0f)) << "the sphere's surface, not its quad";
  // At that point the normal is about (-0.1, 0, -0.995), tilted slightly by the offset.
  EXPECT_LT(r.normal.z, -0.9f);
  EXPECT_FALSE(ray.Raycast(Vector3::zero(), Vector3::forward(), 10.0f, ~(1 << BUBBLE_LAYER), list).hit);
  // This ray passes 0.48 from the centre, outside the radius of 0.2. The one at x = 0.17 below
  // passes 0.15 from it and must hit.
  EXPECT_FALSE(ray.Raycast({0.5f, 0, 0}, Vector3::forward(), 10.0f, -1, list).hit) << "beside the bubble";
  // A bubble whose centre lies outside the narrow view still covers the ray.
  EXPECT_TRUE(ray.Raycast({0.17f, 0, 0}, Vector3::forward(), 10.0f, -1, list).hit);

  // The list is not rebuilt: it draws from the particle buffer, so uploading the changed state is
  // enough to turn the hit into a miss.
  records[10].state = 0;
  sim.meshPropertiesBuffer()->SetData(records);
  EXPECT_FALSE(ray.Raycast(Vector3::zero(), Vector3::forward(), 10.0f, -1, list).hit) << "waiting bubbles are hidden";
}

TEST_P(BubbleRaycastTest, TheStreamWetsAProbeUnderIt) {
  auto sim = MakeStream(Gpu(), StreamSetup(GetParam(), 4096));
  sim->parameters().maxBubbleDuration = 0.5f;  // short lives keep the column pouring
  sim->SetColliders(std::vector<Stream::ColliderSlot>{BoxAt({0, 0.3f, 0}, {1, 0.2f, 1})});
  // The stream has to run first, so that bubbles have fallen into the heights probed below.
  RunSteps(*sim, 60);
  Material bubbles(Shader::Find("Millrace/BubbleDirect"));
  DrawList list;
  sim->AddDirectDraw(list, bubbles, BUBBLE_LAYER);
  sim->PublishGlobals(Color::white(), nullptr, 1.0f);
  GraphicsRaycastRenderer ray;
  int wet = 0;
  // Ten rays at heights from 0.8 to 1.25, each reaching from x = -2 to x = 2 and so right through
  // the column.
  for (int i = 0; i < 10; ++i) {
    // Across the falling column, from the side.
    wet += ray.Raycast({-2.0f, 0.8f + 0.05f * static_cast<float>(i), 0}, Vector3::right(), 4.0f, -1, list).hit ? 1 : 0;
  }
  // Falling bubbles leave gaps, so two of the ten rays may miss.
  EXPECT_GE(wet, 8);
  EXPECT_FALSE(ray.Raycast({-2.0f, 0.8f, 2.0f}, Vector3::right(), 4.0f, -1, list).hit) << "beside the stream";
}

// Makes a copy of each TEST_P for both compute modes; KernelName supplies the ending of the test
// names.
INSTANTIATE_TEST_SUITE_P(BothKernels, BubbleRaycastTest,
                         ::testing::Values(Stream::ComputeMode::Gpu, Stream::ComputeMode::Native), KernelName);

}  // namespace
