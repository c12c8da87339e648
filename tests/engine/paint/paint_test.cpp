// Painting in UV space on the real GPU (EGL surfaceless): what lands where, in which order.

#include <gtest/gtest.h>

#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/shader.h"
#include "engine/object/game_object.h"
#include "engine/paint/paint.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

// Side of the base texture in texels; the square is one unit wide, so a texel covers 1/64 of a
// unit.
constexpr int SIZE = 64;
// Differs from the brush colours and from the white of a surface without a base, so a sample shows
// which of them it hit.
const Color GREY{0.5f, 0.5f, 0.5f, 1.0f};

// A unit square in the xy plane whose UVs are its position + 0.5, facing -z.
std::shared_ptr<Mesh> Square() {
  auto m = std::make_shared<Mesh>("Square");
  m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  // The normals decide whether a decal paints the surface, so the facing of -z matters to the
  // decal tests.
  m->SetNormals(std::vector<Vector3>(4, Vector3::back()));
  m->SetUVs(0, std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m->SetTriangles({0, 2, 1, 0, 3, 2});
  // Painters are matched to meshes by their bounds, so these must fit the vertices.
  m->RecalculateBounds();
  return m;
}

class PaintTest : public MillraceTest::EngineFixture {
 protected:
  std::unique_ptr<GpuContext> gpu;
  void SetUp() override {
    EngineFixture::SetUp();
    try {
      gpu = GpuContext::Create({});
    } catch (const GpuUnavailable& e) {
      // The skip returns from SetUp and the test body does not run, but TearDown still does, with
      // gpu null.
      GTEST_SKIP() << e.what();
    }
    SetAssetRoot(Engine::BuiltInAssetRoot());
  }
  void TearDown() override {
    // Pending paints, scene objects and cached shaders are let go first, while the GPU context
    // still exists; gpu.reset() has to come last.
    PaintQueue::Reset();
    EngineFixture::TearDown();
    Shader::ClearCache();
    gpu.reset();
  }

  /// A grey square at the origin whose material has a SIZE² grey base texture (none when
  /// `withBase` is false).
  MeshRenderer* Target(bool withBase = true) {
    GameObject* go = GameObject::Create("Target");
    go->AddComponent<MeshFilter>()->mesh = Square();
    auto* r = go->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(Shader::Find("Millrace/Unlit"), "Grey");
    if (withBase) {
      auto base = std::make_shared<Texture2D>(SIZE, SIZE);
      base->SetPixels32(std::vector<Color32>(SIZE * SIZE, Color32::FromColor(GREY)));
      base->Apply();
      material->SetTexture("_MainTex", base);
    }
    // A single material, so the painted texture belongs to slot 0, the one Painted asks for.
    r->sharedMaterials = {material};
    return r;
  }
  template <typename P> P* MakePainter(Color c, float radius) {
    auto* p = GameObject::Create("Painter")->AddComponent<P>();
    p->color = c;
    p->radius = radius;
    p->hardness = 0.95f;
    return p;
  }
  /// The texel under the world point (x, y) of the square.
  static Color At(RenderTexture& rt, float x, float y) {
    Texture2D read(rt.width(), rt.height());
    // ReadPixels reads from the current render target, so rt is bound for the copy and unbound
    // afterwards.
    Graphics::SetRenderTarget(&rt);
    read.ReadPixels(0, 0, rt.width(), rt.height(), 0, 0);
    Graphics::SetRenderTarget(nullptr);
    // For x = 0.25 and a width of 64: 0.75 * 64 = texel 48. x and y must stay below 0.5, as 0.5
    // would give 64, one past the last texel.
    int px = static_cast<int>((x + 0.5f) * static_cast<float>(rt.width()));
    int py = static_cast<int>((y + 0.5f) * static_cast<float>(rt.height()));
    return read.GetPixel(px, py);
  }
  // Null as long as nothing has been painted on the renderer, because the surface component is
  // created by the painting itself.
  static std::shared_ptr<RenderTexture> Painted(MeshRenderer* r) {
    auto* s = r->GetComponent<PaintableSurface>();
    return s ? s->Find(0) : nullptr;
  }
};

// Alpha is not compared. The tolerance of 0.02 is about five steps of an 8-bit channel.
void ExpectColor(Color got, Color want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 0.02f) << where;
  EXPECT_NEAR(got.g, want.g, 0.02f) << where;
  EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

TEST_F(PaintTest, SpherePaintsInsideItsRadiusOnlyIntoACopyOfTheBaseTexture) {
  MeshRenderer* r = Target();
  auto* sphere = MakePainter<SpherePainter>(Color::red(), 0.15f);
  // The samples below lie 0, 0.1 and 0.35 away from this centre, against a radius of 0.15; the far
  // corner is about 0.71 away.
  sphere->Paint({0.25f, 0.25f, 0.0f}, Quaternion::identity());
  EXPECT_EQ(Painted(r), nullptr) << "paints wait for the flush";
  PaintQueue::Flush();

  auto rt = Painted(r);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->width(), SIZE);
  EXPECT_EQ(rt->height(), SIZE);
  const ShaderValue* main = r->sharedMaterial()->properties().Find("_MainTex");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->texture, rt) << "the material shows the painted texture";
  ExpectColor(At(*rt, 0.25f, 0.25f), Color::red(), "the centre");
  ExpectColor(At(*rt, 0.25f, 0.15f), Color::red(), "inside the radius");
  ExpectColor(At(*rt, 0.25f, -0.1f), GREY, "beyond the radius");
  ExpectColor(At(*rt, -0.25f, -0.25f), GREY, "the far corner");
}

