// Probes and balloons against the real GPU ray test (EGL surfaceless).

#include <gtest/gtest.h>

#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/texture.h"
#include "engine/render/camera.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/fluid_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"
#include "engine/render/render_system.h"
#include "game/board/Ballon.h"
#include "game/board/Bubbles.h"
#include "game/board/GraphicsRaycast.h"
#include "tests/game/board/board_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

// Takes up a turn in the probe rotation and does nothing with it.
struct Idle : HitInterface {
  void CallUpdate() override {}
};

// Adds a GPU context to the board. Where none can be created the test is skipped, not failed;
// TearDown still runs then, with gpu null.
class ProbeGpuTest : public MillraceTest::BoardFixture {
 protected:
  std::unique_ptr<GpuContext> gpu;
  void SetUp() override {
    BoardFixture::SetUp();
    try {
      gpu = GpuContext::Create({});
    } catch (const GpuUnavailable& e) {
      GTEST_SKIP() << e.what();
    }
  }
  void TearDown() override {
    // The ray test's camera, target and shader go first, then the world, and the context last,
    // because GPU resources have to be released while their context still exists.
    GraphicsRaycast::Cleanup();
    BoardFixture::TearDown();
    gpu.reset();
  }
  /// A solid cube (any material: the ray test draws everything with its own shader).
  GameObject* Block(Vector3 at) {
    GameObject* go = GameObject::Create("Block");
    go->transform()->SetPosition(at);
    // Half size, so a face lies 0.25 from the centre along each axis; the distances in the tests
    // rely on this.
    go->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    go->AddComponent<MeshFilter>()->mesh = Primitives::CreateCube();
    auto* r = go->AddComponent<MeshRenderer>();
    r->sharedMaterials.push_back(std::make_shared<Material>(Shader::Find("Millrace/Unlit"), "Block"));
    return go;
  }
  Ballon* MakeBalloon(float increment) {
    GameObject* go = GameObject::Create("Balloon");
    // Inactive until its fill rate and ray length are set.
    go->SetActive(false);
    auto* b = go->AddComponent<Ballon>();
    b->m_increment = increment;
    b->m_raySize = 1.0f;
    go->SetActive(true);
    return b;
  }
};

// The block at 2.25 has its near face at 2.25 - 0.25 = 2.0. A range of 4 reaches it and a range of
// 1 does not.
TEST_F(ProbeGpuTest, ARayTestSeesASurfaceAtItsDistanceAndMissesEmptySpace) {
  Block({0, 0, 2.25f});
  GraphicsRaycastHit hit;
  EXPECT_TRUE(GraphicsRaycast::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f, -1));
  EXPECT_NEAR(hit.point.z, 2.0f, 0.05f);
  EXPECT_FALSE(GraphicsRaycast::Raycast({0, 0, 0}, {0, 1, 0}, hit, 4.0f, -1));
  // The hit still held the earlier result, so this shows that a miss resets the point.
  EXPECT_TRUE(hit.point == Vector3(0, 0, 0));
  EXPECT_FALSE(GraphicsRaycast::Raycast({0, 0, 0}, {0, 0, 1}, hit, 1.0f, -1)) << "beyond the far plane";
}

