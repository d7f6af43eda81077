#include "mainwindow/fileops/DeleteSelection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/DayCount.h"
#include "platform/FileNames.h"
#include "platform/PrivateFolder.h"
#include "platform/desktop/SystemFileDisposal.h"
#include "tests/mainwindow/fileops/ScriptedDialogs.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/NameSwapRace.h"
#include "tests/platform/desktop/SeenPathSupport.h"

namespace veltrum::mainwindow {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedDialogs;
using veltrum::testing::SeenNow;
using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;

// The real disposal, counting calls; the Trash can be made to refuse.
class CountingDisposal : public platform::SystemFileDisposal {
 public:
  bool MoveToTrash(const platform::SeenPath& seen, std::string& reason, std::string& changedAt) override {
    ++trashed;
    if (refuseTrash) {
      reason = "the Trash is full";
      return false;
    }
    return SystemFileDisposal::MoveToTrash(seen, reason, changedAt);
  }
  std::vector<platform::DeletionFailure> Delete(std::span<const platform::SeenPath> items) override {
    deleted += static_cast<int>(items.size());
    if (!failDelete) return SystemFileDisposal::Delete(items);
    std::vector<platform::DeletionFailure> failures;
    for (const platform::SeenPath& seen : items) {
      failures.push_back({platform::TextOf(seen) + "/inner", "Permission denied"});
    }
    return failures;
  }
  int trashed = 0;
  int deleted = 0;
  bool refuseTrash = false;
  bool failDelete = false;
};

class DeleteSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (temp_ / "data").c_str(), 1);
    for (const char* name : {"a.txt", "b c.txt", "d/e.txt", "f.txt", "g.txt", "h.txt", "i.txt"}) {
      WriteFile(temp_ / ("scan/" + std::string(name)), name);
    }
  }
  SelectionEntry Entry(const std::string& relative) const {
    return {platform::DecodeFileName(temp_ / ("scan/" + relative)), nullptr, false};
  }
  std::u16string Root() const { return platform::DecodeFileName(temp_ / "scan"); }
  // Deletes the entries as a scan of the folder "scan" saw them now.
  DeleteOutcome Delete(const std::vector<SelectionEntry>& entries, bool toTrash,
                       const std::vector<std::u16string>& roots, platform::FileDisposal& disposal,
                       ScriptedDialogs& dialogs) const {
    std::vector<platform::SeenPath> seen;
    const std::string root = temp_ / "scan";
    for (const SelectionEntry& entry : entries) {
      const std::string path = platform::EncodeFileName(entry.path);
      seen.push_back(path.starts_with(root + "/") ? SeenNow(root, path.substr(root.size() + 1))
                                                  : platform::SeenPath{});
    }
    return DeleteSelection(entries, seen, toTrash, roots, disposal, dialogs);
  }

  TempFolder temp_;
  CountingDisposal disposal_;
};

