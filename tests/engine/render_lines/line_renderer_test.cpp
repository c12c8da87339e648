// The line renderer: the ribbon's shape, width curve and gradient, and its pixels through the
// scene pass.

#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "tests/engine/gpu/gpu_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Color;
using Engine::LineRenderer;
using Engine::Vector3;

class LineRendererTest : public MillraceTest::EngineFixture {
 protected:
  // The objects go first, while what the base fixture set up is still there.
  void TearDown() override {
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
  }
  LineRenderer* Line(std::vector<Vector3> points) {
    auto* lr = Engine::GameObject::Create("Line")->AddComponent<LineRenderer>();
    lr->SetPositions(std::move(points));
    return lr;
  }
};

TEST_F(LineRendererTest, TheRibbonIsAsWideAsItsCurveAndFacesTheViewer) {
  LineRenderer* lr = Line({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  lr->widthMultiplier = 2.0f;
  lr->widthCurve = Engine::AnimationCurve::Linear(0, 1, 1, 0.5f);
  Engine::Mesh mesh;
  lr->BuildRibbon(mesh, {2, 0, -10});
  ASSERT_EQ(mesh.vertexCount(), 6);
  EXPECT_EQ(mesh.GetIndices(0).size(), 12u) << "two triangles a segment";
  const auto& v = mesh.vertices();
  EXPECT_NEAR(Vector3::Distance(v[0], v[1]), 2.0f, 1e-5f) << "full width at the start";
  EXPECT_NEAR(Vector3::Distance(v[2], v[3]), 1.5f, 1e-5f) << "halfway along";
  EXPECT_NEAR(Vector3::Distance(v[4], v[5]), 1.0f, 1e-5f) << "half width at the end";
  for (const Vector3& p : v) EXPECT_NEAR(p.z, 0.0f, 1e-5f) << "spread across the view, not along it";
}

// The points lie at lengths 0, 1 and 4, so the middle one is at 1/4 and its red is 1 - 0.25 =
// 0.75; spacing by index would give 0.5.
TEST_F(LineRendererTest, ColoursFollowTheGradientByLengthAndALoopCloses) {
  LineRenderer* lr = Line({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
  lr->colorGradient = Engine::Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 1});
  Engine::Mesh mesh;
  lr->BuildRibbon(mesh, {0, 0, -10});
  EXPECT_NEAR(mesh.colors()[2].r, 0.75f, 1e-5f) << "a quarter of the length along";
  EXPECT_NEAR(mesh.colors()[5].b, 1.0f, 1e-5f);
  Line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})->loop = true;
  // Relies on the newest renderer being last in the list. The mesh is used again, so BuildRibbon
  // has to replace its content: 4 pairs give 8 vertices, not 6 + 8.
  LineRenderer* square = Engine::World::Get().FindObjectsOfType<LineRenderer>().back();
  square->BuildRibbon(mesh, {0, 0, -10});
  EXPECT_EQ(mesh.vertexCount(), 8) << "the closing point repeats the first";
}

TEST_F(LineRendererTest, FewPointsOrRepeatedPointsStayFinite) {
  Engine::Mesh mesh;
  Line({{1, 1, 1}})->BuildRibbon(mesh, {0, 0, -10});
  EXPECT_EQ(mesh.vertexCount(), 0);
  LineRenderer* same = Line({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  // The viewer sits on the repeated point, so neither the line nor the view has a direction;
  // dividing a zero vector by its length would put NaN into the vertices.
  same->BuildRibbon(mesh, {1, 1, 1});
  for (const Vector3& p : mesh.vertices()) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // Three points allow indices 0 to 2; 3 and -1 are the nearest values outside.
  EXPECT_THROW(same->GetPosition(3), std::out_of_range);
  EXPECT_THROW(same->SetPosition(-1, {}), std::out_of_range);
  same->SetPositionCount(5);
  EXPECT_EQ(same->GetPosition(4), Vector3(1, 1, 1)) << "grown with copies of the last point";
  // With the object at x = 10 the local point 0 lands at world x 10. The width is spread along y,
  // so both vertices of the pair keep that x.
  same->useWorldSpace = false;
  same->transform()->SetPosition({10, 0, 0});
  same->SetPositions({{0, 0, 0}, {1, 0, 0}});
  same->BuildRibbon(mesh, {10, 0, -10});
  EXPECT_NEAR(mesh.vertices()[0].x, 10.0f, 1e-5f) << "local points follow the object";
}

class LineRendererPixels : public MillraceTest::GpuTest {
 protected:
  void TearDown() override { Engine::World::Get().Reset(); }
};

TEST_F(LineRendererPixels, TheScenePassDrawsTheGradient) {
  Engine::GameObject* camGo = Engine::GameObject::Create("Cam");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Engine::Camera>();
  cam->backgroundColor = Color::black();
  auto* lr = Engine::GameObject::Create("Line")->AddComponent<LineRenderer>();
  lr->SetPositions({{-2, 0, 0}, {2, 0, 0}});
  lr->widthMultiplier = 1.0f;
  lr->colorGradient = Engine::Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 1});
  auto image = Engine::RenderSystem::Get().Capture(64, 64);
  // Row 32 runs along the ribbon, with one sample on the red side of the centre and one on the
  // blue side; row 56 is well off it.
  auto left = image->GetPixel32(23, 32), right = image->GetPixel32(40, 32), above = image->GetPixel32(32, 56);
  EXPECT_GT(left.r, 150);
  EXPECT_LT(left.b, 100);
  EXPECT_GT(right.b, 150);
  EXPECT_LT(right.r, 100);
  EXPECT_EQ(above.r + above.g + above.b, 0) << "nothing off the ribbon";
}

}  // namespace