TEST_F(ProbeGpuTest, TestsRenderThroughTheRayCameraSoItsSettingsCount) {
  Block({0, 0, 2.25f});
  Camera* cam = GraphicsRaycast::RayCam();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject()->name(), "Graphics Raycast camera");
  EXPECT_FALSE(cam->enabled()) << "renders only when asked";
  ASSERT_NE(GraphicsRaycast::RT(), nullptr);
  // One pixel is enough, as a test follows a single ray.
  EXPECT_EQ(GraphicsRaycast::RT()->width(), 1);
  EXPECT_EQ(GraphicsRaycast::RT()->height(), 1);
  EXPECT_EQ(cam->targetTexture, GraphicsRaycast::RT());
  ASSERT_NE(GraphicsRaycast::shader(), nullptr);
  EXPECT_EQ(GraphicsRaycast::shader()->name(), "Hidden/Raycast");
  EXPECT_EQ(cam->replacementShader(), GraphicsRaycast::shader().get());

  GraphicsRaycastHit hit;
  ASSERT_TRUE(GraphicsRaycast::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f, -1));
  EXPECT_NEAR(cam->transform()->position().z, 0.0f, 1e-6f);
  // Raycast moves the camera to the ray's origin and takes the range as its far plane, but leaves
  // the near plane alone. That is why the change below has an effect.
  EXPECT_FLOAT_EQ(cam->farClipPlane, 4.0f);
  // The block reaches from 2.0 to 2.5, so a near plane at 3.0 cuts it off completely.
  cam->nearClipPlane = 3.0f;  // the whole block now lies in front of the near plane
  EXPECT_FALSE(GraphicsRaycast::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f, -1)) << "the camera's own near plane applies";
  cam->nearClipPlane = 0.01f;
  EXPECT_TRUE(GraphicsRaycast::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f, -1));

  // Cleanup destroys the camera at once, so it cannot be found by name; asking for it again builds
  // a new one.
  GraphicsRaycast::Cleanup();
  EXPECT_EQ(World::Get().Find("Graphics Raycast camera"), nullptr);
  EXPECT_NE(GraphicsRaycast::RayCam(), nullptr) << "made again on the next use";
}

TEST_F(ProbeGpuTest, AWetProbePushesItsWheel) {
  Mills* m = Spawn(0, 0);
  Step();
  Vector3 probe = m->m_hitPoint[0]->transform()->position();
  Vector3 up = m->m_hitPoint[0]->transform()->up();
  // Placed along the probe's own up direction, since probes sit at different angles around the
  // wheel.
  Block(probe + up * 0.4f);
  // Raised from the fixture's 0.3 so that the probe's ray reaches well into the block.
  config->hitDistance = 1.0f;
  Step(3);  // the rotation reaches the probe
  EXPECT_GT(std::fabs(m->m_rBody->angularVelocity().z), 0.0f);
}

TEST_F(ProbeGpuTest, ABalloonFillsByTheFrameTimeOfItsTurnsAndPaysOnce) {
  config->ballonMoney = 25;
  Ballon* b = MakeBalloon(1.0f);
  Block(b->transform()->position() + Vector3(0, 0.6f, 0));
  Idle other;
  GameManager::Instance()->AddHitPoint(&other);  // the balloon's turn comes every other frame
  auto* bank = TQGameplay::BaseBank::Instance();
  bank->OverrideMoney(0, "");
  UseFrameRate(60.0);
  Step(60);
  EXPECT_NEAR(b->m_duration, 0.5f, 1.0f / 60.0f) << "30 turns of 1/60 s, not 60";
  EXPECT_FALSE(b->m_finish);
  Step(80);
  EXPECT_TRUE(b->m_finish);
  EXPECT_EQ(bank->Money(""), 25);
  Step(60);
  EXPECT_EQ(bank->Money(""), 25) << "a burst balloon never pays twice";
  // The idle target is a local object, so it leaves the rotation before the test returns.
  GameManager::Instance()->RemoveHit(&other);
}

}  // namespace

namespace {

class FluidTest : public ProbeGpuTest {};

// Captures the same moment twice, with the bubbles registered for the fluid pass and without.
// Whatever differs was drawn by that pass, and it has to differ more in the stream's columns than
// at the edge.
TEST_F(FluidTest, TheStreamIsCompositedAsALiquidOverTheScene) {
  GameObject* spawn = GameObject::Create("Spawn");
  spawn->transform()->SetPosition({0, 3, 0});
  // Half a turn about z points the spawn's up axis downward, so the stream pours down through the
  // view.
  spawn->transform()->SetRotation(Quaternion::Euler(0, 0, 180));
  GameObject* go = GameObject::Create("Stream");
  go->SetActive(false);
  auto* bubbles = go->AddComponent<Bubbles>();
  bubbles->population = 2048;
  bubbles->m_spawnPoint = Ref<Transform>(spawn->transform());
  bubbles->m_fizziness = 40;
  bubbles->m_maxBubbleSpeed = 3;
  bubbles->m_renderParticles = false;  // only the fluid pass draws the stream
  go->SetActive(true);
  ASSERT_TRUE(bubbles->initialised());
  UseFrameRate(60.0);
  // A second and a half lets the stream grow long enough to be seen.
  Step(90);
  // Mean change of colour between the two pictures over a column of pixels around x.
  auto change = [](const Texture2D& a, const Texture2D& b, int x0, int x1) {
    // Averages the summed red, green and blue differences per pixel. Column x1 is not included, so
    // 57 to 78 covers 21 columns of 240 pixels.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        Color ca = a.GetPixel(x, y), cb = b.GetPixel(x, y);
        sum += std::fabs(ca.r - cb.r) + std::fabs(ca.g - cb.g) + std::fabs(ca.b - cb.b);
      }
    return sum / n;
  };
  auto a = RenderSystem::Get().Capture(135, 240);
  // No Step between the captures: the scene must not move, or the difference would include motion.
  FluidRenderer::Get().Unregister(bubbles);
  auto b = RenderSystem::Get().Capture(135, 240);
  double stream = change(*a, *b, 57, 78);  // where the stream pours
  double side = change(*a, *b, 0, 20);     // far from it
  EXPECT_GT(stream, 0.0) << "the fluid pass draws the stream";
  EXPECT_GT(stream, side) << "and draws it where the stream is";
}

}  // namespace

