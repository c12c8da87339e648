// Debug drawing: what the collider renderer queues (kinds, mask, enabled, trigger colour),
// convex hulls, the navigation mesh's area grouping and colours, and the billboard's size.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "devtools/debugdraw/Billboard.h"
#include "devtools/debugdraw/ColliderRenderUtility.h"
#include "devtools/debugdraw/ColliderRenderer.h"
#include "devtools/debugdraw/NavMeshColors.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/immediate_draw.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace TQTools;
using Engine::Color;
using Engine::Vector3;

void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

void ExpectColor(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// Reads the colour from the queued draw's own material, so it shows what that draw will use even
// after others were queued.
Color ColorOf(const Engine::ImmediateDraw::Queued& d) {
  const Engine::Vector4 v = d.material->properties().GetVector("_Color");
  return {v.x, v.y, v.z, v.w};
}

/// World box of a queued draw: its mesh's bounds through its matrix.
Engine::Bounds WorldBox(const Engine::ImmediateDraw::Queued& d) {
  const Engine::Bounds& local = d.mesh->bounds();
  const Vector3 mn = local.min(), mx = local.max();
  // Starts the box at a transformed corner. An empty box at the world origin would stretch the
  // result to include (0, 0, 0).
  Engine::Bounds world(d.matrix.MultiplyPoint3x4(mn), Vector3::zero());
  // The three low bits of c choose min or max for x, y and z: c = 5 takes max x, min y and max z.
  // All eight corners are needed, because under a rotation any of them can become an extreme.
  for (int c = 0; c < 8; ++c)
    world.Encapsulate(d.matrix.MultiplyPoint3x4({c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z}));
  return world;
}

class DebugDraw : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The queue is static and may still hold draws from an earlier test, which would spoil the
    // counts.
    Engine::ImmediateDraw::Clear();
  }
  const std::vector<Engine::ImmediateDraw::Queued>& Draws() { return Engine::ImmediateDraw::ThisFrame(); }
};

// The collider's centre and size have to end up in the draw's matrix: a width of 2 around x = 0
// gives -1 to 1, and a height of 1 around y = 1 gives 0.5 to 1.5.
TEST_F(DebugDraw, TriggerBoxIsDrawnYellowFromItsCentreAndSize) {
  Engine::GameObject* go = Engine::GameObject::Create("Trigger");
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 1, 1};
  box->center = {0, 1, 0};
  go->AddComponent<ColliderRenderer>();
  Step();
  ASSERT_EQ(Draws().size(), 1u);
  const auto& d = Draws()[0];
  const Engine::Bounds b = WorldBox(d);
  ExpectNear(b.min(), {-1, 0.5f, -0.5f}, "min");
  ExpectNear(b.max(), {1, 1.5f, 0.5f}, "max");
  ExpectColor(ColorOf(d), {1, 1, 0, 0.25f}, "trigger colour");
  EXPECT_EQ(d.settings.depthBias, -1.0f);
  EXPECT_EQ(d.settings.queueOffset, 1);
  // The mesh is the shared unit cube, so its pointer also identifies the kind of shape.
  EXPECT_EQ(d.mesh, ColliderRenderUtility::UnitCube());
}

TEST_F(DebugDraw, SpheresScaleByTheirDiameterAndEachDrawKeepsItsOwnColour) {
  Engine::GameObject* a = Engine::GameObject::Create("A");
  a->transform()->SetPosition({3, 0, 0});
  a->AddComponent<Engine::SphereCollider>()->radius = 2.0f;
  // A mask of -1 has every bit set and so admits all layers. The two colours are for ordinary
  // colliders and for triggers.
  a->AddComponent<ColliderRenderer>()->Inisialise(-1, {1, 0, 0, 1}, {1, 1, 0, 0.25f});
  Engine::GameObject* b = Engine::GameObject::Create("B");
  b->AddComponent<Engine::BoxCollider>();
  b->AddComponent<ColliderRenderer>();
  Step();
  ASSERT_EQ(Draws().size(), 2u);
  // The order of the draws is not part of the contract, so each one is recognised by its mesh. If
  // both shared one material, the colour set last would show on both.
  for (const auto& d : Draws()) {
    if (d.mesh == ColliderRenderUtility::UnitSphere()) {
      const Engine::Bounds bb = WorldBox(d);
      // A radius of 2 gives a width of 4. The wider tolerance allows for a sphere made of flat
      // triangles, which can fall a little short of the true one.
      EXPECT_NEAR(bb.size().x, 4.0f, 0.05f);
      ExpectNear(bb.center, {3, 0, 0}, "sphere centre");
      ExpectColor(ColorOf(d), {1, 0, 0, 1}, "A's colour");
    } else {
      ExpectColor(ColorOf(d), {0, 1, 0, 0.25f}, "the default green");
    }
  }
}

