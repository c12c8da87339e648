// Hierarchy drawing and measuring, reading a render texture of another size, the self-
// destroying component, and the contact renderer.

#include <gtest/gtest.h>

#include <stdexcept>

#include "devtools/debugdraw/ContactForwarding.h"
#include "devtools/debugdraw/GraphicsUtils.h"
#include "devtools/debugdraw/KillMePlease.h"
#include "devtools/debugdraw/RenderUtils.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/object/world.h"
#include "engine/render/immediate_draw.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/gpu/gpu_fixture.h"
#include "engine/physics_components/physics_components.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace TQTools;
using Engine::Vector3;

// The tolerance of 1e-4 allows for rounding in the transform arithmetic. EXPECT rather than ASSERT
// lets one bad vector report all three axes.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Gives a cube of side 1 centred on its object, so its box reaches 0.5 to either side of `at`. The
// position is set after parenting and is in world space: a child at x = 6 under a root at x = 5
// lies 1 from it. The static material is shared by the cubes of all tests.
Engine::GameObject* Cube(const std::string& name, Vector3 at, Engine::Transform* parent = nullptr) {
  static auto s_material = std::make_shared<Engine::Material>(nullptr, "plain");
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  go->transform()->SetPosition(at);
  go->AddComponent<Engine::MeshFilter>()->mesh = Engine::Primitives::CreateCube();
  go->AddComponent<Engine::MeshRenderer>()->sharedMaterials.push_back(s_material);
  return go;
}

class RenderUtilsTest : public MillraceTest::EngineFixture {
 protected:
  // Recorded draws are global, so they are dropped here; otherwise the draw counts below could
  // include those of an earlier test.
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::ImmediateDraw::Clear();
  }
};

TEST_F(RenderUtilsTest, BoundsUniteTheHierarchyAndMovedObjectsGoBack) {
  Engine::GameObject* root = Cube("Root", {0, 0, 0});
  Cube("Child", {3, 0, 0}, root->transform());
  Engine::GameObject* hidden = Cube("Hidden", {0, 0, -5}, root->transform());
  hidden->SetActive(false);
  Engine::GameObject::Create("NoMesh", root->transform())->AddComponent<Engine::MeshRenderer>();  // all-zero box

  // The root covers x from -0.5 to 0.5 and the child 2.5 to 3.5, so the union ends at 3.5. The
  // hidden cube would pull min z down to -5.5, which is how the next check tells that it was
  // included.
  Engine::Bounds b = RenderUtils::GetWorldRenderableBounds(root, false);
  ExpectNear(b.min(), {-0.5f, -0.5f, -0.5f}, "min");
  ExpectNear(b.max(), {3.5f, 0.5f, 0.5f}, "max");
  EXPECT_NEAR(RenderUtils::GetRenderableBounds(root, true).min().z, -5.5f, 1e-4f) << "inactive on request";

  root->transform()->SetPosition({10, 0, 0});
  // Measuring moves the root for a moment: the child's far face at 3.5 becomes 7 at twice the
  // size, and the root's own x = 10 must not show in the result. The two checks after it make sure
  // that the move was undone.
  b = RenderUtils::GetRenderableBounds(root, {0, 0, 0}, Engine::Quaternion::identity(), {2, 2, 2}, false);
  ExpectNear(b.max(), {7, 1, 1}, "measured at the origin, twice the size");
  ExpectNear(root->transform()->position(), {10, 0, 0}, "put back");
  ExpectNear(root->transform()->localScale(), {1, 1, 1}, "put back");

  root->transform()->SetEulerAngles({0, 90, 0});
  // The child's far face, 3.5 from the root, must not appear here, and the 90 degree turn must
  // still be there afterwards.
  b = RenderUtils::GetLocalRenderableBounds(root, false, false);
  ExpectNear(b.max(), {0.5f, 0.5f, 0.5f}, "own renderer only");
  EXPECT_NEAR(root->transform()->eulerAngles().y, 90.0f, 1e-3f);

  // The callable throws while the root stands at its temporary pose, so the restore has to happen
  // during unwinding as well as on a normal return.
  EXPECT_THROW(RenderUtils::MeasureAt(root, {0, 0, 0}, Engine::Quaternion::identity(), {5, 5, 5},
                                      []() -> Engine::Bounds { throw std::runtime_error("measure failed"); }),
               std::runtime_error);
  ExpectNear(root->transform()->position(), {10, 0, 0}, "put back after the throw");
  ExpectNear(root->transform()->localScale(), {1, 1, 1}, "put back after the throw");

  // The hierarchy holds four renderers, counting the one on the inactive object, and the walk
  // visits three of them.
  int seen = 0;
  RenderUtils::RenderActionRecursive(root, [&](Engine::MeshRenderer&) { ++seen; });
  EXPECT_EQ(seen, 3);
}