namespace {

class CameraRenderTest : public ProbeGpuTest {};

// The block lies on layer 10. A mask of -1 holds all bits and 1 << 10 just that layer, so both
// show it; 1 << 3 leaves it out.
TEST_F(CameraRenderTest, RendersOnDemandIntoItsTargetWithAReplacementShaderAndMask) {
  GameObject* block = Block({0, 0, 3});
  block->SetLayer(10);
  GameObject* camObj = GameObject::Create("Target camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->SetEnabled(false);  // renders only when asked
  // The background has zero alpha, so alpha above zero in the result must come from the block.
  cam->backgroundColor = Color::clear();
  RenderTextureDescriptor d;
  d.width = d.height = 8;
  cam->targetTexture = std::make_shared<RenderTexture>(d);
  cam->SetReplacementShader(Shader::Find("Hidden/Raycast"), "");
  struct Case {
    int mask;
    bool seen;
  };
  for (Case c : {Case{-1, true}, Case{1 << 10, true}, Case{1 << 3, false}}) {
    SCOPED_TRACE(c.mask);
    cam->cullingMask.value = c.mask;
    cam->Render();
    Texture2D pixel(8, 8, FilterMode::Point);
    // ReadPixels reads from the current render target, so the camera's target is bound for the
    // read and released again afterwards.
    Graphics::SetRenderTarget(cam->targetTexture.get());
    pixel.ReadPixels(0, 0, 8, 8, 0, 0);
    Graphics::SetRenderTarget(nullptr);
    float alpha = pixel.GetPixel(4, 4).a;
    if (c.seen) EXPECT_GT(alpha, 0.0f) << "the replacement writes distance over the far plane in alpha";
    else EXPECT_EQ(alpha, 0.0f);
  }
}

}  // namespace

namespace {

class TextureCacheTest : public ProbeGpuTest {};

// The first pixels of the two rows differ, red below and blue above, so an image loaded upside
// down would show blue at (0, 0).
TEST_F(TextureCacheTest, SpriteImagesUploadWithTheirBottomRowFirst) {
  auto dir = MillraceTest::FreshDataFolder("textures");
  Texture2D src(2, 2, FilterMode::Point);
  // Rows are given from the bottom: red and green first, then blue and white on top.
  src.SetPixels32({Color32{255, 0, 0, 255}, Color32{0, 255, 0, 255}, Color32{0, 0, 255, 255}, Color32{255, 255, 255, 255}});
  src.Apply();
  src.SavePNG(dir / "tile.png");
  // Moving the asset root moves the shaders' folder as well, so the real one is linked into the
  // temporary root.
  std::filesystem::create_directory_symlink(Engine::BuiltInAssetRoot() / "shaders", dir / "shaders");
  SetAssetRoot(dir);
  auto tex = TextureCache::Get("tile.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{255, 0, 0, 255})) << "row 0 is the bottom row, as written";
  EXPECT_EQ(tex->GetPixel32(0, 1), (Color32{0, 0, 255, 255}));
  // A missing image gives a null texture and no exception.
  EXPECT_FALSE(TextureCache::Get("missing.png"));
  // Both caches are static and would keep the temporary images for later tests.
  TextureCache::Clear();
  UiImages::Clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
