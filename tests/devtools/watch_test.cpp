// Live reload: changes gathered until the folder is quiet, what each changed file reloads, the
// folder watcher on a real folder, and the error line a compiler's log gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devtools/watch/ChangeBatch.h"
#include "devtools/watch/FolderWatcher.h"
#include "devtools/watch/LiveReload.h"
#include "devtools/watch/ReloadPlan.h"
#include "tests/support/scratch_dir.h"

namespace {

using TQTools::ChangeBatch;
using TQTools::ChangeKind;

constexpr double QUIET = ChangeBatch::QUIET_SECONDS;

TEST(ChangeBatchTest, ABurstOfChangesIsTakenOnceWhenTheFolderHasBeenQuiet) {
  ChangeBatch batch;
  // An editor's save in steps: a write, a rename over the file, a second file, each soon after the last.
  batch.Add("shaders/UI/Default.glsl", 10.0);
  batch.Add("shaders/UI/Default.glsl", 10.0 + QUIET * 0.6);
  batch.Add("shaders/Include/Sprite.glsl", 10.0 + QUIET * 1.2);
  EXPECT_TRUE(batch.TakeIfQuiet(10.0 + QUIET * 1.2 + QUIET * 0.9).empty()) << "still within the quiet time of the last change";
  const auto taken = batch.TakeIfQuiet(10.0 + QUIET * 2.3);
  EXPECT_EQ(taken, (std::vector<std::string>{"shaders/Include/Sprite.glsl", "shaders/UI/Default.glsl"}))
      << "each file once, sorted";
  EXPECT_TRUE(batch.empty());
  EXPECT_TRUE(batch.TakeIfQuiet(100.0).empty()) << "nothing is taken twice";
}

TEST(ChangeBatchTest, TakeAllDoesNotWaitForQuiet) {
  ChangeBatch batch;
  batch.Add("Resources/ConfigParams.json", 5.0);
  EXPECT_EQ(batch.TakeAll(), (std::vector<std::string>{"Resources/ConfigParams.json"}));
  EXPECT_TRUE(batch.TakeIfQuiet(5.0 + 10 * QUIET).empty());
}

TEST(ReloadPlanTest, EachChangedFileGoesToWhatReadsIt) {
  const struct {
    const char* path;
    ChangeKind kind;
  } cases[] = {
      {"shaders/Millrace/Sprite.glsl", ChangeKind::Shader},
      {"shaders/Include/Lit.glsl", ChangeKind::Shader},
      {"shaders/Bubbles.comp", ChangeKind::Shader},
      {"shaders/README.txt", ChangeKind::Ignored},
      {"Resources/Sprites/Textures/Coin.png", ChangeKind::Image},
      {"Resources/Sprites/Textures/Photo.jpg", ChangeKind::Image},
      {"Resources/Prefabs/Screens/Screen-StartScreen.json", ChangeKind::Asset},
      {"Resources/ConfigParams.json", ChangeKind::Asset},
      {"Resources/Configs/StreamHolderData.json", ChangeKind::Asset},
      {"scenes/Stage1.json", ChangeKind::Scene},
      {"scenes/build_index.json", ChangeKind::Scene},
      // What editors leave beside the file they save.
      {"Resources/.ConfigParams.json.swp", ChangeKind::Ignored},
      {"Resources/ConfigParams.json~", ChangeKind::Ignored},
      {"shaders/UI/4913", ChangeKind::Ignored},
      {"Resources/#ConfigParams.json#", ChangeKind::Ignored},
      {"shaders/UI/Default.glsl.tmp", ChangeKind::Ignored},
      // Files nothing reads by path.
      {"Videos/intro.webm", ChangeKind::Ignored},
      {"notes.json", ChangeKind::Ignored},
  };
  for (const auto& c : cases) EXPECT_EQ(TQTools::ClassifyChange(c.path), c.kind) << c.path;

  const TQTools::ReloadPlan plan = TQTools::PlanReload(
      {"shaders/UI/Default.glsl", "Resources/Prefabs/UI/CoinWidget.json", "Resources/Sprites/Textures/Coin.png",
       "scenes/Stage2.json", "Resources/.x.swp"});
  EXPECT_EQ(plan.shaderFiles, (std::vector<std::string>{"shaders/UI/Default.glsl"}));
  EXPECT_EQ(plan.assets, (std::vector<std::string>{"Prefabs/UI/CoinWidget"})) << "resource paths, as Resources loads them";
  EXPECT_EQ(plan.images, (std::vector<std::string>{"Resources/Sprites/Textures/Coin.png"})) << "as sprites name textures";
  EXPECT_EQ(plan.scenes, (std::vector<std::string>{"scenes/Stage2.json"}));
  EXPECT_TRUE(TQTools::PlanReload({"Resources/.x.swp", "Videos/a.webm"}).empty());
}

// The watcher sees writes, saves by rename, and files in folders made after it started.
TEST(FolderWatcherTest, SeesWritesRenamesAndNewSubfolders) {
  MillraceTest::ScratchFolder root("watcher");
  std::filesystem::create_directories(root / "shaders/UI");
  std::ofstream(root / "shaders/UI/Default.glsl") << "old";
  TQTools::FolderWatcher watcher;
  ASSERT_EQ(watcher.Open(root.Path()), "");
  EXPECT_TRUE(watcher.Poll().empty());

  std::ofstream(root / "shaders/UI/Default.glsl") << "written in place";
  EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"shaders/UI/Default.glsl"}));

  // An editor's safe save: a temporary file, renamed over the real one.
  std::ofstream(root / "shaders/UI/.Default.glsl.new") << "renamed over";
  std::filesystem::rename(root / "shaders/UI/.Default.glsl.new", root / "shaders/UI/Default.glsl");
  EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"shaders/UI/.Default.glsl.new", "shaders/UI/Default.glsl"}));

  std::filesystem::create_directories(root / "Resources/Prefabs");
  EXPECT_TRUE(watcher.Poll().empty());
  std::ofstream(root / "Resources/Prefabs/New.json") << "{}";
  EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"Resources/Prefabs/New.json"})) << "a new folder is watched too";
}

