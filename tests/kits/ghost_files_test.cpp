// Names, saving and loading: ids that could leave the folder, saves that must not replace
// each other, files that must be refused without stopping the others.

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kits/ghosts/GhostFile.h"
#include "tests/kits/ghost_fixture.h"

namespace MillraceTest {
namespace {

using TQGameplay::CompareType;
using TQGameplay::GhostData;
using TQGameplay::GhostManager;
namespace GhostFile = TQGameplay::GhostFile;

TEST_F(GhostFixture, NamesFollowTheIdAndNumber) {
  EXPECT_EQ(GhostManager::GhostFileName("3", 0), "Track_l3_g0");
  EXPECT_EQ(GhostManager::GhostFileName("3", 12), "Track_l3_g12");
  EXPECT_EQ(manager->NextFileName("3"), "Track_l3_g0");
  EXPECT_EQ(manager->FileCount("3"), 0);
}

TEST_F(GhostFixture, IdsThatCouldLeaveTheFolderAreRefused) {
  // One character over the limit; the 64 letters further down are still accepted.
  const std::string tooLong(65, 'a');
  for (const std::string& id : {std::string("../x"), std::string("a/b"), std::string("a b"), std::string("a\\b"),
                                std::string("l\n1"), std::string("é"), tooLong}) {
    // Emptied for each id, so that the word found below belongs to this refusal and not to an
    // earlier one.
    log.clear();
    manager->StartRecording({}, Engine::Quaternion::identity());
    EXPECT_FALSE(manager->FinishRecording(id)) << id;
    EXPECT_NE(log.find("refused"), std::string::npos) << id;
    EXPECT_EQ(manager->NextFileName(id), "") << id;
    EXPECT_EQ(manager->BuildFileNamesForLevel(id, CompareType::TIME), 0) << id;
  }
  // The refused saves must not even have created the folder.
  EXPECT_FALSE(std::filesystem::exists(GhostManager::SavedFolder()));
  for (const std::string& id : {std::string("level-2_B"), std::string(64, 'z')}) EXPECT_TRUE(GhostManager::IsValidId(id)) << id;
  // Loading takes a whole file name instead of an id, so a path is tried here as well.
  EXPECT_EQ(manager->LoadGhostData("../Track_l1_g0"), nullptr);
}

TEST_F(GhostFixture, SecondSaveInOneRunTakesTheNextNumber) {
  for (int run = 0; run < 2; ++run) {
    // The run number is also the start position, so the x of the first frame tells later which
    // recording went into which file.
    manager->StartRecording({static_cast<float>(run), 0, 0}, Engine::Quaternion::identity());
    Step(4);
    ASSERT_TRUE(manager->FinishRecording("5"));
  }
  ASSERT_TRUE(std::filesystem::exists(Saved("Track_l5_g0")));
  ASSERT_TRUE(std::filesystem::exists(Saved("Track_l5_g1")));
  EXPECT_EQ(manager->LoadGhostData("Track_l5_g0")->m_frames[0].position.x, 0.0f);
  EXPECT_EQ(manager->LoadGhostData("Track_l5_g1")->m_frames[0].position.x, 1.0f);
  // Only the recordings themselves are left in the folder (no temporary files).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(GhostManager::SavedFolder()), {}), 2);
}

TEST_F(GhostFixture, SavesCountBuiltInRecordingsToo) {
  // The built-in folder and the saved one share one series of numbers. If saving looked in its own
  // folder alone, it would take g0 again and two recordings would have the same name.
  WriteText(BuiltIn("Track_l5_g0"), GhostFile::Write(Line(3)));
  manager->StartRecording({}, Engine::Quaternion::identity());
  Step(2);
  ASSERT_TRUE(manager->FinishRecording("5"));
  EXPECT_TRUE(std::filesystem::exists(Saved("Track_l5_g1")));
  EXPECT_FALSE(std::filesystem::exists(Saved("Track_l5_g0")));
  EXPECT_EQ(manager->FileCount("5"), 2);
}

TEST_F(GhostFixture, NoDataFolderMeansNoSave) {
  GhostManager::SetDataFolder(std::filesystem::path());  // empty: not the current folder
  EXPECT_TRUE(GhostManager::SavedFolder().empty());
  manager->StartRecording({}, Engine::Quaternion::identity());
  EXPECT_FALSE(manager->FinishRecording("1"));
  EXPECT_NE(log.find("no data folder"), std::string::npos);
}

TEST_F(GhostFixture, WhatIsNotARecordingUnderANameHidesNoOtherRecording) {
  struct Case {
    const char* what;
    // Puts something that is not a plain file at the given path.
    std::function<void(const std::filesystem::path&)> make;
  };
  // These have to be told apart before reading: /dev/zero has no end, and opening a FIFO to read
  // waits until someone writes. The dangling link is the opposite trap, since
  // std::filesystem::exists follows it and says there is nothing there.
  const Case cases[] = {
      {"a folder", [](const auto& f) { std::filesystem::create_directories(f); }},
      {"a link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }},
      {"a dangling link", [](const auto& f) { std::filesystem::create_symlink("nowhere.bytes", f); }},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes a link itself and not what it points to, so the case with /dev/zero
    // leaves the device alone.
    std::filesystem::remove_all(GhostManager::SavedFolder());
    std::filesystem::create_directories(GhostManager::SavedFolder());
    c.make(Saved("Track_l5_g0"));
    WriteText(Saved("Track_l5_g1"), GhostFile::Write(Line(3)));
    WriteText(Saved("Track_l5_g2"), GhostFile::Write(Line(4)));
    log.clear();
    // g0 is skipped without being taken for the end of the series, so g1 and g2 still load.
    EXPECT_EQ(manager->BuildFileNamesForLevel("5", CompareType::FRAMES), 2);
    // The skipped entry is reported with its full path, so it can be found and removed.
    EXPECT_NE(log.find(Saved("Track_l5_g0").string()), std::string::npos) << log;
    manager->StartRecording({}, Engine::Quaternion::identity());
    Step(2);
    ASSERT_TRUE(manager->FinishRecording("5"));
    // Whatever stands at g0 keeps that number, even the dangling link. With g1 and g2 in use, the
    // next free one is 3.
    EXPECT_EQ(manager->lastSavedName(), "Track_l5_g3");
    EXPECT_TRUE(std::filesystem::is_regular_file(Saved("Track_l5_g3")));
  }
}

TEST_F(GhostFixture, ADamagedBuiltInCopyHidesNoSavedOne) {
  // The same name exists in both folders. The built-in copy cannot be parsed, so loading has to go
  // on to the saved one, which has 3 frames.
  WriteText(BuiltIn("Track_l5_g0"), "{ torn");
  WriteText(Saved("Track_l5_g0"), GhostFile::Write(Line(3)));
  auto data = manager->LoadGhostData("Track_l5_g0");
  ASSERT_NE(data, nullptr) << log;
  EXPECT_EQ(data->m_frames.size(), 3u);
  // Falling back is not silent: the log still names the damaged copy.
  EXPECT_NE(log.find(BuiltIn("Track_l5_g0").string()), std::string::npos) << log;
}

TEST_F(GhostFixture, AFileInPlaceOfTheRecordingsFolderIsNamed) {
  const std::filesystem::path folder = GhostManager::SavedFolder().parent_path();  // without the final '/'
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a file" : "a file");
    std::filesystem::remove_all(folder);
    // The parent must exist so that a plain file or a link can be put where the folder belongs.
    std::filesystem::create_directories(folder.parent_path());
    WriteText(scratch->Path() / "plain", "x");
    if (link) std::filesystem::create_symlink(scratch->Path() / "plain", folder);
    else WriteText(folder, "x");
    log.clear();
    manager->StartRecording({}, Engine::Quaternion::identity());
    EXPECT_FALSE(manager->FinishRecording("5"));
    // The message must name the folder itself, since that is what has to be moved away before
    // saving can work.
    EXPECT_NE(log.find("the recordings folder " + folder.string()), std::string::npos) << log;
  }
}

TEST_F(GhostFixture, TemporariesOfWritersThatAreGoneAreRemovedAtStart) {
  const pid_t gone = ::fork();
  // _exit ends the child at once, without running exit handlers or flushing buffers copied from
  // the test process.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // The number after ".tmp-" is the writer's process id. The child has ended and been waited for,
  // so this one belongs to no running process.
  const auto stale = Saved("Track_l5_g2").string() + ".tmp-" + std::to_string(gone) + "-7";
  // The parent process is still running, so a temporary with its id has to be left alone.
  const auto live = Saved("Track_l5_g3").string() + ".tmp-" + std::to_string(::getppid()) + "-8";
  WriteText(stale, "half");
  WriteText(live, "half");
  // The cleaning happens when a manager starts, so the old one is dropped and a new one made. The
  // fixture's pointer has to be fetched again because it referred to the old manager.
  TQCore::Utils::SingletonRegistry::ResetAll();
  manager = GhostManager::Instance();
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live)) << "its writer may still be at work";
}