TEST_F(DeleteSelectionTest, AnsweringNoDeletesNothing) {
  const std::vector<SelectionEntry> entries{Entry("a.txt"), Entry("b c.txt"), Entry("d"),    Entry("f.txt"),
                                            Entry("g.txt"), Entry("h.txt"),   Entry("i.txt")};
  ScriptedDialogs no(false);
  EXPECT_EQ(Delete(entries, false, std::vector{Root()}, disposal_, no), DeleteOutcome::Declined);
  EXPECT_EQ(disposal_.deleted + disposal_.trashed, 0);
  EXPECT_TRUE(fs::exists(temp_ / "scan/a.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "scan/d/e.txt"));
  ASSERT_EQ(no.questions.size(), 1);
  EXPECT_EQ(no.destructiveQuestions, 1);  // deleting for good asks with the stronger warning
  const QString question = no.questions[0];
  EXPECT_TRUE(question.startsWith("Delete 7 item(s) permanently?")) << question.toStdString();
  EXPECT_TRUE(question.contains(QString::fromStdU16String(entries[4].path)));
  EXPECT_FALSE(question.contains(QString::fromStdU16String(entries[5].path)));
  EXPECT_TRUE(question.endsWith("and 2 more"));
}

TEST_F(DeleteSelectionTest, TheTrashTakesTheItemsAfterYes) {
  ScriptedDialogs yes(true);
  EXPECT_EQ(Delete(std::vector{Entry("a.txt"), Entry("d")}, true, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::Deleted);
  EXPECT_EQ(yes.destructiveQuestions, 0);
  EXPECT_TRUE(yes.questions[0].startsWith("Move 2 item(s) to the Trash?"));
  EXPECT_FALSE(fs::exists(temp_ / "scan/a.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "data/Trash/files/a.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "data/Trash/files/d/e.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "data/Trash/info/d.trashinfo"));
  EXPECT_EQ(disposal_.deleted, 0);
}

TEST_F(DeleteSelectionTest, APermanentDeleteNeverReachesThroughALink) {
  WriteFile(temp_ / "outside/precious.txt", "keep me");
  fs::create_directory_symlink(temp_ / "outside", temp_ / "scan/d/link");
  ScriptedDialogs yes(true);
  EXPECT_EQ(Delete(std::vector{Entry("d")}, false, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::Deleted);
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp_ / "scan/d")));
  EXPECT_EQ(veltrum::testing::ReadFile(temp_ / "outside/precious.txt"), "keep me");
}

TEST_F(DeleteSelectionTest, AnItemThatChangedSinceTheScanIsLeftAndTheUserIsTold) {
  WriteFile(temp_ / "outside/e.txt", "keep me");
  const platform::SeenPath beforeTheSwap = SeenNow(temp_ / "scan", "d/e.txt");
  fs::rename(temp_ / "scan/d", temp_ / "scan/d.old");
  fs::create_directory_symlink(temp_ / "outside", temp_ / "scan/d");
  for (const bool toTrash : {false, true}) {
    ScriptedDialogs yes(true);
    WriteFile(temp_ / "scan/a.txt", "a");
    const std::vector<platform::SeenPath> seen{beforeTheSwap, SeenNow(temp_ / "scan", "a.txt")};
    EXPECT_EQ(DeleteSelection(std::vector{Entry("d/e.txt"), Entry("a.txt")}, seen, toTrash, std::vector{Root()},
                              disposal_, yes),
              DeleteOutcome::PartlyFailed);
    EXPECT_EQ(veltrum::testing::ReadFile(temp_ / "outside/e.txt"), "keep me");
    ASSERT_EQ(yes.errors.size(), 1);
    EXPECT_TRUE(yes.errors[0].contains(QString::fromStdString(temp_ / "scan/d") +
                                       " changed since the scan; scan again to see it"))
        << yes.errors[0].toStdString();
    EXPECT_TRUE(yes.errors[0].startsWith("1 item(s)")) << yes.errors[0].toStdString();
    EXPECT_FALSE(fs::exists(temp_ / "scan/a.txt"));  // what did not change still goes
  }
}

TEST_F(DeleteSelectionTest, RootsTheirParentsAndMountPointsAreRefused) {
  const std::u16string root = platform::DecodeFileName(temp_ / "scan/d");
  struct Case {
    const char* name;
    std::u16string path;
  };
  const Case cases[] = {
      {"a scan root", root},
      {"a scan root with a trailing separator", root + u"/"},
      {"a folder holding a scan root", Root()},
      {"the system root", u"/"},
      {"a mount point", u"/proc"},
  };
  for (const Case& c : cases) {
    ScriptedDialogs yes(true);
    const std::vector<SelectionEntry> entries{Entry("a.txt"), {c.path, nullptr, false}};
    EXPECT_EQ(Delete(entries, false, std::vector{root}, disposal_, yes), DeleteOutcome::Refused) << c.name;
    EXPECT_TRUE(yes.questions.isEmpty()) << c.name;
    ASSERT_EQ(yes.errors.size(), 1) << c.name;
    EXPECT_TRUE(yes.errors[0].contains(QString::fromStdU16String(c.path))) << c.name;
  }
  EXPECT_EQ(disposal_.deleted + disposal_.trashed, 0);
  EXPECT_TRUE(fs::exists(temp_ / "scan/a.txt"));
}

TEST_F(DeleteSelectionTest, ATrashThatRefusesNeverLeadsToAPermanentDelete) {
  disposal_.refuseTrash = true;
  ScriptedDialogs yes(true);
  EXPECT_EQ(Delete(std::vector{Entry("a.txt"), Entry("b c.txt")}, true, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::PartlyFailed);
  EXPECT_EQ(disposal_.trashed, 2);
  EXPECT_EQ(disposal_.deleted, 0);
  EXPECT_TRUE(fs::exists(temp_ / "scan/a.txt"));
  ASSERT_EQ(yes.errors.size(), 1);
  EXPECT_TRUE(yes.errors[0].startsWith("2 item(s) could not be moved to the Trash"));
  EXPECT_TRUE(yes.errors[0].contains("b c.txt: the Trash is full"));
}

TEST_F(DeleteSelectionTest, FailuresOfAPermanentDeleteAreReported) {
  disposal_.failDelete = true;
  ScriptedDialogs yes(true);
  EXPECT_EQ(Delete(std::vector{Entry("d")}, false, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::PartlyFailed);
  ASSERT_EQ(yes.errors.size(), 1);
  EXPECT_TRUE(yes.errors[0].startsWith("1 item(s) could not be deleted:"));
  EXPECT_TRUE(yes.errors[0].contains("d/inner: Permission denied"));
  // An item that is gone already cannot be examined, so it is refused, not "deleted".
  EXPECT_EQ(Delete(std::vector{Entry("missing.txt")}, false, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::Refused);
  EXPECT_EQ(Delete({}, false, std::vector{Root()}, disposal_, yes), DeleteOutcome::NothingSelected);
}

// A process swaps names in the folder while the delete runs there: the scanned files
// go or are named as left, and every file it swapped in stays, under one name or other.
TEST_F(DeleteSelectionTest, ANameSwapRacingTheDeleteRemovesOnlyScannedFiles) {
  constexpr int kFiles = 200;
  for (const bool toTrash : {false, true}) {
    const std::string folder = temp_ / (toTrash ? "scan/race-trash" : "scan/race");
    std::vector<SelectionEntry> entries;
    std::vector<platform::SeenPath> seen;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < kFiles; ++i) {
      const std::string number = std::to_string(1000 + i);
      WriteFile(folder + "/f" + number, "scanned " + number);
      const std::string relative = folder.substr(temp_.Path().size() + 6) + "/f" + number;
      entries.push_back(Entry(relative));
      seen.push_back(SeenNow(temp_ / "scan", relative));
      pairs.emplace_back("f" + number, "x" + number);
    }
    for (int i = 0; i < kFiles; ++i) WriteFile(folder + "/x" + std::to_string(1000 + i), "swapped in");

    ScriptedDialogs yes(true);
    veltrum::testing::NameSwapRace race(folder, pairs);
    ASSERT_TRUE(race.Running());
    DeleteSelection(entries, seen, toTrash, std::vector{Root()}, disposal_, yes);
    race.Stop();

    int swappedIn = 0;
    int scannedLeft = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string text = veltrum::testing::ReadFile(entry.path());
      swappedIn += text == "swapped in";
      scannedLeft += text.starts_with("scanned");
    }
    EXPECT_EQ(swappedIn, kFiles) << "to the Trash: " << toTrash;
    EXPECT_FALSE(fs::exists(folder + "/" + platform::PrivateFolderName())) << toTrash;
    if (toTrash) {
      int trashed = 0;
      for (const auto& entry : fs::directory_iterator(temp_ / "data/Trash/files")) {
        trashed += veltrum::testing::ReadFile(entry.path()).starts_with("scanned");
      }
      EXPECT_EQ(trashed, kFiles - scannedLeft);
    }
    if (scannedLeft == 0) {
      EXPECT_TRUE(yes.errors.isEmpty());
    } else {
      ASSERT_EQ(yes.errors.size(), 1);
      EXPECT_TRUE(yes.errors[0].startsWith(QString::number(scannedLeft) + " item(s)")) << yes.errors[0].toStdString();
    }
  }
}

// A listing's folder replaced by another while the question is open: the walk compares
// what the listing holds of it, as the check before the question did.
TEST_F(DeleteSelectionTest, AListedFolderReplacedDuringTheQuestionIsLeft) {
  WriteFile(temp_ / "other/keep.txt", "keep me");
  fs::last_write_time(temp_ / "other", fs::last_write_time(temp_ / "scan/d") - std::chrono::hours(1));
  struct stat listed {};
  ASSERT_EQ(::stat((temp_ / "scan/d").c_str(), &listed), 0);
  const ListingRows listing{QStringLiteral("listing.csv"),
                            {{true, 0, double(listed.st_mtim.tv_sec) / 86400.0 + platform::kUnixEpochDay}}};
  for (const bool toTrash : {false, true}) {
    ScriptedDialogs yes(true);
    yes.whileAsking = [&] {
      fs::rename(temp_ / "scan/d", temp_ / "d.listed");
      fs::rename(temp_ / "other", temp_ / "scan/d");
    };
    const std::vector<platform::SeenPath> seen{SeenNow(temp_ / "scan", "d", veltrum::testing::Seen::BySizeAndTime)};
    EXPECT_EQ(DeleteSelection(std::vector{Entry("d")}, seen, toTrash, std::vector{Root()}, disposal_, yes, &listing),
              DeleteOutcome::PartlyFailed);
    EXPECT_EQ(veltrum::testing::ReadFile(temp_ / "scan/d/keep.txt"), "keep me");
    ASSERT_EQ(yes.errors.size(), 1);
    EXPECT_TRUE(yes.errors[0].contains("changed since the scan")) << yes.errors[0].toStdString();
    fs::rename(temp_ / "scan/d", temp_ / "other");  // as it was, for the other act
    fs::rename(temp_ / "d.listed", temp_ / "scan/d");
  }
}

}  // namespace
}  // namespace veltrum::mainwindow
