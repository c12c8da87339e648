// Runs the game headless on a script, then reads what it saved with a second process.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/prefs/pref_store.h"
#include "tests/core/core_fixture.h"
#include "engine/base/asset_root.h"

namespace {

// Shell commands start the real game binary, and the tests judge it by its exit status, the text
// it printed and the files it left behind. RunGame serves runs where zero or non-zero is enough,
// while RunGameCapturing sends both output streams to files in the test's folder and decodes the
// status. Each test works in a folder from FreshDataFolder and deletes it as its last step, so a
// failed ASSERT leaves it in place. Options pass through the shell, so quotes and redirections
// inside them take effect.
int RunGame(const std::string& args) {
  std::string cmd = std::string(MILLRACE_EXE) + " --headless --quiet " + args;
  // This is the raw wait status, not the exit code: exit code 2 comes back as 512 on Linux.
  // Compare it with 0 and nothing else.
  return std::system(cmd.c_str());
}

// A file that cannot be opened gives an empty string, not an error; the font test relies on that
// to notice a missing font.
std::string ReadText(const std::filesystem::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game with `args` (not necessarily headless); the exit status, with what it printed.
int RunGameCapturing(const std::string& args, const std::filesystem::path& dir, std::string& out, std::string& err) {
  const auto outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
  const std::string cmd = std::string(MILLRACE_EXE) + " " + args + " > " + outFile.string() + " 2> " + errFile.string();
  const int status = std::system(cmd.c_str());
  out = ReadText(outFile);
  err = ReadText(errFile);
  // WEXITSTATUS means something only after a normal exit. Anything else becomes -1, which matches
  // none of the codes the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

nlohmann::json ReadJson(const std::filesystem::path& f) {
  std::ifstream in(f);
  return nlohmann::json::parse(in);
}

TEST(EndToEnd, AScriptedSessionPlaysAndItsUpgradesAreSaved) {
  auto dir = MillraceTest::FreshDataFolder("e2e");
  auto dump = dir / "dump.json";
  ASSERT_EQ(RunGame("--script " + std::string(SCRIPT) + " --data-dir " + dir.string() + " --dump " + dump.string()), 0);
  auto d = ReadJson(dump);
  EXPECT_EQ(d["screens"], nlohmann::json::array({"Prefabs/Screens/Screen-GameScreen"}));
  EXPECT_EQ(d["upgrades"]["wheel"]["level"], 3);
  EXPECT_EQ(d["upgrades"]["flow"]["level"], 1);
  EXPECT_EQ(d["stream"]["population"], 4096);
  EXPECT_GT(d["stream"]["fizziness"].get<float>(), 30.0f) << "the flow purchase made the stream fizzier";
  ASSERT_EQ(d["wheels"].size(), 2u) << d["wheels"].dump();
  std::vector<int> levels;
  for (auto& w : d["wheels"]) levels.push_back(w["level"]);
  // The check is about which levels remain, not about the order in which the dump lists the
  // wheels.
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(levels, (std::vector<int>{0, 1})) << "two level-0 wheels merged into one of level 1";

  // A second process: the store holds the levels the run saved at quit.
  Engine::PrefStore store(dir / std::string(Engine::PREF_STORE_FILE_NAME));
  store.Load();
  // The saved value is wrapped in layers, undone here in turn: a JSON entry, its "data" string in
  // Base64, gzip bytes inside that, and the JSON table of levels at the core.
  auto entry = nlohmann::json::parse(store.GetString("BUCKET_GAMEPLAYSUBMODULE"));
  std::string gz, text;
  ASSERT_TRUE(Engine::Base64::Decode(entry["data"].get<std::string>(), gz));
  ASSERT_TRUE(Engine::Gzip::Decompress(gz, text, 1 << 20));
  auto table = nlohmann::json::parse(text);
  EXPECT_EQ(table["upgrade_manager_upgradewheel"], 3);
  EXPECT_EQ(table["upgrade_manager_upgradeflow"], 1);

  // A fresh launch starts from the configured balance.
  auto again = dir / "again.json";
  ASSERT_EQ(RunGame("--frames 30 --data-dir " + dir.string() + " --dump " + again.string()), 0);
  // The data folder still holds the first run's save, yet money is back at the 30 that
  // ConfigParams.json sets. Changing that balance breaks this check and the replacement text for
  // badMoney below.
  EXPECT_EQ(ReadJson(again)["money"], 30);
  std::filesystem::remove_all(dir);
}

TEST(EndToEnd, ABadScriptStopsBeforeTheFirstFrame) {
  auto dir = MillraceTest::FreshDataFolder("e2e-bad");
  auto script = dir / "bad.script";
  std::ofstream(script) << "wait 2f\nfly away\n";
  int rc = RunGame("--script " + script.string() + " --data-dir " + dir.string() + " 2> " + (dir / "err.txt").string());
  EXPECT_NE(rc, 0);
  std::ifstream err(dir / "err.txt");
  std::string msg((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(msg.find("line 2"), std::string::npos) << msg;
  // A run that gets as far as quitting saves this store, as the first test shows, so its absence
  // means that not even the valid "wait" line was played.
  EXPECT_FALSE(std::filesystem::exists(dir / std::string(Engine::PREF_STORE_FILE_NAME))) << "nothing ran";
  std::filesystem::remove_all(dir);
}

TEST(EndToEnd, FaultsOfTheCommandLineAndTheAssetsAreErrorsWithTheirExitCode) {
  auto dir = MillraceTest::FreshDataFolder("e2e-faults");
  std::filesystem::create_directories(dir / "folder.script");
  const std::string data = " --data-dir " + (dir / "data").string();
  // A copy of the game's assets with one thing changed.
  auto assetsWith = [&dir](const std::string& name, const std::function<void(const std::filesystem::path&)>& change) {
    const auto copy = dir / name;
    std::filesystem::copy(Engine::BuiltInAssetRoot(), copy, std::filesystem::copy_options::recursive);
    change(copy);
    return " --assets " + copy.string();
  };
  // Replaces the first match only. The ASSERT stops a case from quietly running on unchanged
  // assets when the wording of a file moves on; it needs a lambda that returns void, and it leaves
  // just the lambda, with the failure recorded.
  auto replaceInFile = [](const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    ASSERT_NE(text.find(from), std::string::npos) << file << " has no " << from;
    text.replace(text.find(from), from.size(), to);
    std::ofstream(file) << text;
  };
  const std::string noConfig = assetsWith("no-config", [](const auto& a) { std::filesystem::remove(a / "Resources" / "ConfigParams.json"); });
  const std::string badMoney = assetsWith("bad-money", [&](const auto& a) {
    replaceInFile(a / "Resources" / "ConfigParams.json", "\"money\": 30", "\"money\": -5");
  });
  const std::string badWheel = assetsWith("bad-wheel", [&](const auto& a) {
    // 2000000000 still fits a signed 32-bit integer (at most 2147483647), so the number can be
    // read and quoted in the range error.
    replaceInFile(a / "Resources" / "Prefabs" / "Wheels" / "Wheel-L0.json", "\"bladeCount\": 6", "\"bladeCount\": 2000000000");
  });
  const std::string badScene = assetsWith("bad-scene", [](const auto& a) { std::ofstream(a / "scenes" / "Bootstrap.json") << "{ torn"; });
  const std::string noScene = assetsWith("no-scene", [](const auto& a) {
    std::ofstream(a / "scenes" / "build_index.json") << R"(["scenes/Bootstrap","scenes/Nope"])";
  });
  std::ofstream(dir / "file") << "x";
  // Opening a pipe that has no writer blocks a plain reader, so the game must look at the file
  // type before it opens the script, or this case hangs. /dev/zero, which never ends, asks for the
  // same check.
  ASSERT_EQ(::mkfifo((dir / "fifo.script").c_str(), 0600), 0);
  // Exit code 2 goes with options the game refuses, such as a bad script, assets or data folder; 1
  // goes with faults met in the assets' contents or when writing a dump or picture.
  struct Case {
    std::string args;
    int exitCode;
    const char* mentions;  // in what it printed; once
  };
  // Writes to /dev/full fail although it opens normally, so that case reaches the write error and
  // not the open error. A path below a regular file fails with ENOTDIR just as the file itself
  // does, which is why both "file" and "file/sub" are tried. The cases share one data folder
  // unless the folder itself is under test.
  for (const Case& c : {Case{"--version", 0, "millrace " MILLRACE_VERSION "\n"},
                        Case{"--headless --script " + (dir / "folder.script").string() + data, 2, "is a folder, not a script"},
                        Case{"--headless --script " + (dir / "missing.script").string() + data, 2, "cannot be read"},
                        Case{"--headless --frames 3 --dump /dev/full" + data, 1, "dump: writing /dev/full failed"},
                        Case{"--headless --frames 3 --screenshot /proc/no/such/shot.png" + data, 1, "picture /proc/no/such/shot.png:"},
                        Case{"--headless --frames 3 --assets " + (dir / "nowhere").string() + data, 2, "is not an assets folder"},
                        Case{"--headless --frames 3" + noConfig + data, 1, "\"ConfigParams\" is missing"},
                        Case{"--headless --frames 3" + badMoney + data, 1, "field 'money': -5 is out of range"},
                        Case{"--headless --frames 3" + badScene + data, 1, "a scene could not be loaded"},
                        Case{"--headless --frames 30" + badWheel + data, 1, "field 'bladeCount': 2000000000 is out of range (1 to 64)"},
                        Case{"--frames x", 2, "--frames: not a frame count"},
                        Case{"--headless --frames 3 --script /dev/zero" + data, 2, "is not a regular file"},
                        Case{"--headless --frames 3 --script " + (dir / "fifo.script").string() + data, 2, "is not a regular file"},
                        Case{"--headless --frames 3 --data-dir " + (dir / "file").string(), 2, "could not be created (Not a directory (ENOTDIR))"},
                        Case{"--headless --frames 3 --data-dir " + (dir / "file" / "sub").string(), 2, "could not be created (Not a directory (ENOTDIR))"},
                        Case{"--headless --frames 3 --data-dir /dev/null", 2, "data folder: /dev/null could not be created"},
                        Case{"--headless --frames 3 --data-dir /proc/self/nope", 2, "data folder: /proc/self/nope could not be created"},
                        Case{"--headless --frames 3 --data-dir ''", 2, "--data-dir needs a value"},
                        Case{"--headless --frames 3 --dump ''" + data, 2, "--dump needs a value"},
                        Case{"--headless --frames 3" + noScene + data, 1,
                             "scenes/build_index.json: entry \"scenes/Nope\" names no scene"}}) {
    std::string out, err;
    EXPECT_EQ(RunGameCapturing(c.args, dir, out, err), c.exitCode) << c.args << "\n" << err;
    // Exactly one hit, in either stream: 0 means the fault went unexplained, 2 that it was
    // reported twice.
    EXPECT_EQ(Count(out + err, c.mentions), 1u) << c.args << " printed:\n" << out << err;
  }
  std::filesystem::remove_all(dir);
}

TEST(EndToEnd, ACutFontIsNamedAndTheNextOneIsUsed) {
  auto dir = MillraceTest::FreshDataFolder("e2e-font");
  const auto fonts = dir / "fonts";
  std::filesystem::create_directories(fonts);
  std::string font = ReadText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(font.empty());
  // Half the file keeps the genuine start of a font but loses data that its tables refer to, so a
  // look at the first bytes alone would not reveal the damage.
  font.resize(font.size() / 2);
  std::ofstream(fonts / "DejaVuSans.ttf", std::ios::binary) << font;
  ::setenv("MILLRACE_FONT_DIR", fonts.c_str(), 1);
  std::string out, err;
  // The game inherits MILLRACE_FONT_DIR from this process, so the variable must be set before this
  // call. It is cleared straight after, ahead of the checks, so that later tests do not see it.
  const int code = RunGameCapturing("--headless --quiet --frames 30 --screenshot " + (dir / "shot.png").string() + " --data-dir " + (dir / "data").string(), dir, out, err);
  ::unsetenv("MILLRACE_FONT_DIR");
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(Count(err, (fonts / "DejaVuSans.ttf").string() + "' is not a usable font"), 1u) << err;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// --bench headless: with no frame count the run lasts as long as the measurement and ends with its
// report; a frame count that ends the run first is a failure that says so, not a silent exit 0.
TEST(EndToEnd, TheBenchRunsToItsReportOrSaysItWasCutShort) {
  auto dir = MillraceTest::FreshDataFolder("e2e-bench");
  std::string out, err;
  ASSERT_EQ(RunGameCapturing("--headless --bench --data-dir " + (dir / "data").string(), dir, out, err), 0)
      << err;
  const size_t at = err.find("bench: {");
  ASSERT_NE(at, std::string::npos) << err;
  // "bench: " is 7 characters long, so the text starts at the brace. With the match at 10 and the
  // newline at 60, the length is 60 - 10 - 7 = 43, which stops just before the newline.
  const std::string line = err.substr(at + 7, err.find('\n', at) - at - 7);
  const nlohmann::json report = nlohmann::json::parse(line);
  EXPECT_EQ(report["frames"], 300);
  EXPECT_TRUE(report["passesMs"].is_object());

  // 100 frames fall short of the 300 that the full report counts, so the measurement cannot
  // finish.
  EXPECT_EQ(RunGameCapturing("--headless --quiet --bench --frames 100 --data-dir " + (dir / "data2").string(), dir, out,
                             err),
            1);
  EXPECT_EQ(Count(err, "bench: the run ended at frame 100, before the measurement finished"), 1u) << err;
  std::filesystem::remove_all(dir);
}

}  // namespace