TEST_F(GhostFixture, WriteNewNeverReplacesAFile) {
  WriteText(Saved("Track_l1_g0"), "keep");
  std::string error;
  // A taken name has a result of its own, so a caller can tell it from a failed write and try the
  // next number.
  EXPECT_EQ(GhostFile::WriteNew(Saved("Track_l1_g0"), "other", error), GhostFile::WriteResult::NameTaken);
  std::string text;
  ASSERT_TRUE(GhostFile::ReadFile(Saved("Track_l1_g0"), text, error));
  // Read back to show that the refused write did not shorten or empty the file either.
  EXPECT_EQ(text, "keep");
}

TEST_F(GhostFixture, AFolderThatTakesNoNewFileSaysItCannotCreateTheFile) {
  // A folder where no one, root included, may make a file.
  std::filesystem::create_directories(scratch->Path() / "data" / "Resources");
  // Permission bits would not stop root, but Linux lets no one create files in /proc. The link
  // puts such a folder where recordings are saved.
  std::filesystem::create_directory_symlink("/proc/self", scratch->Path() / "data" / "Resources" / "GhostData");
  manager->StartRecording({}, Engine::Quaternion::identity());
  EXPECT_FALSE(manager->FinishRecording("1"));
  EXPECT_NE(log.find("\n Cannot create file."), std::string::npos) << log;
  // Creating and writing fail with different messages, and a file that was never created must not
  // be reported as a failed write.
  EXPECT_EQ(log.find("Cannot write to file."), std::string::npos) << log;
}