TEST_F(PaintTest, ASphereThatMissesTheMeshLeavesItUnpainted) {
  MeshRenderer* r = Target();
  // The centre is 1 unit off the plane, so with a radius of 0.2 the sphere gets no nearer than z =
  // 0.8.
  MakePainter<SpherePainter>(Color::red(), 0.2f)->Paint({0.0f, 0.0f, 1.0f}, Quaternion::identity());
  PaintQueue::Flush();
  EXPECT_EQ(r->GetComponent<PaintableSurface>(), nullptr) << "bounds that do not meet make no texture";
}

TEST_F(PaintTest, DecalPaintsOnlySurfacesFacingItsProjection) {
  struct Case {
    const char* name;
    Quaternion rotation;
    bool paints;
  } cases[] = {{"looking along +z at the front", Quaternion::identity(), true},
               {"looking along -z from behind", Quaternion::Euler(0, 180, 0), false}};
  for (const Case& c : cases) {
    ResetEngine(60.0);
    MeshRenderer* r = Target();
    MakePainter<DecalPainter>(Color::blue(), 0.1f)->Paint({-0.2f, 0.2f, 0.0f}, c.rotation);
    PaintQueue::Flush();
    auto rt = Painted(r);
    // The texture exists in both cases, since the bounds meet either way; the facing decides only
    // whether colour lands in it.
    ASSERT_NE(rt, nullptr) << c.name;
    ExpectColor(At(*rt, -0.2f, 0.2f), c.paints ? Color::blue() : GREY, c.name);
    ExpectColor(At(*rt, 0.2f, -0.2f), GREY, c.name);
  }
}

TEST_F(PaintTest, DecalProjectsItsSquareNotACircle) {
  MeshRenderer* r = Target();
  // The corner sampled below is about 0.212 from the centre, beyond the radius of 0.2, yet each
  // coordinate is within 0.2.
  MakePainter<DecalPainter>(Color::blue(), 0.2f)->Paint(Vector3::zero(), Quaternion::identity());
  PaintQueue::Flush();
  auto rt = Painted(r);
  ASSERT_NE(rt, nullptr);
  // (0.15, 0.15) lies outside a circle of radius 0.2 but inside the square of half-side 0.2.
  ExpectColor(At(*rt, 0.15f, 0.15f), Color::blue(), "a corner of the square");
  ExpectColor(At(*rt, 0.3f, 0.0f), GREY, "beyond the square");
}