TEST_F(DebugDraw, LayersOutsideTheMaskAndDisabledCollidersAreNotDrawn) {
  Engine::GameObject* root = Engine::GameObject::Create("Root");
  struct Case { const char* name; int layer; bool enabled; bool active; bool drawn; };
  const Case cases[] = {
      {"inMask", 2, true, true, true},
      {"outOfMask", 5, true, true, false},
      {"disabled", 2, false, true, false},
      {"inactiveObject", 2, true, false, true},  // collected too: the collider itself is enabled
  };
  for (const Case& c : cases) {
    Engine::GameObject* go = Engine::GameObject::Create(c.name, root->transform());
    go->SetLayer(c.layer);
    go->AddComponent<Engine::BoxCollider>()->SetEnabled(c.enabled);
    go->SetActive(c.active);
  }
  auto* renderer = root->AddComponent<ColliderRenderer>();
  // Only bit 2 is set, so layer 2 passes and layer 5 does not.
  renderer->Inisialise(1 << 2, {0, 1, 0, 0.25f}, {1, 1, 0, 0.25f});
  // All four colliders are collected; the mask and the enabled flag are applied later, when
  // drawing. That leaves two draws, inMask and inactiveObject.
  EXPECT_EQ(renderer->Colliders().size(), 4u);
  Step();
  size_t expected = 0;
  for (const Case& c : cases) expected += c.drawn ? 1 : 0;
  EXPECT_EQ(Draws().size(), expected);
  for (const auto& d : Draws()) EXPECT_EQ(d.settings.layer, 2);
  Step();
  EXPECT_EQ(Draws().size(), expected) << "the draws are for one frame only, not added up";
}

TEST_F(DebugDraw, ConvexMeshCollidersAreDrawnFromTheirHull) {
  std::vector<Vector3> points;
  // The bits of c pick the sign of each coordinate, which gives the eight corners of a cube with
  // side 2.
  for (int c = 0; c < 8; ++c) points.push_back({c & 1 ? 1.0f : -1.0f, c & 2 ? 1.0f : -1.0f, c & 4 ? 1.0f : -1.0f});
  points.push_back({0, 0, 0});  // inside: not part of the hull
  auto hull = ColliderRenderUtility::HullMesh(points);
  ASSERT_EQ(hull->subMeshCount(), 1);
  // Twelve triangles of three indices make 36. More are allowed, since a flat face can be split in
  // other ways.
  EXPECT_GE(hull->GetIndexCount(0), 36u);  // at least the twelve triangles of the cube
  // For points of this cube the sum of the absolute coordinates is 3 only at a corner; the inner
  // point would give 0.
  for (const Vector3& v : hull->vertices()) EXPECT_NEAR(std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z), 3.0f, 1e-3f);
  ExpectNear(hull->bounds().min(), {-1, -1, -1}, "hull min");
  // Two points enclose no volume, and the answer is a mesh without submeshes, not an exception.
  EXPECT_EQ(ColliderRenderUtility::HullMesh({{0, 0, 0}, {1, 0, 0}})->subMeshCount(), 0) << "too few points";

  Engine::GameObject* go = Engine::GameObject::Create("Hull");
  go->AddComponent<Engine::MeshCollider>()->points = points;
  go->AddComponent<ColliderRenderer>();
  Step();
  ASSERT_EQ(Draws().size(), 1u);
  ExpectNear(WorldBox(Draws()[0]).max(), {1, 1, 1}, "hull box");
}