TEST_F(GhostFixture, ARecordingMadeHerePlaysBackNextRun) {
  manager->StartRecording({}, Engine::Quaternion::identity());
  // The event and the metadata are given before the frame that will carry them. They are held
  // until the next frame is recorded, which is the one Record adds below.
  manager->RecordEvent(31);
  manager->AddMetadata(9, Engine::Vector3{1, 2, 3});
  Step(3);
  // 0.7071 in both y and w is a quarter turn about the y axis.
  manager->Record({4, 5, 6}, Engine::Quaternion{0, 0.70710677f, 0, 0.70710677f});
  ASSERT_TRUE(manager->FinishRecording("track"));

  // A new process: fresh singletons, the same folders.
  TQCore::Utils::SingletonRegistry::ResetAll();
  manager = GhostManager::Instance();
  ASSERT_EQ(manager->BuildFileNamesForLevel("track", CompareType::TIME), 1);
  auto data = manager->GetGhostData(0);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->m_fileName, "Track_ltrack_g0");
  EXPECT_EQ(data->m_frameRate, 30.0f);
  // The start pose and the frame from Record. The event and metadata are looked for on the second.
  ASSERT_EQ(data->m_frames.size(), 2u);
  EXPECT_EQ(data->m_frames[1].position, (Engine::Vector3{4, 5, 6}));
  EXPECT_EQ(data->m_frames[1].rotation, (Engine::Quaternion{0, 0.70710677f, 0, 0.70710677f}));
  // Event 31 sets bit 31, and 1 << 31 is 0x80000000. The cast compares the bits as unsigned, since
  // as a signed 32-bit number that value is negative.
  EXPECT_EQ(static_cast<uint32_t>(data->m_frames[1].events), 0x80000000u);
  EXPECT_EQ(*data->m_frames[1].metadata, (std::vector<TQGameplay::Metadata>{{9, Engine::Vector3{1, 2, 3}}}));
}

