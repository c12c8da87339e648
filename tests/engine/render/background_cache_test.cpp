// The camera's cached background: sprites marked as background are drawn once into a cache
// and copied under the rest of the scene; every picture must be the one drawn without it,
// whatever changed since the cache was drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/sprite.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/gpu/gpu_fixture.h"

namespace {

using namespace Engine;

// What a picture is made of: a backdrop and a half-clear post that never move, a block that
// does, standing behind the post and reaching out on both sides of it (where the cached post's
// depth must hide it), and the capture's size.
struct Moment {
  std::string what;
  Vector3 postAt{0.5f, 0, 2};
  Color postColor{1, 0.2f, 0.1f, 0.6f};
  Vector3 cameraAt{0, 0, -4};
  int width = 64, height = 48;
  Rect viewport{0, 0, 1, 1};
};

// How many pixels two pictures of the same size disagree on (all of them when the sizes differ).
size_t Differing(const std::vector<Color32>& a, const std::vector<Color32>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] == b[i] ? 0 : 1;
  return n;
}

class BackgroundCacheTest : public MillraceTest::GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    GameObject* eye = GameObject::Create("Camera");
    camera = eye->AddComponent<Camera>();
    camera->backgroundColor = Color::black();
    backdrop = MakeSprite("Backdrop", {0, 0, 5}, {300, 300}, {0.2f, 0.3f, 0.6f, 1}, -10);
    backdrop->opaque = true;
    post = MakeSprite("Post", {}, {150, 200}, {}, -2);
    block = MakeSprite("Block", {-0.2f, 0.2f, 3}, {300, 80}, {0.1f, 0.9f, 0.2f, 1}, 0);
  }
  void TearDown() override { World::Get().Reset(); }

  static SpriteRenderer* MakeSprite(const std::string& name, Vector3 at, Vector2 pixels, Color color, int order) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = Rect(0, 0, pixels.x, pixels.y);
    r->sprite = sprite;
    r->color = color;
    r->sortingOrder = order;
    return r;
  }

  std::unique_ptr<Texture2D> Picture(const Moment& m, bool cached) {
    post->transform()->SetPosition(m.postAt);
    post->color = m.postColor;
    camera->transform()->SetPosition(m.cameraAt);
    camera->rect = m.viewport;
    backdrop->background = post->background = cached;
    return RenderSystem::Get().Capture(m.width, m.height, {0.5f, 0.5f, 0.5f, 1});
  }

  Camera* camera = nullptr;
  SpriteRenderer *backdrop = nullptr, *post = nullptr, *block = nullptr;
};

TEST_F(BackgroundCacheTest, EveryPictureIsTheOneDrawnWithoutTheCacheWhateverChangedSinceItWasDrawn) {
  const std::vector<Moment> moments = {
      {"first picture"},
      {"the same again, from the cache"},
      {"the post moved", {1.0f, -0.3f, 2}},
      {"the post recoloured", {1.0f, -0.3f, 2}, {0.9f, 0.9f, 0.1f, 0.5f}},
      {"the camera moved", {1.0f, -0.3f, 2}, {0.9f, 0.9f, 0.1f, 0.5f}, {0.4f, 0.1f, -5}},
      {"a larger picture", {1.0f, -0.3f, 2}, {0.9f, 0.9f, 0.1f, 0.5f}, {0.4f, 0.1f, -5}, 96, 80},
      {"and again", {1.0f, -0.3f, 2}, {0.9f, 0.9f, 0.1f, 0.5f}, {0.4f, 0.1f, -5}, 96, 80},
      {"the camera on the left half", {1.0f, -0.3f, 2}, {0.9f, 0.9f, 0.1f, 0.5f}, {0.4f, 0.1f, -5}, 96, 80, {0, 0, 0.5f, 1}},
      {"and on the whole frame again", {1.0f, -0.3f, 2}, {0.9f, 0.9f, 0.1f, 0.5f}, {0.4f, 0.1f, -5}, 96, 80},
  };
  // Drawn without the cache first, all of them, so that the cache then carries over from one
  // moment to the next.
  std::vector<std::vector<Color32>> expected;
  for (const Moment& m : moments) expected.push_back(Picture(m, false)->GetPixels32());
  for (size_t i = 0; i < moments.size(); ++i)
    EXPECT_EQ(Differing(Picture(moments[i], true)->GetPixels32(), expected[i]), 0u) << moments[i].what;

  // The block behind the post shows only where the post is not, and it moves on its own.
  block->transform()->SetPosition({0.2f, 0.0f, 3});
  const Moment last = moments.back();
  const std::vector<Color32> direct = Picture(last, false)->GetPixels32();
  EXPECT_GT(Differing(direct, expected.back()), 0u) << "the block's move shows";
  EXPECT_EQ(Differing(Picture(last, true)->GetPixels32(), direct), 0u) << "the block moved over the cached background";
}

}  // namespace
