// The navigation mesh built by Recast from marked static meshes, its triangulation with areas,
// and Detour's nearest-point query.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/gpu/mesh.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/object/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::NavMesh;
using Engine::Vector3;

/// A flat square of side `size` centred at `centre`, on the ground in `area`.
Engine::GameObject* Ground(const std::string& name, Vector3 centre, float size, int area) {
  auto mesh = std::make_shared<Engine::Mesh>(name);
  // The corners lie around the origin and the transform moves them to the centre, so a build must
  // apply the object's pose to get the ground in the right place.
  const float h = size / 2;
  mesh->SetVertices({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}});
  // Both triangles are wound so that their normal points up. For the first, the edges (2h, 0, 2h)
  // and (2h, 0, 0) have a cross product along +y. Recast judges the slope by the normal, so the
  // order matters.
  mesh->SetTriangles({0, 2, 1, 0, 3, 2});
  mesh->RecalculateBounds();
  Engine::GameObject* go = Engine::GameObject::Create(name);
  go->transform()->SetPosition(centre);
  go->AddComponent<Engine::MeshFilter>()->mesh = mesh;
  go->AddComponent<Engine::NavMeshStatic>()->area = area;
  return go;
}

// The mesh is held by NavMesh itself and not by the world, so it is cleared on both sides of each
// test. A leftover would break the check that no mesh exists yet.
class NavMeshTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    NavMesh::Clear();
  }
  void TearDown() override {
    NavMesh::Clear();
    EngineFixture::TearDown();
  }
};

TEST_F(NavMeshTest, TwoAreasOfStaticGroundGiveTrianglesOfBothAreas) {
  // The two squares meet at x = 0 and together cover x from -5 to 5 and z from -2.5 to 2.5.
  Ground("Grass", {-2.5f, 0, 0}, 5, 0);
  Ground("Mud", {2.5f, 0, 0}, 5, 3);
  Engine::GameObject* loose = Ground("NotStatic", {0, 0, 20}, 5, 0);
  // The mesh and its object stay in the scene and only the marker goes, so the build has to choose
  // by the marker.
  Engine::DestroyImmediate(loose->GetComponent<Engine::NavMeshStatic>());
  int notified = 0;
  auto count = Engine::Delegate<void()>::FromCallable(this, [&] { ++notified; });
  NavMesh::OnPreUpdate().Add(count);
  ASSERT_TRUE(NavMesh::BuildFromScene());
  // The callback counts in a local variable, so it is removed before that goes out of scope.
  NavMesh::OnPreUpdate().Remove(count);
  EXPECT_EQ(notified, 1);

  const Engine::NavMeshTriangles t = NavMesh::CalculateTriangulation();
  ASSERT_FALSE(t.areas.empty());
  EXPECT_EQ(t.indices.size(), t.areas.size() * 3);
  EXPECT_EQ(std::set<int32_t>(t.areas.begin(), t.areas.end()), (std::set<int32_t>{0, 3}));
  for (const Vector3& v : t.vertices) {
    // The limit of 3 lies just past the marked ground's edge at 2.5, while the unmarked square
    // starts at 17.5.
    EXPECT_LT(v.z, 3.0f) << "nothing from the unmarked square";
    EXPECT_NEAR(v.y, 0.0f, 0.2f);
  }

  // The points float a little above the ground, within the search distance of 1, and must be
  // brought down to the mesh with the area found there.
  auto left = NavMesh::SamplePosition({-2, 0.5f, 0}, 1.0f);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->area, 0);
  EXPECT_NEAR(left->position.x, -2.0f, 0.05f);
  auto right = NavMesh::SamplePosition({3, 0.3f, 1}, 1.0f);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->area, 3);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 20}, 1.0f)) << "off the mesh";
}

TEST_F(NavMeshTest, NothingToBuildKeepsThePreviousMesh) {
  std::string log;
  Engine::Log::SetCapture(&log);
  EXPECT_FALSE(NavMesh::BuildFromScene());
  // Capture ends before the checks and before the local string is gone.
  Engine::Log::SetCapture(nullptr);
  EXPECT_NE(log.find("no static geometry"), std::string::npos) << log;
  EXPECT_FALSE(NavMesh::HasMesh());
  EXPECT_TRUE(NavMesh::CalculateTriangulation().areas.empty());

  Engine::GameObject* g = Ground("Grass", {0, 0, 0}, 4, 1);
  ASSERT_TRUE(NavMesh::BuildFromScene());
  // The number of triangles stands in for the mesh: a failed build that had cleared it would give
  // 0 here.
  const size_t before = NavMesh::CalculateTriangulation().areas.size();
  Engine::DestroyImmediate(g);
  EXPECT_FALSE(NavMesh::BuildFromScene());
  EXPECT_EQ(NavMesh::CalculateTriangulation().areas.size(), before);
}

TEST_F(NavMeshTest, AreasOutsideTheRangeAreRefused) {
  Ground("Bad", {0, 0, 0}, 4, 63);
  // A bad area throws, whereas an empty scene or mismatched arrays only return false.
  EXPECT_THROW(NavMesh::BuildFromScene(), std::invalid_argument);
  Engine::NavMeshTriangles g;
  g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  g.indices = {0, 2, 1};
  g.areas = {0, 0};
  EXPECT_FALSE(NavMesh::Build(g)) << "two areas for one triangle";
}

}  // namespace