TEST_F(GhostFixture, FileKeepsTheKeyOrder) {
  GhostData d = Line(1, 30.0f, 2.5f);
  // The values here are key, integer, float and vector in that order, while the file puts the
  // vector right after the key.
  d.m_frames[0].AddMetadata({1, 2, 0.5f, {1, 2, 3}});
  // The whole text is compared, so a moved key, an added space or 30 written as 30.0 would all
  // fail.
  EXPECT_EQ(GhostFile::Write(d),
            R"({"m_fileName":"line","m_recordingTime":2.5,"m_frameRate":30,"m_frames":[{"position":{"x":0,"y":0,"z":0},)"
            R"("rotation":{"x":0,"y":0,"z":0,"w":1},"events":0,"metadata":[{"key":1,"vector3Value":{"x":1,"y":2,"z":3},)"
            R"("integerValue":2,"floatValue":0.5}]}]})");
}

TEST_F(GhostFixture, BadFilesAreSkippedWithTheirName) {
  const std::string good = GhostFile::Write(Line(3));
  std::string deep = R"({"m_fileName":"d","m_recordingTime":1,"m_frameRate":1,"m_frames":[],"extra":)";
  // The brackets are never closed, so the text is also broken. The expected message is about
  // depth, which means the limit has to act before the parser reaches the end.
  for (int i = 0; i < 20; ++i) deep += "[";
  struct Case {
    std::string text;
    // A piece of the message the log must contain, so that a file refused for some other reason
    // does not pass.
    std::string why;
  };
  // Some of these are valid JSON with values that do not fit: 1e300 is finite as a double but
  // above a float's largest, about 3.4e38, and 9999999999 is more than 32 bits hold. A frame rate
  // of 0 is refused like a negative one.
  const Case cases[] = {
      {"not json", "parse error"},
      {"[1]", "not an array"},
      {"12", "is an object"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":30,"m_frames":[7]})", "holds a number instead of an object"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":30,"m_frames":[],"a":1,"a":2})", "twice"},
      {R"({"m_fileName":"z","m_recordingTime":"1","m_frameRate":30,"m_frames":[]})", "m_recordingTime is a string"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":30,"m_frames":[]} x)", "parse error"},
      {deep, "deeper"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":0,"m_frames":[]})", "m_frameRate must be above 0"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":-5,"m_frames":[]})", "m_frameRate must be above 0"},
      {R"({"m_fileName":"z","m_recordingTime":1e300,"m_frameRate":30,"m_frames":[]})", "not a finite number"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_recordingTime":2,"m_frameRate":30,"m_frames":[]})", "twice"},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":30})", "has no \"m_frames\""},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":30,"m_frames":[{"position":{"x":1,"y":2},)"
       R"("rotation":{"x":0,"y":0,"z":0,"w":1},"events":0}]})",
       "m_frames[0].position has no \"z\""},
      {R"({"m_fileName":"z","m_recordingTime":1,"m_frameRate":30,"m_frames":[{"position":{"x":1,"y":2,"z":3},)"
       R"("rotation":{"x":0,"y":0,"z":0,"w":1},"events":9999999999}]})",
       "events is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new manager for each case, so nothing it kept from the last one can affect the count.
    TQCore::Utils::SingletonRegistry::ResetAll();
    manager = GhostManager::Instance();
    std::filesystem::remove_all(GhostManager::BuiltInFolder());
    WriteText(BuiltIn("Track_l1_g0"), good);
    // The bad file stands between two good ones, so a result of 2 shows that loading went on past
    // it.
    WriteText(BuiltIn("Track_l1_g1"), c.text);
    WriteText(BuiltIn("Track_l1_g2"), good);
    log.clear();
    EXPECT_EQ(manager->BuildFileNamesForLevel("1", CompareType::FRAMES), 2);
    EXPECT_NE(log.find("Track_l1_g1"), std::string::npos) << log;
    EXPECT_NE(log.find(c.why), std::string::npos) << log;
  }
}

TEST_F(GhostFixture, OversizedFileIsRefusedBeforeReading) {
  // One byte over the limit, so a file is refused from the first size above it.
  WriteText(BuiltIn("Track_l1_g0"), std::string(GhostFile::MAX_FILE_BYTES + 1, ' '));
  EXPECT_EQ(manager->LoadGhostData("Track_l1_g0"), nullptr);
  // Blanks alone would also fail to parse and give null, so it is this message that shows the size
  // was what stopped it.
  EXPECT_NE(log.find("larger than"), std::string::npos);
}

