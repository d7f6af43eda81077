// Two deletes of this user at once, each in a process of its own, as two windows or two
// instances delete: of one large folder, of a folder beside its own entries, and of
// entries of one folder; started together, or the second once the first is part-way.
// Each finishes what it was asked, none tells of what the other took as a failure, and
// when both have ended nothing either was asked to delete is left, nor a private folder
// nor a record.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/removal/FileDeletion.h"
#include "platform/removal/InterruptedWork.h"
#include "tests/platform/desktop/DeletesInChildren.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/FileContents.h"
#include "tests/support/StateFolder.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::DeleteAtOnce;
using testing::EndOf;
using testing::EntriesIn;
using testing::SeenNow;
using testing::TempFolder;
using testing::WaitUntil;

// Folders of `files` files each, `folders` of them, below `folder`.
void MakeFolders(const std::string& folder, int folders, int files) {
  for (int k = 0; k < folders; ++k) {
    const std::string inner = folder + "/s" + std::to_string(k);
    fs::create_directories(inner);
    for (int f = 0; f < files; ++f) testing::WriteFile(inner + "/f" + std::to_string(f), "x");
  }
}

std::vector<SeenPath> TheFolder(const std::string& work) { return {SeenNow(work, "d")}; }

std::vector<SeenPath> ItsFolders(const std::string& work) {
  std::vector<SeenPath> folders;
  for (int k = 0; k < 500; ++k) folders.push_back(SeenNow(work, "d/s" + std::to_string(k)));
  return folders;
}

std::vector<SeenPath> ItsFiles(const std::string& work) {
  std::vector<SeenPath> files;
  for (int f = 0; f < 2000; ++f) files.push_back(SeenNow(work, "d/top" + std::to_string(f)));
  return files;
}

// 100,000 entries, deleted by two runs at once in one of the three ways two windows may
// meet, started together or the second once the first is part-way: a case each, so
// each has a time limit of its own and they may run side by side.
struct Meeting {
  const char* name;
  void (*make)(const std::string& work);
  std::vector<SeenPath> (*first)(const std::string& work);
  std::vector<SeenPath> (*second)(const std::string& work);
  bool partWay;
  std::size_t firstDoneAt;  // entries left directly in d when the second starts part-way
};

void ThousandFolders(const std::string& work) { MakeFolders(work + "/d", 1000, 99); }
void FiveHundredFolders(const std::string& work) { MakeFolders(work + "/d", 500, 199); }
void FoldersAndFiles(const std::string& work) {
  MakeFolders(work + "/d", 98, 999);
  for (int f = 0; f < 2000; ++f) testing::WriteFile(work + "/d/top" + std::to_string(f), "x");
}

const Meeting kMeetings[] = {
    {"BothDeleteTheFolderTogether", ThousandFolders, TheFolder, TheFolder, false, 0},
    {"BothDeleteTheFolderTheSecondPartWay", ThousandFolders, TheFolder, TheFolder, true, 600},
    {"ItsFoldersAndTheFolderTogether", FiveHundredFolders, ItsFolders, TheFolder, false, 0},
    {"ItsFoldersAndTheFolderTheSecondPartWay", FiveHundredFolders, ItsFolders, TheFolder, true, 300},
    {"ItsFilesAndTheFolderTogether", FoldersAndFiles, ItsFiles, TheFolder, false, 0},
    {"ItsFilesAndTheFolderTheSecondPartWay", FoldersAndFiles, ItsFiles, TheFolder, true, 1500},
};

class TwoRunsOfALargeFolder : public ::testing::TestWithParam<Meeting> {};

TEST_P(TwoRunsOfALargeFolder, FinishItAndTellNothingOfEachOther) {
  const Meeting& meeting = GetParam();
  const TempFolder temp(TempFolder::Backing::Memory);
  const testing::StateFolder state(temp / "state");
  const std::string work = temp / "work";
  meeting.make(work);
  const std::vector<std::string> told = DeleteAtOnce(
      meeting.first(work), meeting.second(work),
      [&] { return !meeting.partWay || EntriesIn(work + "/d") <= meeting.firstDoneAt; }, temp / "state/Veltrum3/work");
  EXPECT_EQ(told[0], "") << "the first";
  EXPECT_EQ(told[1], "") << "the second";
  EXPECT_FALSE(fs::exists(work + "/d")) << EntriesIn(work + "/d") << " entries left in it";
  EXPECT_EQ(EntriesIn(temp / "state/Veltrum3/work"), 0u) << "records left";
}

INSTANTIATE_TEST_SUITE_P(DeletesAtOnce, TwoRunsOfALargeFolder, ::testing::ValuesIn(kMeetings),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

// Two deletes of the same files in opposite orders meet where each next wants what the
// other moved just now: neither waits on the other's last move while holding its own,
// and each counts what the other took as gone.
TEST(DeletesAtOnce, TwoDeletesThatCrossEachTakeWhatTheOtherLeft) {
  const TempFolder temp(TempFolder::Backing::Memory);
  const testing::StateFolder state(temp / "state");
  const std::string work = temp / "work";
  fs::create_directories(work + "/d");
  std::vector<SeenPath> forwards;
  for (int f = 0; f < 2000; ++f) {
    testing::WriteFile(work + "/d/f" + std::to_string(f), "x");
    forwards.push_back(SeenNow(work, "d/f" + std::to_string(f)));
  }
  const std::vector<SeenPath> backwards(forwards.rbegin(), forwards.rend());
  const std::vector<std::string> told =
      DeleteAtOnce(forwards, backwards, [] { return true; }, temp / "state/Veltrum3/work");
  EXPECT_EQ(told[0], "") << "the first";
  EXPECT_EQ(told[1], "") << "the second";
  EXPECT_EQ(EntriesIn(work + "/d"), 0u);
  EXPECT_EQ(EntriesIn(temp / "state/Veltrum3/work"), 0u) << "records left";
}

// One of two deletes of one large folder killed part-way: the other finishes the folder,
// what the killed one had set aside included, tells nothing of what that one took, and
// what is left of the killed one's work is finished by the next run without a word.
TEST(DeletesAtOnce, ADeleteKilledBesideAnotherLeavesNothingUntold) {
  const TempFolder temp(TempFolder::Backing::Memory);
  const testing::StateFolder state(temp / "state");
  const std::string work = temp / "work";
  MakeFolders(work + "/d", 1000, 99);
  const std::vector<SeenPath> items{SeenNow(work, "d")};
  testing::DeleteChild killed = testing::StartDeleteChild(items);
  testing::DeleteChild other = testing::StartDeleteChild(items);
  testing::Go(killed);
  testing::Go(other);
  WaitUntil([&] { return EntriesIn(work + "/d") <= 700; });
  ::kill(killed.pid, SIGKILL);
  EndOf(killed);
  EXPECT_EQ(EndOf(other), "");
  EXPECT_TRUE(FinishInterruptedWork().empty());
  EXPECT_FALSE(fs::exists(work + "/d")) << EntriesIn(work + "/d") << " entries left in it";
  EXPECT_EQ(EntriesIn(temp / "state/Veltrum3/work"), 0u) << "records left";
}

}  // namespace
}  // namespace veltrum::platform
