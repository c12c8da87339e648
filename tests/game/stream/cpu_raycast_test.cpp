// The ray test answered on the CPU from the meshes and the native twin's particles, checked
// against the render's answer on a table of rays through a scene of the kinds the game draws.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "game/stream/graphics_raycast.h"
#include "tests/game/stream/stream_fixture.h"

using namespace Engine;
using namespace MillraceTest;
using Stream::GraphicsRaycastRenderer;

namespace {

constexpr int SOLID_LAYER = 3;
constexpr int OTHER_LAYER = 4;
constexpr int BUBBLE_LAYER = 8;
constexpr float FAR = 4.0f;

struct Ray {
  Vector3 origin, direction;
  float maxDistance = FAR;
  int layerMask = -1;
};

class CpuRaycastTest : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    m_material = std::make_unique<Material>(Shader::Find("Millrace/Diffuse"));
    m_bubbles = std::make_unique<Material>(Shader::Find("Millrace/BubbleDirect"));
  }
  void TearDown() override { GlobalShaderProperties().Clear(); }

  // A stream pouring onto a tilted board, a cube, a mirrored cube, a sphere and a quad
  // around it, each of them on the solid layer but the sphere.
  void BuildScene(Stream::ComputeMode mode) {
    m_sim = MakeStream(Gpu(), StreamSetup(mode, 2048));
    m_sim->parameters().maxBubbleDuration = 0.6f;
    m_sim->SetColliders(std::vector<Stream::ColliderSlot>{BoxAt({0, 0.2f, 0}, {1.2f, 0.1f, 1.2f})});
    RunSteps(*m_sim, 50);
    m_list.AddMesh(*m_cube, 0, Matrix4x4::TRS({0, 0.2f, 0}, Quaternion::AngleAxis(10, Vector3::forward()), {1.2f, 0.1f, 1.2f}),
                   *m_material, SOLID_LAYER);
    m_list.AddMesh(*m_cube, 0, Matrix4x4::TRS({1.2f, 0.9f, 0.3f}, Quaternion::AngleAxis(35, Vector3{1, 1, 0}.normalized()), {0.5f, 0.4f, 0.3f}),
                   *m_material, SOLID_LAYER);
    m_list.AddMesh(*m_cube, 0, Matrix4x4::TRS({-1.1f, 0.8f, -0.2f}, Quaternion::AngleAxis(-20, Vector3::up()), {-0.4f, 0.5f, 0.6f}),
                   *m_material, SOLID_LAYER);
    m_list.AddMesh(*m_sphere, 0, Matrix4x4::TRS({0.3f, 1.0f, 1.1f}, Quaternion::identity(), Vector3::one() * 0.5f), *m_material,
                   OTHER_LAYER);
    m_list.AddMesh(*m_quad, 0, Matrix4x4::TRS({0, 0.9f, -1.3f}, Quaternion::AngleAxis(180, Vector3::up()), {2, 2, 1}), *m_material,
                   SOLID_LAYER);
    m_sim->AddDirectDraw(m_list, *m_bubbles, BUBBLE_LAYER);
    m_sim->PublishGlobals(Color::white(), nullptr, 1.0f);
  }

  std::optional<Stream::GraphicsRaycastResult> OnCpu(const Ray& r) {
    const Stream::BubbleSimulation* streams[] = {m_sim.get()};
    return m_ray.RaycastOnCpu(r.origin, r.direction, r.maxDistance, r.layerMask, m_list, streams);
  }

  // Fans of rays from points around the scene toward it and through the stream, and rays
  // chosen for their edge: inside a cube, out of range, through masked layers.
  static std::vector<Ray> Table() {
    std::vector<Ray> rays;
    const Vector3 origins[] = {{-2.5f, 0.8f, 0.05f}, {2.5f, 1.2f, -0.1f}, {0.1f, 2.5f, 0.05f}, {0.3f, 0.9f, 2.5f},
                               {0.0f, 0.9f, -0.5f},  {-0.4f, -1.0f, 0.3f}};
    for (const Vector3& o : origins) {
      const Vector3 towards = (Vector3{0, 0.8f, 0} - o).normalized();
      for (int i = 0; i < 40; ++i) {
        const float a = 0.37f * static_cast<float>(i % 8) - 1.3f, b = 0.31f * static_cast<float>(i / 8) - 0.6f;
        rays.push_back({o, (towards + Vector3{std::sin(a), std::sin(b), std::cos(a) * std::sin(b)} * 0.45f).normalized()});
      }
    }
    for (int i = 0; i < 24; ++i)  // across the falling column at many heights
      rays.push_back({{-2.0f, 0.4f + 0.045f * static_cast<float>(i), 0.03f * static_cast<float>(i % 5) - 0.06f}, Vector3::right()});
    rays.push_back({{1.2f, 0.9f, 0.3f}, Vector3::up()});                  // from inside a cube: its faces are back faces
    rays.push_back({{-2.5f, 0.8f, 0.05f}, Vector3::right(), 0.5f});       // stops short of everything
    rays.push_back({{-2.5f, 0.8f, 0.05f}, Vector3::right(), 5000.0f});    // far plane clamped
    rays.push_back({{0.3f, 1.0f, 2.5f}, Vector3::back(), FAR, ~(1 << OTHER_LAYER)});  // the sphere masked away
    rays.push_back({{-2.0f, 0.8f, 0.0f}, Vector3::right(), FAR, 1 << SOLID_LAYER});  // the bubbles masked away
    rays.push_back({{0.0f, 3.0f, 0.0f}, Vector3::zero()});                             // no direction
    return rays;
  }

  std::shared_ptr<Mesh> m_cube = Primitives::CreateCube();
  std::shared_ptr<Mesh> m_sphere = Primitives::CreateSphere();
  std::shared_ptr<Mesh> m_quad = Primitives::CreateQuad();
  std::unique_ptr<Material> m_material, m_bubbles;
  std::unique_ptr<Stream::BubbleSimulation> m_sim;
  DrawList m_list;
  GraphicsRaycastRenderer m_ray;
};

