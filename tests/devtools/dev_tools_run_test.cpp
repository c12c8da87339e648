// The developer tools as a headless run of the game reaches them: the profiler's figures in the
// state dump, the inspector's script steps.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "tests/core/core_fixture.h"

namespace {

// A file that is missing or cannot be opened gives an empty string, so a caller cannot tell it
// from an empty file.
std::string ReadText(const std::filesystem::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game headless with `args`; the exit status, with what it wrote to standard error.
int RunGame(const std::string& args, const std::filesystem::path& dir, std::string& err) {
  // Each run overwrites this file, so err holds the output of the latest run only.
  const auto errFile = dir / "stderr.txt";
  // The command goes through a shell and nothing in it is quoted: spaces separate arguments, so
  // the folder and the paths in args must not contain any.
  const std::string cmd = std::string(MILLRACE_EXE) + " --headless --quiet --data-dir " + dir.string() + " " + args + " 2> " +
                          errFile.string();
  const int status = std::system(cmd.c_str());
  err = ReadText(errFile);
  // A run ended by a signal has no exit status and gives -1, which differs from the 0, 1 and 2 the
  // tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The parser throws when the file is missing or malformed, so a dump that was not written fails
// the test here.
nlohmann::json ReadJson(const std::filesystem::path& f) {
  std::ifstream in(f);
  return nlohmann::json::parse(in);
}

// Gives a JSON null when no lane has the name, which the caller's is_object check turns into a
// readable failure.
nlohmann::json LaneNamed(const nlohmann::json& profiler, const std::string& name) {
  for (const auto& lane : profiler["lanes"])
    if (lane["name"] == name) return lane;
  return nullptr;
}

TEST(DevToolsRun, TheProfilersFiguresAreInTheDumpOnlyWhenAskedFor) {
  auto dir = MillraceTest::FreshDataFolder("devtools-profile");
  std::string err;
  ASSERT_EQ(RunGame("--frames 120 --autoplay --profile --dump " + (dir / "on.json").string(), dir, err), 0) << err;
  const auto profiler = ReadJson(dir / "on.json")["profiler"];
  ASSERT_TRUE(profiler.is_object()) << profiler.dump();
  EXPECT_EQ(profiler["frames"], 120);
  EXPECT_TRUE(profiler["running"].get<bool>());
  // The names are matched exactly, so renaming a lane in the profiler breaks this list. Each lane
  // must have taken measurable time at least once in the 120 frames.
  for (const char* name : {"frame", "stream step", "update", "physics", "routines", "profiler"}) {
    const auto lane = LaneNamed(profiler, name);
    ASSERT_TRUE(lane.is_object()) << name << " is missing from " << profiler.dump();
    EXPECT_GT(lane["maxMs"].get<double>(), 0.0) << name;
  }
  // The profiler's own cost is timed as a lane too, and on average must stay below that of the
  // whole frame.
  EXPECT_LT(LaneNamed(profiler, "profiler")["meanMs"].get<double>(), LaneNamed(profiler, "frame")["meanMs"].get<double>());

  ASSERT_EQ(RunGame("--frames 30 --dump " + (dir / "off.json").string(), dir, err), 0) << err;
  // Indexing this temporary value with a missing key yields null as well, so the check accepts
  // both a null entry and none at all.
  EXPECT_TRUE(ReadJson(dir / "off.json")["profiler"].is_null()) << "a run without the profiler times nothing";
}

// Starts the game and buys one wheel, which lands on a pillar as "Wheel-L0".
constexpr const char* ONE_WHEEL = "wait 20f\npress StartButton\nwait 20f\npress UpgradeButton-wheel\nwait 4s\n";

std::filesystem::path WriteScript(const std::filesystem::path& dir, const std::string& text) {
  const auto file = dir / "steps.script";
  // Replaces the script of an earlier call in the same folder. The temporary stream closes at the
  // end of the statement, so the game reads a complete file.
  std::ofstream(file) << text;
  return file;
}

// The speed is taken without its sign, because a wheel may turn either way. ASSERT cannot be used
// in a function that returns a value, so the empty list is handled by hand: the expectation has
// already failed, and 0.0 only avoids reading an element that is not there.
double WheelSpeed(const nlohmann::json& dump) {
  EXPECT_EQ(dump["wheels"].size(), 1u) << dump["wheels"].dump();
  return dump["wheels"].empty() ? 0.0 : std::fabs(dump["wheels"][0]["angularSpeed"].get<double>());
}

// Returns the first component of that type, or a JSON null if the object has none.
nlohmann::json Component(const nlohmann::json& object, const std::string& type) {
  for (const auto& c : object["components"])
    if (c["type"] == type) return c;
  return nullptr;
}

TEST(DevToolsRun, TheInspectorShowsAWheelAndLoweringItsSpeedLimitSlowsItAtOnce) {
  auto dir = MillraceTest::FreshDataFolder("devtools-inspect");
  // The order of the steps matters: the first dump must come before the limit is changed, and the
  // wait gives the physics time to act before the second.
  const std::string script = std::string(ONE_WHEEL) + "dump " + (dir / "before.json").string() + "\n" +
                             "set Wheel-L0 Rigidbody.maxAngularVelocity 1.5\n"
                             "wait 1s\n"
                             "inspect " + (dir / "wheel.json").string() + " Wheel-L0\n"
                             "inspect " + (dir / "probe.json").string() + " Wheel-L0/Probe2\n"
                             "dump " + (dir / "after.json").string() + "\n";
  std::string err;
  ASSERT_EQ(RunGame("--script " + WriteScript(dir, script).string(), dir, err), 0) << err;

  // The first figure must be well above 1.5, or the second would prove nothing about the new
  // limit.
  EXPECT_GT(WheelSpeed(ReadJson(dir / "before.json")), 3.0) << "the stream turns the wheel near its limit of 8";
  EXPECT_LE(WheelSpeed(ReadJson(dir / "after.json")), 1.5 + 1e-3) << "the physics body took the new limit";

  const auto wheel = ReadJson(dir / "wheel.json");
  EXPECT_EQ(wheel["name"], "Wheel-L0");
  EXPECT_TRUE(wheel["activeInHierarchy"].get<bool>());
  EXPECT_NE(std::find(wheel["children"].begin(), wheel["children"].end(), "Probe2"), wheel["children"].end());
  // 1.5 has an exact binary form, so the value can come back from the dump unchanged.
  EXPECT_DOUBLE_EQ(Component(wheel, "Rigidbody")["fields"]["maxAngularVelocity"].get<double>(), 1.5);
  const auto mills = Component(wheel, "Mills");
  ASSERT_TRUE(mills.is_object()) << wheel.dump();
  EXPECT_EQ(mills["fields"]["m_level"], 0) << "fields of the type it derives from are there too";
  EXPECT_EQ(mills["fields"]["m_data"], "Mills/MillsData-L0");
  EXPECT_TRUE(mills["fields"]["m_pillar"]["ref"].is_string()) << "a reference shows the name of what it points to";
  // A slash in the object's name leads to a child, and the path is reported back in the same form.
  EXPECT_EQ(ReadJson(dir / "probe.json")["path"], "Wheel-L0/Probe2");
}

// Key steps, one a line.
std::string Keys(const std::string& key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "key " + key + "\n";
  return out;
}

TEST(DevToolsRun, TheInspectorOverlayPicksAWheelWithTheKeysAndLowersItsSpeedLimitWhileTheGameGetsNone) {
  auto dir = MillraceTest::FreshDataFolder("devtools-overlay");
  // With the settings pop-up open, F2; Back would close the pop-up if the game heard it. In the
  // tree the wheel is the fourteenth row; in its fields the speed limit is the Rigidbody's fourth.
  const std::string script = std::string(ONE_WHEEL) + "press SettingsButton\nwait 1s\nkey f2\nkey back\n" + Keys("down", 13) +
                             "key tab\n" + Keys("down", 3) + Keys("shift+left", 6) + Keys("left", 5) +
                             "dump " + (dir / "open.json").string() + "\n"
                             "key f2\nwait 1s\n"
                             "dump " + (dir / "closed.json").string() + "\n"
                             "inspect " + (dir / "wheel.json").string() + " Wheel-L0\n"
                             "key back\nwait 1s\n"
                             "dump " + (dir / "back.json").string() + "\n";
  std::string err;
  ASSERT_EQ(RunGame("--script " + WriteScript(dir, script).string(), dir, err), 0) << err;

  // This dump is taken with the overlay still open, after a Back key that must not have reached
  // the game; otherwise the pop-up count would be 0.
  const auto open = ReadJson(dir / "open.json");
  EXPECT_EQ(open["inspector"]["selected"], "Wheel-L0") << open["inspector"].dump();
  EXPECT_EQ(open["inspector"]["pane"], "fields");
  EXPECT_EQ(open["inspector"]["field"], "Rigidbody.maxAngularVelocity");
  EXPECT_EQ(open["inspector"]["status"], "Rigidbody.maxAngularVelocity = 1.5");
  EXPECT_EQ(open["popups"], 1) << "the game did not hear Back while the inspector was open";

  const auto closed = ReadJson(dir / "closed.json");
  EXPECT_TRUE(closed["inspector"].is_null());
  EXPECT_EQ(closed["popups"], 1);
  // The edit has to outlast the overlay: the wheel is measured a second after closing it.
  EXPECT_LE(WheelSpeed(closed), 1.5 + 1e-3) << "the physics body took the new limit";
  EXPECT_DOUBLE_EQ(Component(ReadJson(dir / "wheel.json"), "Rigidbody")["fields"]["maxAngularVelocity"].get<double>(), 1.5);
  EXPECT_EQ(ReadJson(dir / "back.json")["popups"], 0) << "closed, the game hears Back again";
}

// The cases follow the lookup from object to child, component and field, and then to the value.
// Numbers are refused, not adjusted: 2.5 is not cut to 2, and 100 is not brought down to 64.
TEST(DevToolsRun, AnInspectorStepThatCannotBeDoneNamesWhatIsWrongAndFailsTheRun) {
  struct Case {
    std::string step, message;
  };
  const std::vector<Case> cases = {
      {"set Windmill Rigidbody.mass 2", "no active object named 'Windmill'"},
      {"set Wheel-L0/Blade9 Rigidbody.mass 2", "'Wheel-L0' has no child named 'Blade9'"},
      {"set Wheel-L0 Pillar.m_index 2", "'Wheel-L0' has no component 'Pillar' (it has Transform, Rigidbody"},
      {"set Wheel-L0 Rigidbody.speed 2", "'Rigidbody' of 'Wheel-L0' has no field 'speed'"},
      {"set Wheel-L0 Mills.m_anim 2", "'Wheel-L0 Mills.m_anim' is neither a number nor a switch"},
      {"set Wheel-L0 Rigidbody.useGravity maybe", "is a switch: give true, false, on or off, not 'maybe'"},
      {"set Wheel-L0 WheelModel.bladeCount 2.5", "holds a whole number, not '2.5'"},
      {"set Wheel-L0 WheelModel.bladeCount 100", "'Wheel-L0 WheelModel.bladeCount': 100 is out of range (1 to 64)"},
      {"set Wheel-L0 Rigidbody.mass nan", "'nan' is not a finite number"},
  };
  auto dir = MillraceTest::FreshDataFolder("devtools-inspect-errors");
  for (const Case& c : cases) {
    std::string err;
    const std::string script = std::string(ONE_WHEEL) + c.step + "\ninspect " + (dir / "wheel.json").string() + " Wheel-L0\n";
    // Status 1 stands for a step that failed while the game ran; a script that cannot be parsed
    // gives 2, as the last test expects.
    EXPECT_EQ(RunGame("--script " + WriteScript(dir, script).string(), dir, err), 1) << c.step;
    EXPECT_NE(err.find("script line 6: set: "), std::string::npos) << c.step << "\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.step << "\n" << err;
    if (c.step.find("bladeCount 100") != std::string::npos) {
      // Reading the wheel back relies on the inspect step being carried out although the set
      // before it failed.
      EXPECT_EQ(Component(ReadJson(dir / "wheel.json"), "WheelModel")["fields"]["bladeCount"], 6) << "a refused value leaves the field as it was";
    }
  }
}

// Only the parser runs here, not the game. For inspect the first word is the file and the rest is
// the path; for set the last two words are the field and the value, and what stands before them is
// the path. File names, fields and values therefore cannot hold spaces, but object names can.
TEST(DevToolsRun, AnInspectorStepsObjectPathMayHoldSpaces) {
  const auto steps = Millrace::ParseScript("inspect cam.json UI Root/Main Camera\nset Main Camera Camera.orthographicSize 4.5\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].text, "cam.json");
  EXPECT_EQ(steps[0].object, "UI Root/Main Camera");
  EXPECT_EQ(steps[1].object, "Main Camera");
  EXPECT_EQ(steps[1].field, "Camera.orthographicSize");
  EXPECT_EQ(steps[1].value, "4.5");
}

TEST(DevToolsRun, AMalformedInspectorStepStopsTheRunBeforeTheFirstFrame) {
  auto dir = MillraceTest::FreshDataFolder("devtools-inspect-parse");
  // The first step lacks a part, the second names a field without its component, and the third
  // gives a file but no object.
  for (const std::string step : {"set Wheel-L0 3.5", "set Wheel-L0 maxAngularVelocity 3.5", "inspect only-a-file.json"}) {
    std::string err;
    EXPECT_EQ(RunGame("--script " + WriteScript(dir, "wait 1f\n" + step + "\n").string(), dir, err), 2) << step;
    EXPECT_NE(err.find("line 2: "), std::string::npos) << step << "\n" << err;
  }
}

}  // namespace
