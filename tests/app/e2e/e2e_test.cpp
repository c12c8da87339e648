// Runs the game headless on a script, then reads what it saved with a second process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/prefs/pref_store.h"
#include "tests/core/core_fixture.h"

namespace {

int RunGame(const std::string& args) {
  std::string cmd = std::string(MILLRACE_EXE) + " --headless --quiet " + args;
  return std::system(cmd.c_str());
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
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(levels, (std::vector<int>{0, 1})) << "two level-0 wheels merged into one of level 1";

  // A second process: the store holds the levels the run saved at quit.
  Engine::PrefStore store(dir / std::string(Engine::PREF_STORE_FILE_NAME));
  store.Load();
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
  EXPECT_FALSE(std::filesystem::exists(dir / std::string(Engine::PREF_STORE_FILE_NAME))) << "nothing ran";
  std::filesystem::remove_all(dir);
}

}  // namespace
