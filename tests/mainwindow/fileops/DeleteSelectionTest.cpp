#include "mainwindow/fileops/DeleteSelection.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/desktop/SystemFileDisposal.h"
#include "platform/pure/DayCount.h"
#include "platform/pure/FileNames.h"
#include "platform/removal/PrivateFolder.h"
#include "tests/mainwindow/fileops/ScriptedDialogs.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/NameSwapRace.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/SecondUser.h"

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
  void MoveToTrash(std::span<const platform::SeenPath> items, platform::DeletionProgress& progress,
                   std::vector<platform::DeletionFailure>& failures) override {
    trashed += static_cast<int>(items.size());
    if (!refuseTrash) return SystemFileDisposal::MoveToTrash(items, progress, failures);
    for (const platform::SeenPath& seen : items) {
      failures.push_back({platform::TextOf(seen), platform::Said("the Trash is full")});
    }
  }
  void Delete(std::span<const platform::SeenPath> items, platform::DeletionProgress& progress,
              std::vector<platform::DeletionFailure>& failures) override {
    deleted += static_cast<int>(items.size());
    if (!failDelete) return SystemFileDisposal::Delete(items, progress, failures);
    for (const platform::SeenPath& seen : items) {
      failures.push_back({platform::TextOf(seen) + "/inner", platform::Said("Permission denied")});
    }
  }
  std::vector<platform::DeletionFailure> FinishInterruptedWork() override {
    ++finished;
    return std::exchange(leftOver, {});
  }
  int trashed = 0;
  int deleted = 0;
  int finished = 0;
  bool refuseTrash = false;
  bool failDelete = false;
  std::vector<platform::DeletionFailure> leftOver;  // what finishing interrupted work tells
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
  EXPECT_TRUE(question.startsWith("Delete 7 items permanently?")) << question.toStdString();
  EXPECT_TRUE(question.contains(QString::fromStdU16String(entries[4].path)));
  EXPECT_FALSE(question.contains(QString::fromStdU16String(entries[5].path)));
  EXPECT_TRUE(question.endsWith("and 2 more"));
}

TEST_F(DeleteSelectionTest, TheTrashTakesTheItemsAfterYes) {
  ScriptedDialogs yes(true);
  EXPECT_EQ(Delete(std::vector{Entry("a.txt"), Entry("d")}, true, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::Deleted);
  EXPECT_EQ(yes.destructiveQuestions, 0);
  EXPECT_TRUE(yes.questions[0].startsWith("Move 2 items to the Trash?"));
  EXPECT_FALSE(fs::exists(temp_ / "scan/a.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "data/Trash/files/a.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "data/Trash/files/d/e.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "data/Trash/info/d.trashinfo"));
  EXPECT_EQ(disposal_.deleted, 0);
}

// What interrupted work left is finished once the user said yes, before the delete, and
// what went back is told with the report, also when the delete itself went well.
TEST_F(DeleteSelectionTest, WhatInterruptedWorkLeftIsFinishedAndTold) {
  for (const bool toTrash : {false, true}) {
    disposal_.leftOver = {
        {"/x/lost.txt", platform::Said("an interrupted delete had set it aside; it was put back")}};
    ScriptedDialogs no(false);
    EXPECT_EQ(Delete(std::vector{Entry("a.txt")}, toTrash, std::vector{Root()}, disposal_, no),
              DeleteOutcome::Declined);
    EXPECT_EQ(disposal_.finished, 0);
    ScriptedDialogs yes(true);
    EXPECT_EQ(Delete(std::vector{Entry(toTrash ? "f.txt" : "g.txt")}, toTrash, std::vector{Root()}, disposal_, yes),
              DeleteOutcome::Deleted);
    ASSERT_EQ(yes.errors.size(), 1);
    EXPECT_EQ(yes.errors[0].toStdString(),
              "An earlier delete or move to the Trash was interrupted before it finished:\n\n"
              "/x/lost.txt: an interrupted delete had set it aside; it was put back");
    disposal_.finished = 0;
  }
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
    EXPECT_TRUE(yes.errors[0].startsWith("1 item ")) << yes.errors[0].toStdString();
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
  EXPECT_TRUE(yes.errors[0].startsWith("2 items could not be moved to the Trash"));
  EXPECT_TRUE(yes.errors[0].contains("b c.txt: the Trash is full"));
}

TEST_F(DeleteSelectionTest, FailuresOfAPermanentDeleteAreReported) {
  disposal_.failDelete = true;
  ScriptedDialogs yes(true);
  EXPECT_EQ(Delete(std::vector{Entry("d")}, false, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::PartlyFailed);
  ASSERT_EQ(yes.errors.size(), 1);
  EXPECT_TRUE(yes.errors[0].startsWith("1 item could not be deleted:"));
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
    int privateFolders = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      privateFolders += entry.path().filename().string().starts_with(platform::kSetAsidePrefix);
      if (!entry.is_regular_file()) continue;
      const std::string text = veltrum::testing::ReadFile(entry.path());
      swappedIn += text == "swapped in";
      scannedLeft += text.starts_with("scanned");
    }
    EXPECT_EQ(swappedIn, kFiles) << "to the Trash: " << toTrash;
    EXPECT_EQ(privateFolders, 0) << toTrash;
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
      EXPECT_TRUE(yes.errors[0].startsWith(QString::number(scannedLeft) + (scannedLeft == 1 ? " item " : " items ")))
          << yes.errors[0].toStdString();
    }
  }
}

// How many regular files below `folder` hold each text; none when it is gone.
std::map<std::string, int> FilesByText(const std::string& folder) {
  std::map<std::string, int> count;
  if (!fs::exists(folder)) return count;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) ++count[veltrum::testing::ReadFile(entry.path())];
  }
  return count;
}