TEST_F(CpuRaycastTest, GivesTheRendersAnswerOnATableOfRays) {
  BuildScene(Stream::ComputeMode::Native);
  int hits = 0, bubbleHits = 0;
  const std::vector<Ray> table = Table();
  for (size_t i = 0; i < table.size(); ++i) {
    const Ray& r = table[i];
    const Stream::GraphicsRaycastResult gpu = m_ray.Raycast(r.origin, r.direction, r.maxDistance, r.layerMask, m_list);
    const Color gpuColour = m_ray.outputColor();
    const std::optional<Stream::GraphicsRaycastResult> cpu = OnCpu(r);
    ASSERT_TRUE(cpu.has_value()) << "ray " << i << ": every entry has its shape on the CPU";
    ASSERT_EQ(cpu->hit, gpu.hit) << "ray " << i;
    if (!gpu.hit) {
      EXPECT_EQ(cpu->point, r.origin) << "ray " << i;
      continue;
    }
    ++hits;
    const float farPlane = std::min(r.maxDistance, GraphicsRaycastRenderer::MAX_DISTANCE);
    // The render keeps 8 bits of distance and of each normal component.
    EXPECT_NEAR(cpu->distance, gpu.distance, farPlane / 255.0f + 1e-3f) << "ray " << i;
    EXPECT_LT((cpu->point - gpu.point).magnitude(), farPlane / 255.0f + 1e-3f) << "ray " << i;
    EXPECT_LT((cpu->normal - gpu.normal).magnitude(), 0.04f) << "ray " << i;
    EXPECT_NEAR(m_ray.outputColor().g, gpuColour.g, 0.02f) << "ray " << i;
    // The rays that the stream stops before any mesh.
    const auto meshesOnly = OnCpu({r.origin, r.direction, r.maxDistance, r.layerMask & ~(1 << BUBBLE_LAYER)});
    if (!meshesOnly->hit || meshesOnly->distance > cpu->distance + 1e-4f) ++bubbleHits;
  }
  EXPECT_GT(hits, 60) << "the table reaches the scene";
  EXPECT_GT(bubbleHits, 15) << "and the stream";
}

// The spray draws the stream's records a second time, instanced or as one triangle list read from
// the records; the CPU still answers, and as the stream's bubbles, as if the spray were not there.
TEST_F(CpuRaycastTest, TheSprayOverAStreamIsAnsweredAsItsBubbles) {
  BuildScene(Stream::ComputeMode::Native);
  const std::vector<Ray> table = Table();
  std::vector<std::optional<Stream::GraphicsRaycastResult>> plain;
  for (const Ray& r : table) plain.push_back(OnCpu(r));
  Material spray(Shader::Find("Millrace/BubbleSpray"));
  for (const bool fromRecords : {false, true}) {
    if (fromRecords) m_sim->PrepareRecordDraw(spray);
    m_sim->RenderParticles(m_list, spray);
    for (size_t i = 0; i < table.size(); ++i) {
      const std::optional<Stream::GraphicsRaycastResult> withSpray = OnCpu(table[i]);
      ASSERT_TRUE(withSpray.has_value()) << "ray " << i << (fromRecords ? ", spray from the records" : ", instanced spray");
      EXPECT_EQ(withSpray->hit, plain[i]->hit) << "ray " << i;
      EXPECT_EQ(withSpray->distance, plain[i]->distance) << "ray " << i;
    }
  }
}

TEST_F(CpuRaycastTest, RaysThatMeetAStreamOnTheGpuOrLinesNeedTheRender) {
  BuildScene(Stream::ComputeMode::Gpu);
  ASSERT_FALSE(m_sim->usesNativeKernel());
  EXPECT_FALSE(OnCpu({{-2.0f, 0.8f, 0.0f}, Vector3::right()}).has_value()) << "through the GPU stream's bounds";
  m_list.Clear();
  Mesh lines("Lines");
  lines.SetVertices({{-1, 0, 2}, {1, 0, 2}});
  lines.SetIndices({0, 1}, MeshTopology::Lines);
  lines.RecalculateBounds();
  m_list.AddMesh(lines, 0, Matrix4x4::identity(), *m_material, SOLID_LAYER);
  EXPECT_FALSE(OnCpu({{0, 0, 0}, Vector3::forward()}).has_value()) << "lines in the ray's path";
  const auto aside = OnCpu({{0, 3, 0}, Vector3::forward()});
  ASSERT_TRUE(aside.has_value()) << "lines away from the ray do not matter";
  EXPECT_FALSE(aside->hit);
}

}  // namespace