TEST_F(RenderUtilsTest, DrawMeshRecursiveDrawsEachRendererRelativeToTheRoot) {
  Engine::GameObject* root = Cube("Root", {5, 0, 0});
  Cube("Child", {6, 0, 0}, root->transform());
  Engine::GameObject* off = Cube("Off", {7, 0, 0}, root->transform());
  off->GetComponent<Engine::MeshRenderer>()->SetEnabled(false);
  auto highlight = DefaultMaterials::HighlightColored();
  // Each matrix is taken relative to the root and then placed at the given position: the child at
  // 6 under a root at 5 lands at x = 1, y = 2. The cube with the disabled renderer adds no draw,
  // which leaves two.
  GraphicsUtils::DrawMeshRecursive(root, {0, 2, 0}, Engine::Quaternion::identity(), {1, 1, 1}, highlight);
  const auto& draws = Engine::ImmediateDraw::ThisFrame();
  ASSERT_EQ(draws.size(), 2u);
  ExpectNear(draws[0].matrix.MultiplyPoint3x4({0, 0, 0}), {0, 2, 0}, "the root at the given place");
  ExpectNear(draws[1].matrix.MultiplyPoint3x4({0, 0, 0}), {1, 2, 0}, "the child keeps its offset");
  for (const auto& d : draws) EXPECT_EQ(d.material, highlight);
}

TEST_F(RenderUtilsTest, KillMePleaseDestroysAfterItsTime) {
  struct Case { bool onAwake; bool activeAtFirst; };
  for (Case c : {Case{true, true}, Case{false, true}}) {
    Engine::GameObject* go = Engine::GameObject::Create("Doomed");
    // The object stays inactive until both fields are set, so the component is first activated
    // with its final values.
    go->SetActive(false);
    auto* k = go->AddComponent<KillMePlease>();
    k->m_onAwake = c.onAwake;
    k->m_killTime = 0.5f;
    go->SetActive(true);
    Engine::Ref<Engine::GameObject> ref(go);
    // 0.4 s is short of the 0.5 s kill time and 0.4 + 0.2 = 0.6 s is past it. The Ref turns false
    // once the object is destroyed, which a raw pointer could not show.
    Simulate(0.4);
    EXPECT_TRUE(ref) << "onAwake " << c.onAwake;
    Simulate(0.2);
    EXPECT_FALSE(ref) << "onAwake " << c.onAwake;
  }
}

TEST_F(RenderUtilsTest, CollisionRendererDrawsTheOtherColliderInRed) {
  Engine::PhysicsSystem::Get().Reset();
  UseFrameRate(50.0);  // one physics step a frame
  Engine::GameObject* other = Engine::GameObject::Create("Other");
  other->transform()->SetPosition({0, -2, 0});
  other->AddComponent<Engine::BoxCollider>()->size = {4, 1, 4};
  Engine::GameObject* watcher = Engine::GameObject::Create("Watcher");
  watcher->AddComponent<Engine::BoxCollider>();
  watcher->AddComponent<Engine::Rigidbody>();
  watcher->AddComponent<CollisionRenderer>();
  Step(60);  // falls onto the floor and rests there, touching it every step
  // The floor's top is at -2 + 0.5 = -1.5, and the watcher's box reaches 0.5 below its centre, so
  // it rests at y = -1.
  ASSERT_NEAR(watcher->transform()->position().y, -1.0f, 0.05f);
  const auto& draws = Engine::ImmediateDraw::ThisFrame();
  ASSERT_EQ(draws.size(), 1u) << "one draw, of the collider touched";
  EXPECT_EQ(draws[0].settings.color->r, 1.0f);
  EXPECT_EQ(draws[0].settings.color->g, 0.0f);
  ExpectNear(draws[0].matrix.MultiplyPoint3x4({0, 0, 0}), {0, -2, 0}, "at the other collider, not the watcher");
  Engine::PhysicsSystem::Get().Reset();
}

class RenderTexturePixels : public MillraceTest::GpuTest {};

TEST_F(RenderTexturePixels, OnlyTheSharedSizeIsCopiedAndTheTargetIsRestored) {
  Engine::RenderTextureDescriptor d;
  d.width = 16;
  d.height = 16;
  d.filter = Engine::FilterMode::Point;
  Engine::RenderTexture source(d), other(d);
  Engine::Graphics::SetRenderTarget(&source);
  Engine::Graphics::Clear(true, true, Engine::Color::red());
  Engine::Graphics::SetRenderTarget(&other);
  struct Case { int w, h; };
  // The shared area is the smaller size on each axis: 16x8 for the 32x8 texture and 8x16 for the
  // 8x32 one. Its last pixels are therefore (15, 7) and (7, 15). `other` stays bound throughout so
  // that a target left changed would be noticed.
  for (Case c : {Case{32, 8}, Case{8, 32}, Case{16, 16}}) {
    Engine::Texture2D texture(c.w, c.h, Engine::FilterMode::Point);
    ASSERT_NO_THROW(GraphicsUtils::GetRTPixels(source, texture)) << c.w << "x" << c.h;
    EXPECT_EQ(texture.GetPixel32(0, 0), (Engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture.GetPixel32(std::min(c.w, 16) - 1, std::min(c.h, 16) - 1), (Engine::Color32{255, 0, 0, 255}));
    if (c.w > 16) {
      EXPECT_NE(texture.GetPixel32(20, 0), (Engine::Color32{255, 0, 0, 255})) << "past the source";
    }
    EXPECT_EQ(Engine::Graphics::GetRenderTarget(), &other);
  }
  // The render textures are locals, so the target is unbound before they are destroyed.
  Engine::Graphics::SetRenderTarget(nullptr);
}

}  // namespace
