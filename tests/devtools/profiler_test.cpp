// The frame profiler: per-frame figures from the pass timers and the loop's phases, over a
// bounded history, and the overlay that shows them.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "devtools/profiler/FrameProfiler.h"
#include "devtools/profiler/ProfilerOverlay.h"
#include "engine/gpu/pass_timer.h"
#include "engine/object/behaviour.h"
#include "tests/support/engine_fixture.h"

namespace {

using TQTools::FrameProfiler;

// A system whose render runs a timed pass of a chosen length, as the scene and UI passes do.
class SlowPass : public Engine::EngineSystem {
 public:
  // Keeps the pointer and not a copy of the name, so the text must outlive the system; the tests
  // pass string literals.
  SlowPass(const char* name, int ms) : m_name(name), m_ms(ms) {}
  void Render() override {
    // The scope measures until it is destroyed at the end of Render, so it has to be opened before
    // the sleep.
    Engine::PassTimer::Scope timing(m_name);
    std::this_thread::sleep_for(std::chrono::milliseconds(m_ms));
  }

 private:
  const char* m_name;
  int m_ms;
};

// A behaviour that takes its time in Update, which the loop counts as the update phase.
class SlowUpdate : public Engine::Behaviour {
 public:
  void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
};

class FrameProfilerTest : public MillraceTest::EngineFixture {
 protected:
  // There is one profiler for the whole process, so what an earlier test recorded is dropped
  // before it joins the loop.
  void SetUp() override {
    EngineFixture::SetUp();
    FrameProfiler::Get().Reset();
    Engine::Application::Get().AddSystem(&FrameProfiler::Get());
  }
  // The overlay is closed first, as hiding it may stop the profiler; only then are the figures and
  // timers cleared.
  void TearDown() override {
    if (TQTools::ProfilerOverlay::IsShown()) TQTools::ProfilerOverlay::Toggle();
    FrameProfiler::Get().Reset();
    Engine::PassTimer::Reset();
    EngineFixture::TearDown();
  }
  // Returns a copy, so a figure stays as it was when further frames are recorded. An unknown name
  // fails the test but lets it go on with an empty figure.
  static FrameProfiler::Figure FigureOf(const std::string& name) {
    for (const auto& f : FrameProfiler::Get().Figures())
      if (f.name == name) return f;
    ADD_FAILURE() << "no lane named " << name;
    return {};
  }
};

TEST_F(FrameProfilerTest, EachFrameHoldsItsOwnPassesAndPhasesNotTheRunningTotals) {
  SlowPass scene("scene", 2);
  Engine::Application::Get().AddSystem(&scene);
  Engine::GameObject::Create("Slow")->AddComponent<SlowUpdate>();
  FrameProfiler& profiler = FrameProfiler::Get();
  profiler.Start();
  EXPECT_TRUE(Engine::PassTimer::enabled());
  EXPECT_FALSE(Engine::PassTimer::drained()) << "a running game's passes are timed without waiting for the device";
  Step(10);
  // The system lives on the test's stack and the loop holds a pointer to it, so it has to be taken
  // out before the test returns.
  Engine::Application::Get().RemoveSystem(&scene);

  EXPECT_EQ(profiler.frames(), 10);
  const auto sceneFigure = FigureOf("scene");
  EXPECT_GE(sceneFigure.lastMs, 2.0);
  // Ten frames of at least 2 ms add up to at least 20, so a running total would break this limit
  // while a single frame's share stays well below it.
  EXPECT_LT(sceneFigure.meanMs, 20.0) << "a frame's share, not the total since the start";
  EXPECT_GE(FigureOf("update").meanMs, 3.0);
  // 2 ms of rendering and 3 ms of update make at least 5.
  EXPECT_GE(FigureOf("frame").maxMs, 5.0) << "the whole frame holds both";
  // The lane is there from the start although no such pass was ever timed.
  EXPECT_EQ(FigureOf("ray test").maxMs, 0.0) << "a pass that did not run shows nothing";
  EXPECT_EQ(profiler.lanes().back().name, "profiler") << "the profiler's own cost is the last lane";
}

TEST_F(FrameProfilerTest, APassOutsideTheKnownListGetsALaneAndTheHistoryStaysBounded) {
  // A pass of no length is enough: the lane comes from the name being timed, not from how long it
  // took.
  SlowPass extra("shadow", 0);
  Engine::Application::Get().AddSystem(&extra);
  FrameProfiler& profiler = FrameProfiler::Get();
  profiler.Start();
  // 25 frames more than the history holds, so the oldest must have been dropped for the count to
  // stay at the limit.
  Step(FrameProfiler::HISTORY_FRAMES + 25);
  Engine::Application::Get().RemoveSystem(&extra);
  EXPECT_EQ(profiler.frames(), FrameProfiler::HISTORY_FRAMES);
  const auto& lanes = profiler.lanes();
  ASSERT_GE(lanes.size(), 2u);
  // The new lane goes in before the profiler's own, which stays last.
  EXPECT_EQ(lanes[lanes.size() - 2].name, "shadow");

  const nlohmann::json dump = profiler.Dump();
  EXPECT_EQ(dump["frames"], FrameProfiler::HISTORY_FRAMES);
  EXPECT_EQ(dump["lanes"].size(), lanes.size());
  EXPECT_EQ(dump["lanes"][0]["name"], "frame");
  for (const auto& lane : dump["lanes"]) EXPECT_LE(lane["meanMs"].get<double>(), lane["maxMs"].get<double>()) << lane.dump();
}

TEST_F(FrameProfilerTest, StoppingTurnsTheTimersOffAndKeepsTheFigures) {
  FrameProfiler& profiler = FrameProfiler::Get();
  profiler.Start();
  Step(5);
  profiler.Stop();
  EXPECT_FALSE(Engine::PassTimer::enabled());
  // Both sources are switched off, the pass timers and the timing of the loop's phases.
  EXPECT_FALSE(Engine::Application::Get().phaseTiming());
  Step(5);
  EXPECT_EQ(profiler.frames(), 5) << "nothing is recorded while stopped";
  EXPECT_FALSE(profiler.Dump()["running"].get<bool>());
}

TEST_F(FrameProfilerTest, TheOverlayShowsOneRowALaneAndStopsOnlyWhatItStarted) {
  ASSERT_TRUE(TQTools::ProfilerOverlay::Toggle());
  EXPECT_TRUE(FrameProfiler::Get().running()) << "showing the overlay starts the profiler";
  Step(TQTools::ProfilerPanel::FRAMES_PER_BAR * 2);
  TQTools::ProfilerPanel* panel = TQTools::ProfilerOverlay::Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->rows(), static_cast<int>(FrameProfiler::Get().lanes().size()));
  // Searching backwards from position 0 can only match at the start, so this tests that the row
  // begins with "frame".
  EXPECT_EQ(panel->RowText(0).rfind("frame", 0), 0u) << panel->RowText(0);
  EXPECT_NE(panel->RowText(0).find(" ms"), std::string::npos) << panel->RowText(0);
  EXPECT_FALSE(TQTools::ProfilerOverlay::Toggle());
  EXPECT_FALSE(FrameProfiler::Get().running()) << "hiding stops the profiler the overlay started";

