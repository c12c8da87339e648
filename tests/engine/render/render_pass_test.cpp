// The frame's ordered passes: for each camera, every pass's camera step by order key (equal
// keys in the order they were added), then every overlay over the whole frame; a capture
// walks the same list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gpu/graphics.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_pass.h"
#include "engine/render/render_system.h"
#include "tests/engine/gpu/gpu_fixture.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::RenderSystem;

// Both steps append to one log that several passes share, so a single vector holds their
// interleaved order: "early@A" for a camera step, "early over 32" for an overlay on a frame 32
// wide. The log is held by reference and must outlive the pass.
class RecordingPass : public Engine::RenderPass {
 public:
  RecordingPass(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  void DrawCamera(const Engine::CameraPassContext& c) override { m_log.push_back(m_name + "@" + c.camera.gameObject()->name()); }
  void DrawOverlay(const Engine::FrameTarget& f) override { m_log.push_back(m_name + " over " + std::to_string(f.width)); }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

// Paints the whole frame one colour after the cameras.
class PaintOverlay : public Engine::RenderPass {
 public:
  explicit PaintOverlay(Color c) : m_color(c) {}
  void DrawOverlay(const Engine::FrameTarget&) override { Engine::Graphics::Clear(false, true, m_color); }

 private:
  Color m_color;
};

class RenderPassTest : public MillraceTest::GpuTest {
 protected:
  // The render system is reached through Get() and carries its passes from one test to the next,
  // so what a test added is taken out here. A pass the test has already removed itself is still in
  // the list and is removed a second time.
  void TearDown() override {
    for (Engine::RenderPass* p : added) RenderSystem::Get().RemovePass(p);
    Engine::World::Get().Reset();
  }
  // Registers the pass by address and notes it for TearDown. A pass added straight through
  // RenderSystem is not noted, so a test may do that only with one that went through here before.
  void Add(Engine::RenderPass& pass, int order) {
    RenderSystem::Get().AddPass(&pass, order);
    added.push_back(&pass);
  }
  // The depth decides which camera is drawn first, not the order of creation: the test below makes
  // B at 1 before A at 0 and still expects A's steps first.
  static Engine::Camera* MakeCamera(const std::string& name, float depth, Color background) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->depth = depth;
    cam->backgroundColor = background;
    return cam;
  }
  std::vector<Engine::RenderPass*> added;
};

TEST_F(RenderPassTest, EachCameraRunsThePassesByKeyThenTheOverlaysRunOnce) {
  std::vector<std::string> log;
  RecordingPass late("late", log), early("early", log), first("first", log), second("second", log);
  Add(late, Engine::RenderPassOrder::UI + 1);
  Add(early, Engine::RenderPassOrder::SCENE + 1);
  Add(first, 500);
  Add(second, 500);
  MakeCamera("B", 1.0f, Color::black());
  MakeCamera("A", 0.0f, Color::black());
  RenderSystem::Get().Capture(32, 16);
  // Four passes over two cameras give eight camera entries, then four overlay entries. The two
  // passes with key 500 keep the order in which they were added.
  EXPECT_EQ(log, (std::vector<std::string>{"early@A", "first@A", "second@A", "late@A", "early@B", "first@B", "second@B", "late@B",
                                           "early over 32", "first over 32", "second over 32", "late over 32"}));

  log.clear();
  // Late's new key lies one below early's SCENE + 1, so it goes from last to first. With first
  // removed, three passes leave six camera entries and three overlay entries.
  RenderSystem::Get().AddPass(&late, Engine::RenderPassOrder::SCENE);  // moved, not added twice
  RenderSystem::Get().RemovePass(&first);
  RenderSystem::Get().Capture(8, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"late@A", "early@A", "second@A", "late@B", "early@B", "second@B", "late over 8",
                                           "early over 8", "second over 8"}));
}

// Each capture has the same size and blue background and is read at its centre, so a change of
// colour can only come from the camera or pass altered in between.
TEST_F(RenderPassTest, ACaptureShowsTheOverlaysOverTheCamerasAndTheBackgroundWithoutThem) {
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  EXPECT_EQ(RenderSystem::Get().Capture(16, 16, Color::blue())->GetPixel32(8, 8), blue) << "no camera: the background";
  MakeCamera("Cam", 0.0f, Color::red());
  EXPECT_EQ(RenderSystem::Get().Capture(16, 16, Color::blue())->GetPixel32(8, 8), red) << "the camera clears over it";
  PaintOverlay paint(Color::green());
  Add(paint, Engine::RenderPassOrder::UI);
  EXPECT_EQ(RenderSystem::Get().Capture(16, 16, Color::blue())->GetPixel32(8, 8), green) << "the overlay is drawn last";
  RenderSystem::Get().RemovePass(&paint);
  EXPECT_EQ(RenderSystem::Get().Capture(16, 16, Color::blue())->GetPixel32(8, 8), red) << "and gone once removed";
}

// Half of 16 columns is 0 to 7, so column 3 lies inside the camera's part and column 12 outside
// it.
TEST_F(RenderPassTest, ACameraOnPartOfTheFrameClearsOnlyItsPart) {
  MakeCamera("Left", 0.0f, Color::red())->rect = Engine::Rect(0, 0, 0.5f, 1);
  auto picture = RenderSystem::Get().Capture(16, 16, Color::blue());
  EXPECT_EQ(picture->GetPixel32(3, 8), (Color32{255, 0, 0, 255})) << "the camera's half";
  EXPECT_EQ(picture->GetPixel32(12, 8), (Color32{0, 0, 255, 255})) << "the frame's background beside it";
}

}  // namespace
