/*
 * Checks how the program is told what to do, and how a script then drives it. The first tests turn
 * script text, arguments and folders into steps, options and an asset folder, and recognise a
 * refusal by a piece of its message. Most RunnerTest cases parse a script, add an AutomationRunner
 * to the application as a system, and run frames until it quits or a limit is reached. Hooks take
 * the place of the interface lookup, the reload and the dump, so a test can see when the runner
 * calls them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "app/asset_folder.h"
#include "app/automation.h"
#include "app/options.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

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
  // A percentage keeps its own kind and is not turned into pixels while parsing, since a script
  // can be parsed before a screen size is known.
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
      // ADD_FAILURE records the fault and lets the loop go on, so one run reports all the scripts
      // that were wrongly accepted.
      ADD_FAILURE() << "no error for: " << c.script;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(Options, ASampleIsNamedAndKeysAreNamed) {
  const char* args[] = {"millrace", "--sample", "splines", "--headless"};
  std::string err;
  // The first number is the length of the array and has to be changed with it. The cast is there
  // because ParseOptions takes its arguments in the form main receives them.
  auto o = ParseOptions(4, const_cast<char**>(args), err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->sample, "splines");
  const char* missing[] = {"millrace", "--sample"};
  EXPECT_FALSE(ParseOptions(2, const_cast<char**>(missing), err));
  auto steps = ParseScript("key space\nkey a\nkey 7\nkey back\n");
  EXPECT_EQ(steps[0].key, Engine::KeyCode::Space);
  EXPECT_EQ(steps[1].key, Engine::KeyCode::A);
  EXPECT_EQ(steps[2].key, Engine::KeyCode::Alpha7);
  // "back" has no key code of its own in these steps: it arrives as Escape.
  EXPECT_EQ(steps[3].key, Engine::KeyCode::Escape);
}

TEST(ScriptParse, NumbersOutOfRangeAreRefusedWithTheLine) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  // The limits differ by type. 1e39 fits a double but not a float, whose largest value is about
  // 3.4e38, so it is read and then found out of range; 1e400 does not even fit a double and is no
  // position at all. 9223372036854774784 is 2^63 - 1024: it fits a signed 64-bit count by itself,
  // but 1100 frames more would pass the end, so it must be refused on its own line.
  for (Case c : {Case{"tap nan nan", "line 1: not a position"}, Case{"wait 1f\ntap inf -inf", "line 2: not a position"},
                 Case{"tap 1e39% -1e39%", "line 1: a position is out of range"}, Case{"tap 1e400 0", "line 1: not a position"},
                 Case{"move 2e6 0", "out of range"}, Case{"wait 1e308f", "line 1: a wait is at most"},
                 Case{"wait 1100f\nwait 9223372036854774784f", "line 2: a wait is at most"},
                 Case{"wait infs", "line 1: not a duration"}, Case{"wait nanf", "not a duration"},
                 Case{"wait 100000s", "a wait is at most"}, Case{"drag 0 0 5 5 inf", "line 1: drag needs a duration"},
                 Case{"drag 0 0 5 5 1e9", "a drag lasts at most"}}) {
    try {
      ParseScript(c.script);
      ADD_FAILURE() << "no error for: " << c.script;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.script << " -> " << e.what();
    }
  }
}

TEST(ScriptParse, LongTokensAreCutInTheMessage) {
  // A token of 1,048,576 characters: quoted whole, it would fill the log with one message. The
  // dots checked below show that the cut is visible to the reader.
  std::string token(1 << 20, 'x');
  try {
    ParseScript("tap " + token + " 1");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_LT(std::string(e.what()).size(), 200u) << "the message quotes a cut piece of the input";
    EXPECT_NE(std::string(e.what()).find("xxx..."), std::string::npos) << e.what();
  }
}

TEST(ScriptParse, AByteOrderMarkIsSkipped) {
  // The three bytes are the UTF-8 byte order mark. A hex escape runs on through every hex digit
  // after it, so it ends here only because "w" is none; a step starting with a letter from a to f
  // would need the string split.
  auto steps = ParseScript("\xEF\xBB\xBFwait 3f\ntap 1 2\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].op, ScriptStep::Op::WaitFrames);
  EXPECT_EQ(steps[0].frames, 3);
  EXPECT_THROW(ParseScript("wait 1f\n\xEF\xBB\xBFwait 3f\n"), ScriptError) << "only at the very start";
}

TEST(ScriptFile, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  MillraceTest::ScratchFolder tmp("app");
  std::ofstream(tmp / "ok.script") << "wait 1f\n";
  EXPECT_EQ(ReadScriptFile((tmp / "ok.script").string()), "wait 1f\n");
  // One byte less than the limit plus the newline makes a file of exactly the limit, which is
  // still read. The big file below is one byte longer, 1048577 in all.
  std::ofstream(tmp / "full.script") << std::string(MAX_SCRIPT_BYTES - 1, '#') << "\n";
  EXPECT_EQ(ReadScriptFile((tmp / "full.script").string()).size(), MAX_SCRIPT_BYTES);
  std::ofstream(tmp / "big.script") << std::string(MAX_SCRIPT_BYTES, '#') << "\n";
  // Opening a FIFO for reading normally waits until somebody writes to it, so the kind of file has
  // to be known before such an open or this test would hang. /dev/zero is the other such case: it
  // has no end to read to.
  ASSERT_EQ(::mkfifo((tmp / "fifo.script").c_str(), 0600), 0);
  // A link that points to itself, so following it fails with the system's own error, which the
  // message must pass on.
  std::filesystem::create_symlink("loop.script", tmp / "loop.script");
  struct Case {
    std::filesystem::path file;
    const char* mentions;
  };
  for (const Case& c : {Case{tmp.Path(), "is a folder, not a script"}, Case{tmp / "missing.script", "cannot be read (No such file"},
                        Case{"/dev/zero", "is not a regular file"}, Case{tmp / "fifo.script", "is not a regular file"},
                        Case{tmp / "big.script", "is 1048577 bytes long; a script may have at most 1 MiB"},
                        Case{tmp / "loop.script", "cannot be read (Too many levels of symbolic links"}}) {
    try {
      ReadScriptFile(c.file.string());
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(Options, ParseAndRejectWithAMessage) {
  const char* good[] = {"millrace", "--headless", "--frames", "120", "--fixed-fps", "30", "--seed", "7", "--data-dir", "/tmp/x", "--autoplay"};
  std::string err;
  auto o = ParseOptions(11, const_cast<char**>(good), err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless && o->autoplay);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->fixedFps, 30);
  EXPECT_EQ(*o->dataDir, "/tmp/x");
  const char* bad[] = {"millrace", "--fixed-fps", "0"};
  EXPECT_FALSE(ParseOptions(3, const_cast<char**>(bad), err));
  // A refused value has to name its option, so the user knows which of several numbers was meant.
  EXPECT_NE(err.find("--fixed-fps"), std::string::npos);
  const char* unknown[] = {"millrace", "--fly"};
  EXPECT_FALSE(ParseOptions(2, const_cast<char**>(unknown), err));
  EXPECT_NE(err.find("--fly"), std::string::npos);
}

TEST(Options, VersionAndAssets) {
  const char* args[] = {"millrace", "--version", "--assets", "/opt/assets"};
  std::string err;
  auto o = ParseOptions(4, const_cast<char**>(args), err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->version);
  EXPECT_EQ(*o->assets, "/opt/assets");
  EXPECT_EQ(std::string(VersionText()), "millrace " MILLRACE_VERSION "\n");
  const char* missing[] = {"millrace", "--assets"};
  EXPECT_FALSE(ParseOptions(2, const_cast<char**>(missing), err));
  EXPECT_NE(err.find("--assets needs"), std::string::npos) << err;
}

TEST(AssetFolder, TheFirstSourceThatAppliesWins) {
  MillraceTest::ScratchFolder tmp("app");
  // The index file is what makes a folder an asset folder here. Without it a folder that exists is
  // still refused, as the last of the bad cases shows with the scratch folder itself.
  auto makeAssets = [](const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build_index.json") << "[]";
    return dir;
  };
  auto cli = makeAssets(tmp / "cli");
  auto env = makeAssets(tmp / "env");
  auto installed = makeAssets(tmp / "prefix" / "share" / "millrace" / "assets");
  auto exeDir = tmp / "prefix" / "bin";
  std::filesystem::path builtIn = "/compiled/in";
  struct Case {
    AssetFolderSources sources;
    std::filesystem::path expected;
  };
  // The cases go down the order of rank: command line, environment, the folder installed beside
  // the program, the built-in path. An empty environment value counts as not set and falls through
  // to the installed folder. The built-in path comes back although this test never creates it.
  for (const Case& c : {Case{{cli.string(), env.string(), exeDir, builtIn}, cli}, Case{{std::nullopt, env.string(), exeDir, builtIn}, env},
                        Case{{std::nullopt, "", exeDir, builtIn}, installed}, Case{{std::nullopt, std::nullopt, exeDir, builtIn}, installed},
                        Case{{std::nullopt, std::nullopt, tmp / "elsewhere", builtIn}, builtIn},
                        Case{{std::nullopt, std::nullopt, std::nullopt, builtIn}, builtIn}})
    EXPECT_EQ(ChooseAssetFolder(c.sources), c.expected);

  struct Bad {
    AssetFolderSources sources;
    const char* mentions;
  };
  // A folder the user named is never passed over for a lower source: a wrong one is an error that
  // names where it came from. Unlike the environment value, an empty --assets is an error too.
  for (const Bad& b : {Bad{{(tmp / "none").string(), std::nullopt, exeDir, builtIn}, "--assets"},
                       Bad{{"", std::nullopt, exeDir, builtIn}, "--assets: an empty folder name"},
                       Bad{{std::nullopt, tmp.Path().string(), exeDir, builtIn}, "MILLRACE_ASSETS_DIR"}}) {
    try {
      ChooseAssetFolder(b.sources);
      ADD_FAILURE() << "no error for " << b.mentions;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
    }
  }
}

class RunnerTest : public MillraceTest::EngineFixture {};

TEST_F(RunnerTest, EndingSignalsQuitThroughTheNormalPath) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // Each signal ends the application, so the next one needs a new engine before frames can run
    // again.
    ResetEngine(60.0);
    int quits = 0;
    Engine::Application::Get().quitting.Add(Engine::Delegate<void()>::FromCallable(this, [&quits] { ++quits; }));
    Engine::Application::InstallSignalHandlers();
    ASSERT_TRUE(Engine::Application::Get().RunFrame());
    // The handler has run by the time raise returns, so the very next frame must already refuse to
    // run.
    std::raise(sig);
    EXPECT_FALSE(Engine::Application::Get().RunFrame()) << "signal " << sig;
    EXPECT_EQ(quits, 1) << "the quit notifications ran: signal " << sig;
  }
  // Signal handlers belong to the whole process. With the defaults back, an interrupt during a
  // later test ends the test program as usual.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
}

TEST_F(RunnerTest, StepsFeedThePointerFrameByFrame) {
  auto steps = ParseScript("wait 2f\ntap 30 40\nwait 0.5s\ndrag 0 0 100 0 0.25\n");
  AutomationRunner runner(steps, {}, true);
  Engine::Application::Get().AddSystem(&runner);
  std::vector<std::string> seen;
  // The limit of 80 leaves room to spare: at 60 frames a second the waits and the drag take about
  // 2 + 30 + 15 frames. It keeps a runner that never quits from hanging the test.
  for (int f = 0; f < 80 && Engine::Application::Get().RunFrame(); ++f) {
    if (Engine::Input::GetMouseButtonDown(0)) seen.push_back("down@" + std::to_string(static_cast<int>(Engine::Input::mousePosition().x)));
    if (Engine::Input::GetMouseButtonUp(0)) seen.push_back("up@" + std::to_string(static_cast<int>(Engine::Input::mousePosition().x)));
  }
  // Both events of the tap lie at 30, while the drag goes down at its start and is released only
  // at its end, at 100.
  EXPECT_EQ(seen, (std::vector<std::string>{"down@30", "up@30", "down@0", "up@100"}));
  EXPECT_TRUE(runner.finished());
  EXPECT_TRUE(Engine::Application::isQuitting()) << "the run ends after the last step";
}

TEST_F(RunnerTest, TheFirstStepWaitsForTheScenesOfTheFirstFrame) {
  // As the game starts: the first scene, when it is up, loads the one that holds the button.
  Engine::SceneManager::BuildSceneAsync("Bootstrap", [] {
    Engine::SceneManager::BuildSceneAsync("Stage1", [] { Engine::GameObject::Create("StartButton"); });
  });
  AutomationHooks hooks;
  // Finds nothing until the second scene has made the button, which is the moment the runner must
  // wait for. The centre it then gives, 12, is how the loop below recognises the press.
  hooks.uiCentre = [](const std::string& name) -> std::optional<Engine::Vector2> {
    if (!Engine::World::Get().Find(name)) return std::nullopt;
    return Engine::Vector2(12, 34);
  };
  AutomationRunner runner(ParseScript("press StartButton\n"), hooks, true);
  Engine::Application::Get().AddSystem(&runner);
  std::string log;
  Engine::Log::SetCapture(&log);
  bool pressed = false;
  for (int f = 0; f < 20 && Engine::Application::Get().RunFrame(); ++f)
    pressed |= Engine::Input::GetMouseButtonDown(0) && Engine::Input::mousePosition().x == 12.0f;
  // The log writes into a local string, so the capture has to end before that string goes away.
  Engine::Log::SetCapture(nullptr);
  EXPECT_TRUE(pressed) << log;
  EXPECT_EQ(log.find("no UI element"), std::string::npos) << log;
}

TEST_F(RunnerTest, AWaitAtTheEndIsWaitedFor) {
  struct Case {
    const char* script;
    int frames;  // frames that run before the quit, the first one (the first scene's) included
  };
  // At 60 frames a second 5 s are 300 frames, and the first scene's frame makes 301. In the last
  // case the tap takes one: 1 + 1 + 10 = 12. The comparison allows one frame either way.
  for (Case c : {Case{"wait 5s\n", 301}, Case{"wait 30f\n", 31}, Case{"tap 1 1\nwait 10f\n", 12}}) {
    ResetEngine(60.0);
    AutomationRunner runner(ParseScript(c.script), {}, true);
    Engine::Application::Get().AddSystem(&runner);
    // The loop below gives up after 1000 frames, so a runner that never quits fails the comparison
    // instead of hanging the test.
    int ran = 0;
    while (ran < 1000 && Engine::Application::Get().RunFrame()) ++ran;
    EXPECT_NEAR(ran, c.frames, 1) << c.script;
  }
}

// `reload` needs a run that watches its assets: without --watch the script is refused before the
// first frame, naming the line; with it the step applies the changes in the frame it is reached,
// with the steps around it and no frame of its own.
TEST_F(RunnerTest, AReloadStepNeedsWatchingAndRunsInTheFrameItIsReached) {
  const auto steps = ParseScript("wait 2f\n# edits happen meanwhile\nreload\ndump a.json\n");
  try {
    // The check is separate from parsing because the script alone cannot tell whether the run
    // watches its assets.
    CheckReloadSteps(steps, false);
    FAIL() << "a reload step was accepted without --watch";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3: reload needs --watch"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(CheckReloadSteps(steps, true));
  EXPECT_THROW(ParseScript("reload now\n"), ScriptError) << "reload takes nothing";

  std::vector<std::string> order;
  AutomationHooks hooks;
  hooks.reload = [&order] { order.push_back("reload@" + std::to_string(Engine::Time::frameCount())); };
  hooks.dump = [&order](const std::string&) { order.push_back("dump@" + std::to_string(Engine::Time::frameCount())); };
  AutomationRunner runner(steps, hooks, true);
  Engine::Application::Get().AddSystem(&runner);
  // The body is empty because the hooks do the noting while the frames run.
  for (int f = 0; f < 20 && Engine::Application::Get().RunFrame(); ++f) {
  }
  ASSERT_EQ(order.size(), 2u);
  // Compares only what follows the "@", the frame number. The same frame for both means the reload
  // cost none, and its first place in the list means the dump already shows the reloaded state.
  EXPECT_EQ(order[0].substr(order[0].find('@')), order[1].substr(order[1].find('@'))) << order[0] << " " << order[1];
  EXPECT_EQ(order[0].substr(0, 6), "reload");
}

}  // namespace