// Area 0 has a fixed colour of its own. From area 1 to 3, bit 1 is added and red rises from 63 to
// 189; from 3 to 31, bits 2 to 4 are added, red rises to 252 and green from 63 to 252, while blue
// stays.
TEST(NavMeshColors, AreaColoursFollowTheirBits) {
  struct Case { int area; Color color; };
  const Case cases[] = {
      {0, {0, 0.75f, 1, 0.5f}},
      {1, {63 / 255.0f, 63 / 255.0f, 189 / 255.0f, 0.5f}},
      {3, {189 / 255.0f, 63 / 255.0f, 189 / 255.0f, 0.5f}},
      {31, {252 / 255.0f, 252 / 255.0f, 189 / 255.0f, 0.5f}},
  };
  for (const Case& c : cases) ExpectColor(NavMeshColors::DefaultColor(c.area), c.color, "area " + std::to_string(c.area));
  EXPECT_EQ(NavMeshColors::Bit(5, 2), 1);
  EXPECT_EQ(NavMeshColors::Bit(5, 33), 0) << "bit 33 is bit 1";
  // The sign bit must come out as 1; a signed right shift without a mask would give -1.
  EXPECT_EQ(NavMeshColors::Bit(-1, 31), 1);
  EXPECT_EQ(NavMeshColors::Slot(33), 1);
  // Slots wrap at 32, so 63 becomes 31.
  EXPECT_EQ(NavMeshColors::Slot(63), 31);
  ExpectColor(NavMeshColors::Defaults()[3], NavMeshColors::DefaultColor(3), "the table");
}

TEST(NavMeshColors, TrianglesAreGroupedByAreaInOrderOfFirstUse) {
  NavMeshTriangulation t;
  t.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
  t.indices = {0, 1, 2, 1, 3, 2, 0, 2, 3, 2, 1, 0};
  // One area for each three indices: triangles 0 and 2 belong to area 4, triangle 1 to area 0 and
  // triangle 3 to area 1.
  t.areas = {4, 0, 4, 1};
  const AreaSubMeshes g = GroupTrianglesByArea(t);
  // Area 4 comes first because it is met first; the areas are not sorted. The index lists below
  // follow the same order.
  EXPECT_EQ(g.areas, (std::vector<int32_t>{4, 0, 1}));
  ASSERT_EQ(g.indices.size(), 3u);
  EXPECT_EQ(g.indices[0], (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(g.indices[1], (std::vector<uint32_t>{1, 3, 2}));
  EXPECT_EQ(g.indices[2], (std::vector<uint32_t>{2, 1, 0}));

  // Four triangles with three areas cannot be matched up and must be refused.
  t.areas.pop_back();
  EXPECT_THROW(GroupTrianglesByArea(t), std::invalid_argument);
  // Restores the matching count, so the next throw can only come from index 9, which lies beyond
  // the four vertices.
  t.areas.push_back(1);
  t.indices[5] = 9;
  EXPECT_THROW(GroupTrianglesByArea(t), std::invalid_argument);
}

TEST_F(DebugDraw, BillboardKeepsItsScreenSizeAndFacesTheCamera) {
  // Without a camera the size falls back to 20.
  EXPECT_EQ(Billboard::HandleSize({0, 0, 0}, nullptr), 20.0f);
  Engine::GameObject* camGo = Engine::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Engine::Camera>();
  Engine::Screen::SetSize(540, 960);
  // One unit across spans H / (2 d tan(fov / 2)) pixels at depth d: 40 pixels here.
  const float depth = 960.0f / (40.0f * 2.0f * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f));
  Engine::GameObject* go = Engine::GameObject::Create("Billboard");
  // Placed off the camera's axis, so facing the camera's position and facing its plane are
  // different directions.
  go->transform()->SetPosition({0.5f, 0.3f, depth});
  auto* bb = go->AddComponent<Billboard>();
  bb->m_useHandleSize = true;
  bb->m_handleSizeScale = 1.5f;
  Step();
  // At 40 pixels a unit the handle size is 2, and the scale of 1.5 makes it 3.
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f * 1.5f, 1e-3f);
  const Vector3 toCamera = (camGo->transform()->position() - go->transform()->position()).normalized();
  ExpectNear(go->transform()->forward(), toCamera, "faces the camera");

  bb->m_faceToCameraPlane = true;
  bb->m_flipForward = true;
  camGo->transform()->SetPosition({0, 0, -depth});  // twice as far: twice the size keeps 40 pixels
  Step();
  EXPECT_NEAR(go->transform()->localScale().x, 4.0f * 1.5f, 1e-3f);
  // Facing the plane would point along -z, against the view; the flip turns that to +z. The
  // sideways offset no longer matters.
  ExpectNear(go->transform()->forward(), {0, 0, 1}, "flipped, along the view");

  bb->m_flipForward = false;
  bb->m_useHandleSize = false;
  camGo->transform()->SetPosition({0, 0, 2 * depth});  // the object is now behind the camera
  Step();
  // The camera's plane is now at z = 2 x depth and the object at z = depth, so the way to the
  // plane is +z without a flip.
  ExpectNear(go->transform()->forward(), {0, 0, 1}, "behind the camera, the foot of the perpendicular is ahead of it");
}

}  // namespace