// What changed in a selected folder since the scan stays, with the folders holding it,
// while all else the scan saw there goes; the report names what stayed.
TEST_F(DeleteSelectionTest, APermanentDeleteOfAFolderLeavesWhatTheScanDidNotSeeInIt) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> change;
    const char* left;  // below the folder
  };
  const Case cases[] = {
      {"a file made after the scan", [](const std::string& f) { WriteFile(f + "/new.txt", "unseen"); }, "new.txt"},
      {"a file made deeper down",
       [](const std::string& f) { WriteFile(f + "/sub/deeper/new.txt", "unseen"); }, "sub/deeper/new.txt"},
      {"a file rewritten in place", [](const std::string& f) { WriteFile(f + "/b.txt", "unseen"); }, "b.txt"},
      {"a file replaced by another of its name",
       [](const std::string& f) {
         WriteFile(f + "/a.new", "unseen");
         fs::rename(f + "/a.new", f + "/a.txt");
       },
       "a.txt"},
      {"a folder replaced by another of its name",
       [this](const std::string& f) {
         fs::rename(f + "/sub", temp_ / "sub.scanned");
         WriteFile(f + "/sub/c.txt", "unseen");
       },
       "sub"},
  };
  for (const Case& c : cases) {
    const std::string folder = temp_ / "scan/sel";
    for (const char* name : {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt"}) WriteFile(folder + "/" + name, name);
    const std::vector<platform::SeenPath> seen{SeenNow(temp_ / "scan", "sel")};
    c.change(folder);

    ScriptedDialogs yes(true);
    EXPECT_EQ(DeleteSelection(std::vector{Entry("sel")}, seen, false, std::vector{Root()}, disposal_, yes),
              DeleteOutcome::PartlyFailed) << c.name;
    EXPECT_EQ(FilesByText(folder), (std::map<std::string, int>{{"unseen", 1}})) << c.name;
    EXPECT_EQ(veltrum::testing::ReadFile(folder + "/" + c.left + (std::string(c.left) == "sub" ? "/c.txt" : "")),
              "unseen") << c.name;
    ASSERT_EQ(yes.errors.size(), 1) << c.name;
    EXPECT_EQ(yes.errors[0].toStdString(), "1 item could not be deleted:\n\n" + folder +
                                               ": left 1 item the scan did not see or that changed since, with "
                                               "the folders holding it: " + c.left)
        << c.name;
    fs::remove_all(folder);
    fs::remove_all(temp_ / "sub.scanned");
  }
}

// A listing knows no id: below a listed folder a folder is known by its time, as the
// selected one, and a file by its size and time. A folder swapped for a lookalike (its
// files named, sized and dated alike) changes the time of the folder holding it, which
// is left whole.
TEST_F(DeleteSelectionTest, BelowAListedFolderAFolderChangedSinceIsLeftWhole) {
  const std::string folder = temp_ / "scan/sel";
  WriteFile(folder + "/gone.txt", "g");
  WriteFile(folder + "/sub/deeper/d.txt", "listed");
  WriteFile(temp_ / "lookalike/d.txt", "LISTED");
  const auto listed = fs::last_write_time(folder) - std::chrono::hours(1);
  for (const std::string& path : {folder + "/sub", folder + "/sub/deeper", folder + "/sub/deeper/d.txt",
                                  temp_ / "lookalike", temp_ / "lookalike/d.txt"}) {
    fs::last_write_time(path, listed);
  }
  const std::vector<platform::SeenPath> seen{SeenNow(temp_ / "scan", "sel", veltrum::testing::Seen::BySizeAndTime)};
  fs::rename(folder + "/sub/deeper", temp_ / "deeper.listed");
  fs::rename(temp_ / "lookalike", folder + "/sub/deeper");

  ScriptedDialogs yes(true);
  EXPECT_EQ(DeleteSelection(std::vector{Entry("sel")}, seen, false, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::PartlyFailed);
  EXPECT_FALSE(fs::exists(folder + "/gone.txt"));
  EXPECT_EQ(veltrum::testing::ReadFile(folder + "/sub/deeper/d.txt"), "LISTED");
  EXPECT_EQ(veltrum::testing::ReadFile(temp_ / "deeper.listed/d.txt"), "listed");
  ASSERT_EQ(yes.errors.size(), 1);
  EXPECT_TRUE(yes.errors[0].endsWith(": left 1 item the scan did not see or that changed since, with the folders "
                                     "holding it: sub"))
      << yes.errors[0].toStdString();
}

// A process swaps subfolders of the selected folder for folders from outside, their
// files named alike, while the folder is deleted for good: nothing from outside goes,
// and neither does anything made in the folder after the scan.
TEST_F(DeleteSelectionTest, SubfoldersSwappedDuringADeleteLoseNothingTheScanDidNotSee) {
  constexpr int kFolders = 10;
  constexpr int kFilesEach = 15;
  const std::string folder = temp_ / "scan/sel";
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int d = 0; d < kFolders; ++d) {
    const std::string sub = "s" + std::to_string(d);
    for (int f = 0; f < kFilesEach; ++f) {
      WriteFile(folder + "/" + sub + "/f" + std::to_string(f), "scanned");
      WriteFile(temp_ / ("outside/" + sub + "/f" + std::to_string(f)), "outside");
    }
    pairs.emplace_back(sub, sub);
  }
  for (int f = 0; f < 50; ++f) WriteFile(folder + "/top" + std::to_string(f), "scanned");
  const std::vector<platform::SeenPath> seen{SeenNow(temp_ / "scan", "sel")};
  for (int f = 0; f < 3; ++f) WriteFile(folder + "/late" + std::to_string(f), "unseen");
  WriteFile(folder + "/s0/late", "unseen");

  ScriptedDialogs yes(true);
  veltrum::testing::NameSwapRace race(folder, temp_ / "outside", pairs);
  ASSERT_TRUE(race.Running());
  EXPECT_EQ(DeleteSelection(std::vector{Entry("sel")}, seen, false, std::vector{Root()}, disposal_, yes),
            DeleteOutcome::PartlyFailed);
  race.Stop();

  std::map<std::string, int> left = FilesByText(folder);
  for (const auto& [text, count] : FilesByText(temp_ / "outside")) left[text] += count;
  EXPECT_EQ(left["outside"], kFolders * kFilesEach);
  EXPECT_EQ(left["unseen"], 4);
  ASSERT_EQ(yes.errors.size(), 1);
  // The three files made on top are never swapped away; a subfolder may be counted as
  // changed, and is then left whole.
  const QRegularExpressionMatch told =
      QRegularExpression(QRegularExpression::escape(QString::fromStdString(folder)) + ": left (\\d+) items? ")
          .match(yes.errors[0]);
  ASSERT_TRUE(told.hasMatch()) << yes.errors[0].toStdString();
  EXPECT_GE(told.captured(1).toInt(), 3) << yes.errors[0].toStdString();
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

// A listing whose root is named by its path (a table dump's, a volume table's) lies in
// a folder of root's open to all; nobody puts a link where the root was, to root's backup
// of it, whose files keep their sizes and times. The look-alike passes the check before
// the question; the delete, for good or to the Trash, refuses the link, names it in its
// report, and the backup stays.
TEST_F(DeleteSelectionTest, AListingsRootReachedThroughAnotherUsersLinkIsLeftAndTold) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  fs::permissions(temp_.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string root = temp_ / "share/data";
  WriteFile(root + "/f.txt", "listed");
  fs::permissions(temp_ / "share", fs::perms::all);
  WriteFile(temp_ / "backup/f.txt", "BACKUP");
  fs::last_write_time(temp_ / "backup/f.txt", fs::last_write_time(root + "/f.txt"));
  fs::permissions(temp_ / "backup", fs::perms::owner_all);
  struct stat listed {};
  ASSERT_EQ(::stat((root + "/f.txt").c_str(), &listed), 0);
  const ListingRows listing{QStringLiteral("listing.csv"),
                            {{false, 6, double(listed.st_mtim.tv_sec) / 86400.0 + platform::kUnixEpochDay}}};
  const std::vector<platform::SeenPath> seen{SeenNow(root, "f.txt", veltrum::testing::Seen::BySizeAndTime)};
  const std::vector<SelectionEntry> entries{{platform::DecodeFileName(root + "/f.txt"), nullptr, false}};
  ASSERT_EQ(veltrum::testing::RunAsSecondUser("cd \"" + temp_.Path() +
                                              "/share\" && mv data data.listed && ln -s ../backup data"),
            0);
  for (const bool toTrash : {false, true}) {
    ScriptedDialogs yes(true);
    EXPECT_EQ(DeleteSelection(entries, seen, toTrash, std::vector{platform::DecodeFileName(root)}, disposal_, yes,
                              &listing),
              DeleteOutcome::PartlyFailed);
    EXPECT_EQ(yes.questions.size(), 1);
    ASSERT_EQ(yes.errors.size(), 1);
    EXPECT_TRUE(yes.errors[0].contains(QString::fromStdString(
        root + ": the symbolic link " + root + " belongs to another user (nobody) and is not followed")))
        << yes.errors[0].toStdString();
    EXPECT_EQ(veltrum::testing::ReadFile(temp_ / "backup/f.txt"), "BACKUP");
  }
}

}  // namespace
}  // namespace veltrum::mainwindow