TEST_F(PaintTest, ABrushTextureShapesTheDecal) {
  MeshRenderer* r = Target();
  // Opaque on its right half, clear on its left.
  auto brush = std::make_shared<Texture2D>(8, 8, FilterMode::Point);
  // Columns 0 to 3 get alpha 0 and columns 4 to 7 alpha 1.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) brush->SetPixel(x, y, {1, 1, 1, x >= 4 ? 1.0f : 0.0f});
  brush->Apply();
  auto* decal = MakePainter<DecalPainter>(Color::blue(), 0.3f);
  decal->brushTexture = brush;
  decal->Paint(Vector3::zero(), Quaternion::identity());
  PaintQueue::Flush();
  auto rt = Painted(r);
  ASSERT_NE(rt, nullptr);
  // The decal is 0.6 wide, so x = 0.15 falls at 0.75 of its width, in brush column 6, and x =
  // -0.15 at 0.25, in column 2. Both are well away from the edge between the halves.
  ExpectColor(At(*rt, 0.15f, 0.0f), Color::blue(), "the opaque half");
  ExpectColor(At(*rt, -0.15f, 0.0f), GREY, "the clear half");
}

TEST_F(PaintTest, HigherPriorityLandsOnTopWhateverTheCallOrder) {
  MeshRenderer* r = Target();
  auto* red = MakePainter<SpherePainter>(Color::red(), 0.2f);
  auto* blue = MakePainter<SpherePainter>(Color::blue(), 0.2f);
  // Red is called first but has the higher priority; in call order blue would cover it.
  red->Paint(Vector3::zero(), Quaternion::identity(), {.priority = 1});
  blue->Paint(Vector3::zero(), Quaternion::identity(), {.priority = 0});
  EXPECT_EQ(PaintQueue::PendingCount(), 2u);
  PaintQueue::Flush();
  EXPECT_EQ(PaintQueue::PendingCount(), 0u);
  ExpectColor(At(*Painted(r), 0.0f, 0.0f), Color::red(), "the centre");
}

TEST_F(PaintTest, PressureScalesTheBrushStrength) {
  MeshRenderer* r = Target();
  // Pressure 0.5 mixes half of the white with half of the grey: 0.5 * 1 + 0.5 * 0.5 = 0.75.
  MakePainter<SpherePainter>(Color::white(), 0.2f)->Paint(Vector3::zero(), Quaternion::identity(), {.pressure = 0.5f});
  PaintQueue::Flush();
  // Half of white over grey.
  ExpectColor(At(*Painted(r), 0.0f, 0.0f), {0.75f, 0.75f, 0.75f, 1.0f}, "the centre");
}

TEST_F(PaintTest, LayerMaskAndMissingBaseTexture) {
  MeshRenderer* hidden = Target();
  hidden->gameObject()->SetLayer(3);
  auto* sphere = MakePainter<SpherePainter>(Color::red(), 0.2f);
  // Bit 0 admits layer 0 only; the target on layer 3 would need 1 << 3.
  sphere->layerMask = 1 << 0;
  sphere->Paint(Vector3::zero(), Quaternion::identity());
  PaintQueue::Flush();
  EXPECT_EQ(hidden->GetComponent<PaintableSurface>(), nullptr) << "a layer outside the mask is not painted";

  // The hidden square stays in the same place, so the second paint meets both and must pick this
  // one.
  MeshRenderer* plain = Target(false);
  sphere->Paint(Vector3::zero(), Quaternion::identity());
  PaintQueue::Flush();
  auto rt = Painted(plain);
  ASSERT_NE(rt, nullptr);
  // Without a base texture there is no size to copy, so the default applies.
  EXPECT_EQ(rt->width(), PaintableSurface::DEFAULT_SIZE);
  ExpectColor(At(*rt, 0.0f, 0.0f), Color::red(), "the spot");
  ExpectColor(At(*rt, -0.4f, -0.4f), Color::white(), "a texture without a base starts white");
}

TEST_F(PaintTest, PaintsDrawnAfterTheFrameUpdates) {
  MeshRenderer* r = Target();
  MakePainter<SpherePainter>(Color::red(), 0.2f)->Paint(Vector3::zero(), Quaternion::identity());
  // There is no Flush call here: the frame itself must empty the queue.
  Step();
  EXPECT_EQ(PaintQueue::PendingCount(), 0u);
  ASSERT_NE(Painted(r), nullptr);
  ExpectColor(At(*Painted(r), 0.0f, 0.0f), Color::red(), "the centre");
}

}  // namespace
