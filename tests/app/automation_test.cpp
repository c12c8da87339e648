/*
 * Checks the step language, the command-line options, and the runner that plays parsed steps. The
 * parse tests pass text or argument arrays straight in and look at the result or the error
 * message, with no engine running. The runner tests add an AutomationRunner to the fixture's
 * application as a system, then run frames in a loop of their own, so pointer state and the quit
 * flag can be read between frames.
 */
#include <gtest/gtest.h>

#include "app/automation.h"
#include "app/options.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

using namespace Millrace;

namespace {

TEST(ScriptParse, GoodLines) {
  auto steps = ParseScript(
      "# a comment\n"
      "wait 2.5s\n"
      "wait 30f   # trailing comment\n"
      "\n"
      "tap 10 20\n"
      "drag @Pillar3 @Pillar5 0.5\n"
      "down 50% 25%\n"
      "press StartButton\n"
      "key back\n"
      "focus off\n"
      "screenshot shot.png\n");
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].op, ScriptStep::Op::WaitSeconds);
  EXPECT_DOUBLE_EQ(steps[0].seconds, 2.5);
  EXPECT_EQ(steps[1].frames, 30);
  EXPECT_EQ(steps[2].a.value.x, 10.0f);
  EXPECT_EQ(steps[3].a.name, "Pillar3");
  EXPECT_EQ(steps[3].b.name, "Pillar5");
  EXPECT_DOUBLE_EQ(steps[3].seconds, 0.5);
  EXPECT_EQ(steps[4].a.kind, ScriptPosition::Kind::Percent);
  EXPECT_EQ(steps[5].text, "StartButton");
  EXPECT_EQ(steps[7].op, ScriptStep::Op::FocusOff);
  EXPECT_EQ(steps[8].line, 11);
}

TEST(ScriptParse, BadLinesNameTheLineAndTheFault) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  for (Case c : {Case{"wait 3", "line 1: not a duration"}, Case{"tap 10", "line 1: a position needs two numbers"},
                 Case{"\n\nfly 1 2", "line 3: unknown step 'fly'"}, Case{"drag 1 2 3 4", "line 1: drag needs a duration"},
                 Case{"tap 10% 20", "mixing pixels and percentages"}, Case{"key home", "key takes one of back, space"},
                 Case{"wait 2.5f", "whole"}, Case{"pause now", "unexpected 'now'"}, Case{"tap @", "needs an object name"}}) {
    try {
      ParseScript(c.script);
      ADD_FAILURE() << "no error for: " << c.script;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(Options, ParseAndRejectWithAMessage) {
  const char* good[] = {"millrace", "--headless", "--frames", "120", "--fixed-fps", "30", "--seed", "7", "--data-dir", "/tmp/x", "--autoplay"};
  std::string err;
  // The count must match the array, program name included: eleven entries here.
  auto o = ParseOptions(11, const_cast<char**>(good), err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless && o->autoplay);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->fixedFps, 30);
  EXPECT_EQ(*o->dataDir, "/tmp/x");
  const char* bad[] = {"millrace", "--fixed-fps", "0"};
  EXPECT_FALSE(ParseOptions(3, const_cast<char**>(bad), err));
  EXPECT_NE(err.find("--fixed-fps"), std::string::npos);
  const char* unknown[] = {"millrace", "--fly"};
  EXPECT_FALSE(ParseOptions(2, const_cast<char**>(unknown), err));
  EXPECT_NE(err.find("--fly"), std::string::npos);
}

class RunnerTest : public MillraceTest::EngineFixture {};

TEST_F(RunnerTest, StepsFeedThePointerFrameByFrame) {
  auto steps = ParseScript("wait 2f\ntap 30 40\nwait 0.5s\ndrag 0 0 100 0 0.25\n");
  AutomationRunner runner(steps, {}, true);
  Engine::Application::Get().AddSystem(&runner);
  std::vector<std::string> seen;
  // The cap of 80 ends the loop if the runner fails to quit. Button edges are read after each
  // frame, before the next one can replace them.
  for (int f = 0; f < 80 && Engine::Application::Get().RunFrame(); ++f) {
    if (Engine::Input::GetMouseButtonDown(0)) seen.push_back("down@" + std::to_string(static_cast<int>(Engine::Input::mousePosition().x)));
    if (Engine::Input::GetMouseButtonUp(0)) seen.push_back("up@" + std::to_string(static_cast<int>(Engine::Input::mousePosition().x)));
  }
  // The drag's release must be seen at its end, x 100, while the tap goes down and up at the same
  // x, 30.
  EXPECT_EQ(seen, (std::vector<std::string>{"down@30", "up@30", "down@0", "up@100"}));
  EXPECT_TRUE(runner.finished());
  EXPECT_TRUE(Engine::Application::isQuitting()) << "the run ends after the last step";
}

TEST_F(RunnerTest, ATrailingWaitIsWaitedBeforeTheRunEnds) {
  AutomationRunner runner(ParseScript("tap 5 5\nwait 20f\n"), {}, true);
  Engine::Application::Get().AddSystem(&runner);
  int frames = 0;
  while (frames < 100 && Engine::Application::Get().RunFrame()) ++frames;
  // Ending right after the tap would give far fewer than 20 frames; the upper bound of 30 leaves
  // room for the tap itself.
  EXPECT_GE(frames, 20) << "the run went on through the last wait";
  EXPECT_LT(frames, 30);
  EXPECT_TRUE(Engine::Application::isQuitting());
}

}  // namespace