  // Showing and hiding must leave alone a profiler that was already running, so the overlay has to
  // remember whether it was the one that started it.
  FrameProfiler::Get().Start();  // as --profile does
  TQTools::ProfilerOverlay::Toggle();
  TQTools::ProfilerOverlay::Toggle();
  EXPECT_TRUE(FrameProfiler::Get().running()) << "a profiler started before the overlay keeps recording";
}

TEST_F(FrameProfilerTest, TheOverlayDrawsItsLabelsAsOneImageAndOnlyTheBarsThatRiseAboveTheBaseline) {
  SlowPass scene("scene", 10);
  Engine::Application::Get().AddSystem(&scene);
  ASSERT_TRUE(TQTools::ProfilerOverlay::Toggle());
  // Without the extra frame the second bar would not yet be complete, because the panel is always
  // a frame behind.
  Step(TQTools::ProfilerPanel::FRAMES_PER_BAR * 2 + 1);  // the panel reads the figures of the frames before
  Engine::Application::Get().RemoveSystem(&scene);
  TQTools::ProfilerPanel* panel = TQTools::ProfilerOverlay::Panel();
  ASSERT_NE(panel, nullptr);
  const int rows = panel->rows();

  Engine::Transform* labelsObject = panel->transform()->Find("ProfilerLabels");
  ASSERT_NE(labelsObject, nullptr);
  const Engine::UiImage* image = labelsObject->gameObject()->GetComponent<TQTools::ProfilerLabels>()->mainTexture();
  ASSERT_NE(image, nullptr);
  using TQTools::ProfilerPanel;
  const Engine::Vector2 shown = static_cast<Engine::RectTransform*>(labelsObject)->sizeDelta();
  // A margin above and one below, with one row height for each lane in between.
  EXPECT_EQ(shown.y, 2 * ProfilerPanel::MARGIN + ProfilerPanel::ROW_HEIGHT * static_cast<float>(rows));
  EXPECT_LE(shown.x, ProfilerPanel::LABEL_WIDTH);
  // The image may be larger than the part shown.
  EXPECT_GE(image->height, shown.y);
  // A power of two has a single bit set, so it shares none with the number below it: 256 & 255 is
  // 0, while 300 & 299 is 296.
  EXPECT_EQ(image->width & (image->width - 1), 0) << "a power of two wide, so that it keeps its size";
  int lit = 0;
  // Four bytes a pixel; only the red one is looked at, which is enough to tell white text from the
  // dark ground.
  for (size_t i = 0; i < image->rgba.size(); i += 4) lit += image->rgba[i] > 200 ? 1 : 0;
  EXPECT_GT(lit, 100) << "the names and figures are set in white";
  EXPECT_EQ(image->rgba[0], 0) << "on a dark backdrop";
  EXPECT_GT(image->rgba[3], 100);

  // A baseline a row, and bars only where a lane took long enough to show: the scene's two (twelve
  // frames of 10 ms), none for the ray test, which never ran.
  Engine::UiMeshBuilder mesh;
  // The mesh is filled directly, so its shapes can be counted without drawing anything.
  panel->PopulateMesh(mesh);
  const float top = panel->rectTransform()->rect().yMax() - ProfilerPanel::MARGIN;
  std::vector<int> baselines(static_cast<size_t>(rows)), bars(static_cast<size_t>(rows));
  for (int q = 0; q < mesh.vertexCount() / 4; ++q) {
    // Four vertices make a quad, and the first and third are its opposite corners.
    const Engine::Vector3 low = mesh.vertices()[static_cast<size_t>(q) * 4].position, high = mesh.vertices()[static_cast<size_t>(q) * 4 + 2].position;
    // Rows are counted downwards from the top margin: a lower edge 2.5 row heights below it
    // belongs to row 2.
    const int row = static_cast<int>(std::floor((top - low.y) / ProfilerPanel::ROW_HEIGHT));
    ASSERT_TRUE(row >= 0 && row < rows) << low.y;
    // A quad more than 1 high is a bar, anything flatter a baseline.
    ++(high.y - low.y > 1.0f ? bars : baselines)[static_cast<size_t>(row)];
  }
  EXPECT_EQ(baselines, std::vector<int>(static_cast<size_t>(rows), 1));
  // The scene system is already gone from the loop, but its frames are still in the history, so
  // its two bars remain.
  EXPECT_EQ(bars[3], 2) << FrameProfiler::Get().lanes()[3].name;
  EXPECT_EQ(bars[2], 0) << FrameProfiler::Get().lanes()[2].name;
}

}  // namespace
