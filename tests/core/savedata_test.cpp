/*
 * Checks how saved values travel between the Tarquel calls, the running hub and the preference
 * file in the test's data folder. Setters change values held in memory; Save, a pause or a quit
 * writes them, and the next StartUp loads them again. Ostrum::Destroy drops the hub without
 * writing, so the tests use it to play a crash or to get the hub out of the way before they edit
 * the file. Several tests open a PrefStore on the same file to plant or inspect the stored form
 * directly. A hub that is already running does not pick up such edits, so a new StartUp has to
 * follow them.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "core/Tarquel.h"
#include "core/Analytics.h"
#include "core/Progress.h"
#include "core/hub/GameCoreAccess.h"
#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/base/log.h"
#include "engine/prefs/packed_json.h"
#include "engine/prefs/pref_store.h"
#include "tests/core/core_fixture.h"

namespace {

class SaveDataTest : public MillraceTest::CoreFixture {};

TEST_F(SaveDataTest, SubKeysAddressSeparateEntries) {
  Tarquel::SetInt("upgrade_manager_upgrade", 3, "flow");
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "flow"), 3);
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "wheel"), 0);
  // An empty sub-key is an address of its own and does not fall back to, or collect, the values
  // under "flow".
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, ""), 0);
  Tarquel::SetLong("simple_bank_money", 77, "");
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", 0), 77) << "null and empty sub-keys are one address";
  // Nothing is stored under "wheel" yet, so the result is the sum of the two numbers passed, 10
  // and 5. It is also stored, as the next read shows by returning 15 and not its default of 0.
  EXPECT_EQ(Tarquel::IncrementAndSetInt("upgrade_manager_upgrade", 10, "wheel", 5), 15);
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "wheel"), 15);
}

TEST_F(SaveDataTest, UnregisteredKeysAreDropped) {
  // A key has to be registered before it can hold a value. Writing to another one raises no error,
  // and the later read returns the caller's default.
  Tarquel::SetInt("no_such_key", 5);
  EXPECT_EQ(Tarquel::GetInt("no_such_key", -1), -1);
  Tarquel::SetString("no_such_key", "x");
  EXPECT_EQ(Tarquel::GetString("no_such_key", "default"), "default");
}

TEST_F(SaveDataTest, ValuesOfEveryKindSurviveARestart) {
  // Too large for 32 bits, so a value narrowed anywhere on the way to the file and back would come
  // out different. The negative one under "gems" checks the sign and that the two sub-keys stay
  // apart on disk.
  const int64_t big = 9'000'000'000'123LL;
  Tarquel::SetLong("simple_bank_money", big, "");
  Tarquel::SetLong("simple_bank_money", -big, "gems");
  Tarquel::SetFloat("upgrade_decay", 0.1f, "flow");
  Tarquel::SetBool("upgrade_purchased", true, "wheel");
  Tarquel::SetString("current_cosmetic", "hat");
  Tarquel::SetList<std::string>("unlocked_items", {"a", "b"});
  Tarquel::SetDictionary<std::string, int32_t>("seen_cosmetics", {{"x", 1}, {"y", 2}});
  Restart();
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", 0, ""), big);
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", 0, "gems"), -big);
  // An exact comparison on purpose: 0.1 has no exact binary form, so the stored text must carry
  // enough digits to give back the same float.
  EXPECT_EQ(Tarquel::GetFloat("upgrade_decay", 0, "flow"), 0.1f);
  EXPECT_TRUE(Tarquel::GetBool("upgrade_purchased", false, "wheel"));
  EXPECT_EQ(Tarquel::GetString("current_cosmetic"), "hat");
  EXPECT_EQ(Tarquel::GetList<std::string>("unlocked_items"), (std::vector<std::string>{"a", "b"}));
  auto d = Tarquel::GetDictionary<std::string, int32_t>("seen_cosmetics");
  EXPECT_EQ(d.at("y"), 2);
}

TEST_F(SaveDataTest, ChangesReachTheDeviceOnlyWhenWritten) {
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "flow");
  Ostrum::Destroy();  // a crash: nothing written since the change
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "flow"), 0);
  // Set again, because the hub started above loaded a store without it. Each round makes the same
  // change and differs in what happens before the hub is dropped: nothing, a resume, then a pause.
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "flow");
  TQCore::HubLifecycle::Pause(false);  // a resume writes nothing
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "flow"), 0);
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "flow");
  TQCore::HubLifecycle::Pause(true);
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "flow"), 4);
}

TEST_F(SaveDataTest, StoredFormDecodesByHand) {
  // This is 2 to the power of 32, the first value that no longer fits in 32 unsigned bits.
  Tarquel::SetLong("simple_bank_money", 4'294'967'296LL, "");
  Tarquel::Save();
  // A second store on the same file, independent of the running hub. It sees the value because
  // Save has already written it.
  Engine::PrefStore store(dataDir / std::string(Engine::PREF_STORE_FILE_NAME));
  store.Load();
  auto entry = nlohmann::json::parse(store.GetString("BUCKET_GAMEPLAYSUBMODULE"));
  EXPECT_EQ(entry["version"], "0.0.1.0");
  EXPECT_EQ(entry["compressed"], true);
  std::string gz, text;
  // The layers come off in the reverse of the order they were put on: Base64 text first, then
  // gzip, then the JSON table. The version and the compressed flag lie outside the packed data and
  // can be read without unpacking it.
  ASSERT_TRUE(Engine::Base64::Decode(entry["data"].get<std::string>(), gz));
  ASSERT_TRUE(Engine::Gzip::Decompress(gz, text, 1 << 20));
  auto table = nlohmann::json::parse(text);
  // The entry is found under the bare key, so an empty sub-key leaves no trace in the stored name.
  EXPECT_EQ(table["simple_bank_money"], "4294967296") << "a long is kept as its decimal text";
}

TEST_F(SaveDataTest, OldProgressCountersMigrate) {
  // The hub from SetUp has already loaded its store, so it has to go before the file is changed.
  // The inner block then closes the planted store before the new hub opens the file.
  Ostrum::Destroy();
  {
    // A store from an older build: the counters under their old keys.
    Engine::PrefStore store(dataDir / std::string(Engine::PREF_STORE_FILE_NAME));
    store.Load();
    Engine::PackedJson::WriteBucket(store, "BUCKET_GAMEPLAYSUBMODULE",
                                    {{"progress_manager_level", 4}, {"progress_manager_stage", -1}});
    ASSERT_TRUE(store.Save());
  }
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::CurrentLevel(), 4);
  // The level 4 is carried over to the new counter. The stage of -1 is not, so the new stage
  // counter reads 0. Both old entries are removed either way, including the one that was not
  // copied.
  EXPECT_EQ(Tarquel::CurrentStage(), 0) << "-1 is not copied";
  auto* b = Ostrum::SaveData()->FindBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE");
  EXPECT_FALSE(b->Has("progress_manager_level"));
  EXPECT_FALSE(b->Has("progress_manager_stage"));
}

TEST_F(SaveDataTest, LegacyDeviceEntryIsTheFallbackForIntAndFloat) {
  // Writes a plain preference beside the buckets, under the key without a sub-key. The int read
  // below asks for "flow", finds nothing in the bucket and falls back to this 9, while the string
  // read ignores the entry and returns its default.
  Ostrum::SaveData()->store().SetInt("upgrade_manager_upgrade", 9);
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "flow"), 9);
  EXPECT_EQ(Tarquel::GetString("upgrade_manager_upgrade", "d", "flow"), "d");
}

TEST_F(SaveDataTest, ABucketThatFailsToDecodeIsEmptyTheOthersLoad) {
  Tarquel::SetLong("simple_bank_money", 5, "");
  // This counter is stored in a different bucket from the money, so it shows whether damage to one
  // bucket spreads to another.
  Tarquel::SetInt("progress_manager_level_index", 2);
  Tarquel::Save();
  Ostrum::Destroy();
  {
    Engine::PrefStore store(dataDir / std::string(Engine::PREF_STORE_FILE_NAME));
    store.Load();
    // The envelope is valid JSON with a known version, so the failure comes from unpacking the
    // data inside it.
    store.SetString("BUCKET_GAMEPLAYSUBMODULE", R"({"version":"0.0.1.0","compressed":true,"data":"@@not base64@@"})");
    ASSERT_TRUE(store.Save());
  }
  std::string log;
  Engine::Log::SetCapture(&log);
  TQCore::HubLifecycle::StartUp({dataDir});
  Engine::Log::SetCapture(nullptr);
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", -1, ""), -1);
  EXPECT_EQ(Tarquel::CurrentLevel(), 2);
  EXPECT_NE(log.find("BUCKET_GAMEPLAYSUBMODULE"), std::string::npos) << log;
}

// Puts `table` as the stored form of a bucket, as another process (or a damaged disk) would.
void WriteRawBucket(const std::filesystem::path& dataDir, const std::string& bucket, const std::string& stored) {
  // Loads before it changes anything, so the save carries the other entries along. Call it with no
  // hub running, since a running hub keeps the values it loaded earlier. A failed ASSERT here
  // leaves this helper but not the calling test.
  Engine::PrefStore store(dataDir / std::string(Engine::PREF_STORE_FILE_NAME));
  store.Load();
  store.SetString(bucket, stored);
  ASSERT_TRUE(store.Save());
}

// Reads what is on disk through a fresh store, so unsaved changes in the hub do not show.
nlohmann::json StoredTable(const std::filesystem::path& dataDir, const std::string& bucket) {
  Engine::PrefStore store(dataDir / std::string(Engine::PREF_STORE_FILE_NAME));
  store.Load();
  nlohmann::json table;
  Engine::PackedJson::Decode(store.GetString(bucket), table);
  return table;
}

TEST_F(SaveDataTest, WrongTypedValuesAreLoggedAndTheirOriginalsKept) {
  Ostrum::Destroy();
  // Three kinds of mismatch: a number of 20 digits, where a signed 64-bit value ends at
  // 9223372036854775807 with 19; an array in place of an int; and text in place of a float.
  WriteRawBucket(dataDir, "BUCKET_GAMEPLAYSUBMODULE",
                 Engine::PackedJson::Encode({{"simple_bank_money", "99999999999999999999"}, {"best_score", nlohmann::json::array()},
                                             {"current_xp", "x"}}));
  std::string log;
  Engine::Log::SetCapture(&log);
  TQCore::HubLifecycle::StartUp({dataDir});
  struct Case {
    const char* key;
    std::function<bool()> readsTheDefault;
    nlohmann::json original;
  };
  for (const Case& c : {Case{"simple_bank_money", [] { return Tarquel::GetLong("simple_bank_money", -1, "") == -1; }, "99999999999999999999"},
                        Case{"best_score", [] { return Tarquel::GetInt("best_score", -2, "") == -2; }, nlohmann::json::array()},
                        Case{"current_xp", [] { return Tarquel::GetFloat("current_xp", -3.0f, "") == -3.0f; }, "x"}}) {
    EXPECT_TRUE(c.readsTheDefault()) << c.key;
    // Reads the same value a second time, so that the search below can prove the complaint is not
    // repeated. It looks again from one character past the first match and must find nothing.
    c.readsTheDefault();
    const std::string line = std::string("saved value \"") + c.key + "\"";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << c.key << ": " << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once: " << log;
  }
  Engine::Log::SetCapture(nullptr);
  // Overwrites one of the three bad values and leaves the other two alone. After the save, all
  // three originals must stand beside their keys under the ".corrupt" suffix, so a new value does
  // not destroy the old data.
  Tarquel::SetLong("simple_bank_money", 7, "");
  Tarquel::Save();
  const auto table = StoredTable(dataDir, "BUCKET_GAMEPLAYSUBMODULE");
  EXPECT_EQ(table["simple_bank_money"], "7");
  EXPECT_EQ(table["simple_bank_money.corrupt"], "99999999999999999999") << table.dump();
  EXPECT_EQ(table["best_score.corrupt"], nlohmann::json::array()) << table.dump();
  EXPECT_EQ(table["current_xp.corrupt"], "x") << table.dump();
}

TEST_F(SaveDataTest, ABucketOfAnUnknownVersionIsReadButNeverWrittenOver) {
  Ostrum::Destroy();
  std::string stored = Engine::PackedJson::Encode({{"simple_bank_money", "12"}, {"future_field", 1}});
  // Base64 has no dots, so the search can only hit the version in the envelope and not the packed
  // data. Both versions are 7 characters long, and the rest of the text stays as it was.
  stored.replace(stored.find("0.0.1.0"), 7, "0.0.2.0");
  WriteRawBucket(dataDir, "BUCKET_GAMEPLAYSUBMODULE", stored);
  std::string log;
  Engine::Log::SetCapture(&log);
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", -1, ""), 12);
  // The change is accepted in memory, but the save must leave this bucket alone. Writing it could
  // lose fields such as future_field that a newer game put there.
  Tarquel::SetLong("simple_bank_money", 99, "");
  Tarquel::Save();
  Engine::Log::SetCapture(nullptr);
  EXPECT_NE(log.find("\"0.0.2.0\", which this game does not know"), std::string::npos) << log;
  Engine::PrefStore store(dataDir / std::string(Engine::PREF_STORE_FILE_NAME));
  store.Load();
  EXPECT_EQ(store.GetString("BUCKET_GAMEPLAYSUBMODULE"), stored) << "kept as it stands";
}

TEST_F(SaveDataTest, ValuesWrittenByAnotherProcessAreRead) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child has a copy of the parent's hub from the fork. It drops that copy and starts a hub
    // of its own, so the values are written by a full start and quit.
    Ostrum::Destroy();
    TQCore::HubLifecycle::StartUp({dataDir});
    Tarquel::SetLong("simple_bank_money", 1LL << 40, "");
    Tarquel::SetInt("upgrade_manager_upgrade", 7, "wheel");
    TQCore::HubLifecycle::Quit();
    // Leaves at once, without running exit handlers or returning into GoogleTest, which would
    // otherwise go on with the remaining tests in the child as well.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent's hub loaded the store before the child wrote it. It is dropped and not quit,
  // because a quit writes and could put old values over the child's.
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money"), 1LL << 40);
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "wheel"), 7);
}

TEST_F(SaveDataTest, CompleteStageCounters) {
  struct Case {
    int levelSize, level, stage;
    bool result;
    int newLevel, newStage;
  };
  // A level is complete when the stage counter reaches its size. With size 3 at stage 2 the
  // counter reaches 3, so the level goes from 0 to 1 and the stage returns to 0. At stage 0 it
  // just moves to 1. Size 0 does not complete a level: stage 5 becomes 6. With size 1 one stage is
  // enough, taking level 2 to 3.
  for (Case c : {Case{3, 0, 2, true, 1, 0}, Case{3, 0, 0, false, 0, 1}, Case{0, 0, 5, false, 0, 6}, Case{1, 2, 0, true, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.levelSize << " at (" << c.level << ", " << c.stage << ")");
    auto& p = Ostrum::GameCore()->Progress();
    p.OverrideLevel(c.level);
    p.OverrideStage(c.stage);
    int completed = 0;
    auto h = Engine::Delegate<void()>::FromCallable(&completed, [&] { ++completed; });
    TQGameCore::Events::GameCoreEvents::LevelCompleted += h;
    EXPECT_EQ(Tarquel::CompleteStage(c.levelSize, 0), c.result);
    // The event outlives this pass of the loop, while the handler refers to the local `completed`.
    // It has to be removed before that variable goes out of scope.
    TQGameCore::Events::GameCoreEvents::LevelCompleted -= h;
    EXPECT_EQ(completed, c.result ? 1 : 0);
    EXPECT_EQ(Tarquel::CurrentLevel(), c.newLevel);
    EXPECT_EQ(Tarquel::CurrentStage(), c.newStage);
    EXPECT_EQ(Tarquel::GetInt("progress_manager_stage_index"), c.newStage);
  }
}

TEST_F(SaveDataTest, NoHubMeansDefaults) {
  Ostrum::Destroy();
  Tarquel::SetInt("upgrade_manager_upgrade", 3, "flow");
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 8, "flow"), 8);
  EXPECT_EQ(Tarquel::CurrentLevel(), 0);
  // A level of size 1 would be complete after this call if a hub were running, as the last case of
  // the test above shows. Without one, it reports false.
  EXPECT_FALSE(Tarquel::CompleteStage(1, 0));
  Tarquel::Save();
}

TEST_F(SaveDataTest, AdvertsCompleteAtOnce) {
  bool ok = false, fail = false, done = false;
  // The callbacks run inside the call, so the flags can be checked without a frame in between.
  // Code that shows an advert must be ready for its callback before the call returns.
  Tarquel::ShowRewardAd("x", [&] { ok = true; }, [&] { fail = true; });
  Tarquel::ShowInterstitialAd("x", [&] { done = true; });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(fail);
  EXPECT_TRUE(done);
  EXPECT_EQ(Tarquel::GetLocalisedText("{0} coins in {1}s", 12, 3), "12 coins in 3s");
  EXPECT_EQ(Tarquel::GetLocalisedText("plain"), "plain");
}

TEST_F(SaveDataTest, AnalyticsRecordsReachTheFileAtSave) {
  auto* a = Ostrum::Analytics();
  auto ev = std::make_shared<TQCore::Analytics::GenericEvent>("upgrades");
  // The key keeps the event open, so parameters can still be added through it until it is closed.
  int key = a->AddEventWithKey(ev);
  a->GetOrJoinEventWithKey<TQCore::Analytics::GenericEvent>(key)->AddIntParam(0, 5);
  a->CloseEventWithKey(key);
  Tarquel::IncreaseRewardAdOfferedCount();
  // Two offers are counted into one record holding 2, not written as two records. The check at the
  // end looks for that sum.
  Tarquel::IncreaseRewardAdOfferedCount();
  std::filesystem::path file = dataDir / Ostrum::ANALYTICS_FILE;
  EXPECT_FALSE(std::filesystem::exists(file)) << "buffered until a save";
  Tarquel::Save();
  TQCore::HubLifecycle::Quit();
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "upgrades");
  EXPECT_EQ(lines[0]["params"]["int"]["0"], 5);
  bool sawOffers = false;
  for (auto& l : lines)
    if (l["kind"] == "RewardAdOfferedSchema") sawOffers = l["params"]["int"]["0"] == 2;
  EXPECT_TRUE(sawOffers);
}

TEST_F(SaveDataTest, InvokeTimers) {
  std::vector<double> at;
  Tarquel::InvokeRepeating([&] { at.push_back(Engine::Time::time()); }, 1.0f, 0.5f, 3);
  bool once = false;
  auto h = Tarquel::Invoke([&] { once = true; }, 0.25f);
  auto stopped = Tarquel::Invoke([&] { ADD_FAILURE() << "a stopped timer never fires"; }, 0.5f);
  stopped.Stop();
  // Frames of 0.01 s mean a timer can fire up to a frame late, hence the tolerance of 0.011 s. The
  // three calls are due at 1.0, 1.0 + 0.5 and 1.0 + 2 * 0.5 s, and the run of 3 s leaves time for
  // a fourth that must not come.
  UseFrameRate(100.0);
  Simulate(3.0);
  EXPECT_TRUE(once);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 1.0, 0.011);
  EXPECT_NEAR(at[1], 1.5, 0.011);
  EXPECT_NEAR(at[2], 2.0, 0.011);
}

}  // namespace