TEST_F(GhostFixture, ZeroRotationReadsAsIdentity) {
  GhostData d = Line(2);
  // Four zeros have length 0 and cannot be normalised into a rotation, so reading puts identity in
  // their place.
  d.m_frames[1].rotation = {0, 0, 0, 0};
  GhostData back;
  std::string error;
  ASSERT_TRUE(GhostFile::Read(GhostFile::Write(d), back, error)) << error;
  EXPECT_EQ(back.m_frames[1].rotation, Engine::Quaternion::identity());
}

TEST_F(GhostFixture, LoadingStopsAtTheFirstGapAndOrders) {
  WriteText(BuiltIn("Track_l2_g0"), GhostFile::Write(Line(5, 10, 3.0f)));
  // The middle recording is in the other folder, so the series has to be followed through both.
  WriteText(Saved("Track_l2_g1"), GhostFile::Write(Line(9, 10, 1.0f)));
  WriteText(BuiltIn("Track_l2_g2"), GhostFile::Write(Line(2, 10, 2.0f)));
  WriteText(BuiltIn("Track_l2_g4"), GhostFile::Write(Line(20, 10, 0.5f)));  // after the gap

  // There is no g3, so g4 is not reached. Its time of 0.5 would otherwise have put it first.
  ASSERT_EQ(manager->BuildFileNamesForLevel("2", CompareType::TIME), 3);
  // Times go upwards: 1, 2, 3.
  EXPECT_EQ(manager->GetGhostData(0)->m_recordingTime, 1.0f);
  EXPECT_EQ(manager->GetGhostData(2)->m_recordingTime, 3.0f);
  ASSERT_EQ(manager->BuildFileNamesForLevel("2", CompareType::FRAMES), 3);
  // Frame counts go downwards: 9, 5, 2. Loading again replaces the earlier list, so the count is 3
  // and not 6.
  EXPECT_EQ(manager->GetGhostData(0)->m_frames.size(), 9u);
  EXPECT_EQ(manager->GetGhostData(2)->m_frames.size(), 2u);
  // An index past either end gives null, -1 included.
  EXPECT_EQ(manager->GetGhostData(3), nullptr);
  EXPECT_EQ(manager->GetGhostData(-1), nullptr);

  auto taken = manager->GetAndRemoveGhostData(1);
  ASSERT_TRUE(taken);
  // Index 1 follows the order of the last load, by frames, so the recording with 5 is the one
  // taken out.
  EXPECT_EQ(taken->m_frames.size(), 5u);
  EXPECT_EQ(manager->GetNumLoadedRecordings(), 2);
  EXPECT_EQ(manager->GetAndRemoveGhostData(5), nullptr);
}

TEST_F(GhostFixture, RandomOrderWithNoneOrOne) {
  // A list of none or one leaves nothing to swap, which is where picking a random index could go
  // out of range.
  EXPECT_EQ(manager->BuildFileNamesForLevel("9", CompareType::RANDOM), 0);
  EXPECT_EQ(manager->GetGhostData(0), nullptr);
  WriteText(BuiltIn("Track_l9_g0"), GhostFile::Write(Line(4)));
  ASSERT_EQ(manager->BuildFileNamesForLevel("9", CompareType::RANDOM), 1);
  EXPECT_EQ(manager->GetGhostData(0)->m_frames.size(), 4u);
}

TEST_F(GhostFixture, RandomOrderIsAPermutation) {
  // Each recording has its own length, from 2 to 7 frames, so the length identifies it.
  for (int n = 0; n < 6; ++n) WriteText(BuiltIn("Track_l8_g" + std::to_string(n)), GhostFile::Write(Line(n + 2)));
  ASSERT_EQ(manager->BuildFileNamesForLevel("8", CompareType::RANDOM), 6);
  std::vector<size_t> sizes;
  for (int i = 0; i < 6; ++i) sizes.push_back(manager->GetGhostData(i)->m_frames.size());
  // The order is random and not checked. Sorting shows that each recording is there once: a lost
  // or doubled one would change the list.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace MillraceTest