// A folder removed and made again, as a checkout does, is watched again with what it holds.
TEST(FolderWatcherTest, AFolderMadeAgainIsWatchedAgain) {
  MillraceTest::ScratchFolder root("watcher-again");
  std::filesystem::create_directories(root / "Resources/Prefabs");
  TQTools::FolderWatcher watcher;
  ASSERT_EQ(watcher.Open(root.Path()), "");
  std::filesystem::remove_all(root / "Resources/Prefabs");
  EXPECT_TRUE(watcher.Poll().empty());
  std::filesystem::create_directories(root / "Resources/Prefabs/Screens");
  std::ofstream(root / "Resources/Prefabs/Screens/Screen-StartScreen.json") << "{}";
  EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"Resources/Prefabs/Screens/Screen-StartScreen.json"}));
  std::ofstream(root / "Resources/Prefabs/Screens/Screen-StartScreen.json") << "{ }";
  EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"Resources/Prefabs/Screens/Screen-StartScreen.json"}));
}

// A folder linked into the assets is watched through the link, and changes are named by the
// path below the assets folder, as the game loads them.
TEST(FolderWatcherTest, FollowsLinkedFoldersAndNamesFilesByTheLinkedPath) {
  MillraceTest::ScratchFolder scratch("watcher-links");
  std::filesystem::create_directories(scratch / "elsewhere/Textures");
  std::filesystem::create_directories(scratch / "assets/Resources");
  std::filesystem::create_directory_symlink(scratch / "elsewhere/Textures", scratch / "assets/Resources/Textures");
  TQTools::FolderWatcher watcher;
  ASSERT_EQ(watcher.Open(scratch / "assets"), "");
  std::ofstream(scratch / "elsewhere/Textures/Coin.png") << "png";
  EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"Resources/Textures/Coin.png"}));
}

TEST(FolderWatcherTest, AMissingFolderIsRefusedWithItsName) {
  TQTools::FolderWatcher watcher;
  const std::string error = watcher.Open("/nonexistent/millrace-assets");
  EXPECT_NE(error.find("/nonexistent/millrace-assets"), std::string::npos) << error;
}

TEST(LiveReloadTest, AShaderErrorIsItsFileAndLineRelativeToTheAssets) {
  const std::string log =
      "shader UI/Default: the fragment stage does not compile:\n"
      "/tmp/copy/assets/shaders/Include/Sprite.glsl:14(3): error: syntax error, unexpected '}'\n"
      "/tmp/copy/assets/shaders/UI/Default.glsl:20(1): error: 'Tint' undeclared\n";
  EXPECT_EQ(TQTools::ShaderErrorLine(log, "/tmp/copy/assets"),
            "shaders/Include/Sprite.glsl:14: error: syntax error, unexpected '}'");
  EXPECT_EQ(TQTools::ShaderErrorLine("/a/shaders/X.glsl: cannot read shader file", "/a"),
            "shaders/X.glsl: cannot read shader file");
}

}  // namespace
