// The file commands through the window, offscreen: a scanned fixture tree, nodes
// selected in the folder tree, deletes answered through the scripted message boxes, and
// the desktop calls recorded by the fixture's launcher.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include "../scan/ScanFixture.h"
#include "ScannedTreeWindow.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/views/TreeLoading.h"
#include "scan/NtfsFiles.h"
#include "tests/support/FileContents.h"
#include "tests/support/SecondUser.h"

namespace veltrum::mainwindow {
namespace {

namespace fs = std::filesystem;
using Call = veltrum::testing::RecordingLauncher::Call;

class WindowFileCommands : public test::ScannedTreeWindow {
 protected:
  void SetUp() override {
    test::ScannedTreeWindow::SetUp();
    // tree/a: x.bin (1000 bytes), y.bin (200); tree/b: z.bin (30).
    test::WriteFileOfSize(Tree() + "/a/x.bin", 1000);
    test::WriteFileOfSize(Tree() + "/a/y.bin", 200);
    test::WriteFileOfSize(Tree() + "/b/z.bin", 30);
    ScanTheTree();
  }
  std::uint64_t RootTotal() {
    return scan::FieldValue(NodeData(*window_->vst, Node(""))->MFTRecord->SubFoldersTotSize);
  }
  bool StruckOut(const char* relative) { return NodeData(*window_->vst, Node(relative))->MFTRecord->Deleted; }
  // A delete command, waited for: the removal runs off the window's thread.
  void Delete(QAction* action) {
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->DesktopCommands().Deleting(); }, 20000));
  }
};

TEST_F(WindowFileCommands, PermanentDeleteAsksRemovesStrikesOutAndRecomputesTheTotals) {
  const std::uint64_t before = RootTotal();
  Select({"a/x.bin", "b"});
  messages_.Answers = {mrYes};
  Delete(window_->actDeleteNoRecycle);
  ASSERT_EQ(messages_.Requests.size(), 1u);
  const QString question = messages_.Requests[0].Content;
  EXPECT_TRUE(question.contains(QStringLiteral("2 items permanently"))) << question.toStdString();
  EXPECT_TRUE(question.contains(QString::fromStdString(Tree() + "/a/x.bin")));
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);  // the stronger warning
  EXPECT_EQ(messages_.Requests[0].DefaultButton, unsigned(cbNo)) << "Enter must never delete for good";
  EXPECT_FALSE(fs::exists(Tree() + "/a/x.bin"));
  EXPECT_FALSE(fs::exists(Tree() + "/b"));
  EXPECT_TRUE(fs::exists(Tree() + "/a/y.bin"));
  EXPECT_TRUE(StruckOut("a/x.bin"));
  EXPECT_TRUE(StruckOut("b/z.bin"));
  EXPECT_FALSE(StruckOut("a/y.bin"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return RootTotal() == before - 1030; }, 5000)) << RootTotal();
  // A deleted record is never offered again.
  Select({"a/x.bin", "a/y.bin"});
  EXPECT_EQ(window_->DesktopCommands().GetSelectedPaths(kDeleteSelection).size(), 1u);
}

TEST_F(WindowFileCommands, DeleteToTrashMovesTheItemIntoTheUsersTrash) {
  const std::string data = Folder() + "/data";
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string previous = saved ? saved : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  Select({"a/y.bin"});
  messages_.Answers = {mrYes};
  Delete(window_->actDeleteRecycle);
  if (saved) setenv("XDG_DATA_HOME", previous.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_TRUE(messages_.Requests[0].Content.contains(QStringLiteral("Trash")));
  EXPECT_FALSE(fs::exists(Tree() + "/a/y.bin"));
  EXPECT_EQ(fs::file_size(data + "/Trash/files/y.bin"), 200u);
  EXPECT_TRUE(fs::exists(data + "/Trash/info/y.bin.trashinfo"));
  EXPECT_TRUE(StruckOut("a/y.bin"));
}

TEST_F(WindowFileCommands, RefusedOrDeclinedDeletesRemoveNothing) {
  // The scan root: refused before any question.
  Select({""});
  Delete(window_->actDeleteNoRecycle);
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);
  EXPECT_TRUE(messages_.Requests[0].Content.startsWith(QStringLiteral("Nothing was deleted")));
  EXPECT_TRUE(fs::exists(Tree() + "/a/x.bin"));
  EXPECT_FALSE(StruckOut(""));
  // The question answered No.
  Select({"a/x.bin"});
  messages_.Answers = {mrNo};
  Delete(window_->actDeleteRecycle);
  EXPECT_EQ(messages_.Requests.size(), 2u);
  EXPECT_TRUE(fs::exists(Tree() + "/a/x.bin"));
  EXPECT_FALSE(StruckOut("a/x.bin"));
}

TEST_F(WindowFileCommands, InAListingViewOnlyItemsThatStillMatchTheirRowsAreDeleted) {
  // A CSV listing of tree/a, every date 2023/11/14 22:13:20 UTC.
  constexpr std::time_t kListed = 1700000000;
  const timespec times[2] = {{kListed, 0}, {kListed, 0}};
  for (const char* name : {"a/x.bin", "a/y.bin", "a"}) ::utimensat(AT_FDCWD, (Tree() + "/" + name).c_str(), times, 0);
  const std::string csv = Folder() + "/listing.csv";
  veltrum::testing::WriteFile(csv, "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n"
                                   "\"" + Tree() + "/a/\",1200,8192,2023/11/14 22:13:20,16,2,0\r\n"
                                   "\"" + Tree() + "/a/x.bin\",1000,4096,2023/11/14 22:13:20,0,0,0\r\n"
                                   "\"" + Tree() + "/a/y.bin\",200,4096,2023/11/14 22:13:20,0,0,0\r\n");
  ScanTheListing(csv);
  ASSERT_NE(Node("a/y.bin"), nullptr);

  // y.bin grew since the listing was made: refused with the reason, nothing touched.
  test::WriteFileOfSize(Tree() + "/a/y.bin", 300);
  ::utimensat(AT_FDCWD, (Tree() + "/a/y.bin").c_str(), times, 0);
  Select({"a/x.bin", "a/y.bin"});
  messages_.Answers = {mrYes};
  Delete(window_->actDeleteNoRecycle);
  ASSERT_EQ(messages_.Requests.size(), 1u);
  const QString refusal = messages_.Requests[0].Content;
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("Nothing was deleted"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QString::fromStdString(csv))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("y.bin: its size on disk is 300 bytes, the listing has 200 bytes")))
      << refusal.toStdString();
  EXPECT_FALSE(refusal.contains(QStringLiteral("x.bin:"))) << refusal.toStdString();
  EXPECT_TRUE(fs::exists(Tree() + "/a/x.bin"));
  EXPECT_TRUE(fs::exists(Tree() + "/a/y.bin"));

  // x.bin still is what the listing shows: the question names the listing, then it goes.
  Select({"a/x.bin"});
  messages_.Answers = {mrYes};
  Delete(window_->actDeleteNoRecycle);
  ASSERT_EQ(messages_.Requests.size(), 2u);
  EXPECT_TRUE(messages_.Requests[1].Content.contains(QString::fromStdString(csv)))
      << messages_.Requests[1].Content.toStdString();
  EXPECT_FALSE(fs::exists(Tree() + "/a/x.bin"));

  // A look-alike of y.bin behind a link where tree/a was: the walk meets the link.
  test::WriteFileOfSize(Tree() + "/a/y.bin", 200);
  ::utimensat(AT_FDCWD, (Tree() + "/a/y.bin").c_str(), times, 0);
  fs::rename(Tree() + "/a", Folder() + "/elsewhere");
  fs::create_directory_symlink(Folder() + "/elsewhere", Tree() + "/a");
  Select({"a/y.bin"});
  messages_.Answers = {mrYes};
  Delete(window_->actDeleteNoRecycle);
  ASSERT_EQ(messages_.Requests.size(), 4u);
  EXPECT_TRUE(messages_.Requests[3].Content.contains(QStringLiteral("/a changed since the scan")))
      << messages_.Requests[3].Content.toStdString();
  EXPECT_TRUE(fs::exists(Folder() + "/elsewhere/y.bin"));
  fs::remove(Tree() + "/a");
  fs::rename(Folder() + "/elsewhere", Tree() + "/a");

  // Copy path still works on a listing's rows.
  QString copied;
  seams_.SetClipboardText = [&copied](const QString& text) { copied = text; };
  InstallDesktopSeams();
  Select({"a/y.bin"});
  window_->DesktopCommands().copyPaths();
  EXPECT_EQ(copied, QString::fromStdString(Tree() + "/a/y.bin\n"));
}

// A folder named like a CSV export is a folder scanned from the disk, not a listing read
// back: it is asked about with the plain question (it was once refused as "not what the
// listing shows"), and a file that changed since the scan is then left and told.
TEST_F(WindowFileCommands, AFolderNamedLikeAnExportIsNoListing) {
  const std::string exports = Folder() + "/exports.csv";
  test::WriteFileOfSize(exports + "/grown.bin", 100);
  TScanPickers pickers;
  pickers.SelectFolder = [exports](QWidget*, const QString&, const QString&) { return QString::fromStdString(exports); };
  SetScanPickers(pickers);
  window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
  window_->btnScan->click();
  const grid::PGridNode grown =
      FindNodeByPath(*window_->vst, QString::fromStdString(exports + "/grown.bin").toStdU16String());
  ASSERT_NE(grown, nullptr);
  test::WriteFileOfSize(exports + "/grown.bin", 300);
  window_->vst->ClearSelection();
  window_->vst->SetSelected(grown, true);
  messages_.Answers = {mrYes};
  Delete(window_->actDeleteNoRecycle);
  EXPECT_FALSE(messages_.Requests[0].Content.contains(QStringLiteral("listing")))
      << messages_.Requests[0].Content.toStdString();
  ASSERT_EQ(messages_.Requests.size(), 2u);
  EXPECT_TRUE(messages_.Requests[1].Content.contains(QStringLiteral("grown.bin changed since the scan")))
      << messages_.Requests[1].Content.toStdString();
  EXPECT_EQ(fs::file_size(exports + "/grown.bin"), 300u);
}

// A folder of the scan swapped for a link to another folder, or for that folder itself,
// with files of the same names, sizes and times, between the selection and the command:
// neither delete reaches the other folder's files, and the user is told to scan again.
TEST_F(WindowFileCommands, ADeleteNeverFollowsAFolderSwappedSinceTheScan) {
  const std::string data = Folder() + "/data";
  const std::string other = Folder() + "/other";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  test::WriteFileOfSize(other + "/x.bin", 1000);
  test::WriteFileOfSize(other + "/y.bin", 200);
  fs::last_write_time(other + "/x.bin", fs::last_write_time(Tree() + "/a/x.bin"));
  fs::last_write_time(other + "/y.bin", fs::last_write_time(Tree() + "/a/y.bin"));
  Select({"a/x.bin", "a/y.bin"});
  // The swaps are the deletes' to meet, not the monitors' to strike out while the test
  // waits for each delete's end.
  window_->FolderMonitors().Stop();
  struct Swap {
    const char* name;
    void (*make)(const std::string& a, const std::string& other);
    void (*undo)(const std::string& a, const std::string& other);
  };
  const Swap swaps[] = {
      {"a link", [](const std::string& a, const std::string& o) { fs::create_directory_symlink(o, a); },
       [](const std::string& a, const std::string&) { fs::remove(a); }},
      {"another folder", [](const std::string& a, const std::string& o) { fs::rename(o, a); },
       [](const std::string& a, const std::string& o) { fs::rename(a, o); }},
  };
  for (const Swap& swap : swaps) {
    for (QAction* action : {window_->actDeleteNoRecycle, window_->actDeleteRecycle}) {
      fs::rename(Tree() + "/a", Tree() + "/a.old");
      swap.make(Tree() + "/a", other);
      messages_.Requests.clear();
      messages_.Answers = {mrYes};
      Delete(action);
      swap.undo(Tree() + "/a", other);
      fs::rename(Tree() + "/a.old", Tree() + "/a");
      ASSERT_EQ(messages_.Requests.size(), 2u) << swap.name;
      const QString report = messages_.Requests[1].Content;
      EXPECT_TRUE(report.contains(QString::fromStdString(Tree() + "/a changed since the scan; scan again to see it")))
          << swap.name << ": " << report.toStdString();
      EXPECT_EQ(fs::file_size(other + "/x.bin"), 1000u) << swap.name;
      EXPECT_EQ(fs::file_size(other + "/y.bin"), 200u) << swap.name;
      EXPECT_TRUE(fs::exists(Tree() + "/a/x.bin")) << swap.name;
    }
  }
  EXPECT_FALSE(fs::exists(data + "/Trash/files/x.bin"));
  unsetenv("XDG_DATA_HOME");
}

// Files another user moved out of their folder into another of theirs since the scan, as
// the window deletes them: the report names each as not removed, whatever the act, and
// they lie whole where they were moved.
TEST_F(WindowFileCommands, FilesMovedAwaySinceTheScanAreToldAsNotRemoved) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  for (const std::string& folder : {Folder(), Tree()}) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  }
  fs::create_directory(Tree() + "/a/kept");
  for (const std::string& folder : {Tree() + "/a", Tree() + "/a/kept"}) {
    ASSERT_EQ(::chown(folder.c_str(), veltrum::testing::SecondUser().pw_uid, veltrum::testing::SecondUser().pw_gid), 0);
  }
  const std::string data = Folder() + "/data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  for (const bool toTrash : {false, true}) {
    SCOPED_TRACE(toTrash ? "to the Trash" : "for good");
    ScanTheTree();
    // The moves are the delete's to meet, not the monitors' to strike out first.
    window_->FolderMonitors().Stop();
    Select({"a/x.bin", "a/y.bin"});
    messages_.Requests.clear();
    messages_.Answers = {mrYes};
    // Moved as the user reads the question.
    messages_.WhileAsking = [this] {
      if (messages_.Requests.size() == 1) {
        EXPECT_EQ(veltrum::testing::RunAsSecondUser("cd \"" + Tree() + "/a\" && mv x.bin y.bin kept/"), 0);
      }
    };
    Delete(toTrash ? window_->actDeleteRecycle : window_->actDeleteNoRecycle);
    messages_.WhileAsking = nullptr;
    ASSERT_EQ(messages_.Requests.size(), 2u) << "the question and the report";
    const QString report = messages_.Requests[1].Content;
    const QString notRemoved = toTrash ? QStringLiteral(": no longer where the scan saw it; not moved to the Trash")
                                       : QStringLiteral(": no longer where the scan saw it; not deleted");
    for (const char* name : {"x.bin", "y.bin"}) {
      EXPECT_TRUE(report.contains(QString::fromStdString(Tree() + "/a/" + name) + notRemoved)) << report.toStdString();
    }
    EXPECT_EQ(fs::file_size(Tree() + "/a/kept/x.bin"), 1000u);
    EXPECT_EQ(fs::file_size(Tree() + "/a/kept/y.bin"), 200u);
    ASSERT_EQ(veltrum::testing::RunAsSecondUser("cd \"" + Tree() + "/a\" && mv kept/x.bin kept/y.bin ."), 0);
  }
  EXPECT_FALSE(fs::exists(data + "/Trash/files/x.bin"));
  unsetenv("XDG_DATA_HOME");
}

// A CSV listing of a folder of nobody's holding two folders of root's alike: the listed
// one and its backup, made with sizes and times kept. Nobody swaps them once the listing
// is read; the row still matches what lies under its name, so the question is asked, but
// neither delete takes the backup's file, and the report says why.
TEST_F(WindowFileCommands, AListedFolderAnotherUserMaySwapForItsBackupIsLeft) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  constexpr std::time_t kListed = 1700000000;  // 2023/11/14 22:13:20 UTC
  const timespec times[2] = {{kListed, 0}, {kListed, 0}};
  const std::string held = Tree() + "/held";
  for (const char* folder : {"/d", "/d.backup"}) {
    test::WriteFileOfSize(held + folder + "/f.bin", 500);
    for (const std::string& path : {held + folder + "/f.bin", held + folder}) {
      ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
  }
  for (const std::string& path : {Folder(), Tree()}) fs::permissions(path, fs::perms::owner_all | fs::perms::others_exec);
  ASSERT_EQ(::chown(held.c_str(), veltrum::testing::SecondUser().pw_uid, veltrum::testing::SecondUser().pw_gid), 0);
  const std::string csv = Folder() + "/listing.csv";
  veltrum::testing::WriteFile(csv, "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n"
                                   "\"" + held + "/\",500,4096,2023/11/14 22:13:20,16,1,1\r\n"
                                   "\"" + held + "/d/\",500,4096,2023/11/14 22:13:20,16,1,0\r\n"
                                   "\"" + held + "/d/f.bin\",500,4096,2023/11/14 22:13:20,0,0,0\r\n");
  ScanTheListing(csv);
  ASSERT_NE(Node("held/d/f.bin"), nullptr);
  ASSERT_EQ(veltrum::testing::RunAsSecondUser("cd \"" + held + "\" && mv d x && mv d.backup d && mv x d.backup"), 0);

  setenv("XDG_DATA_HOME", (Folder() + "/data").c_str(), 1);
  for (QAction* action : {window_->actDeleteNoRecycle, window_->actDeleteRecycle}) {
    Select({"held/d/f.bin"});
    messages_.Requests.clear();
    messages_.Answers = {mrYes};
    Delete(action);
    ASSERT_EQ(messages_.Requests.size(), 2u);
    EXPECT_TRUE(messages_.Requests[1].Content.contains(QString::fromStdString(
        held + "/d: its name lies in a folder of another user (nobody), who may have renamed another folder to it")))
        << messages_.Requests[1].Content.toStdString();
    EXPECT_TRUE(fs::exists(held + "/d/f.bin")) << "the backup's file";
    EXPECT_TRUE(fs::exists(held + "/d.backup/f.bin")) << "the listed file";
  }
  unsetenv("XDG_DATA_HOME");
}

TEST_F(WindowFileCommands, DesktopCommandsHandTheSelectionToTheLauncher) {
  Select({"a/x.bin", "a/y.bin"});
  const std::string a = Tree() + "/a";
  window_->actCommandPromptHere->trigger();  // one folder: one terminal
  window_->actExplorerHere->trigger();       // one window, the first file selected
  window_->actOpen->trigger();
  window_->actProperties->trigger();
  window_->newInstanceItem->trigger();
  EXPECT_EQ(launcher_.calls, (std::vector<Call>{{"terminal", {}, a},
                                                {"show", {a + "/x.bin"}, ""},
                                                {"open", {a + "/x.bin"}, ""},
                                                {"open", {a + "/y.bin"}, ""},
                                                {"properties", {a + "/x.bin", a + "/y.bin"}, ""},
                                                {"start", {"/opt/veltrum/bin/veltrum"}, ""}}));
  window_->actCopyPath->trigger();
  EXPECT_EQ(clipboard_, QString::fromStdString(a + "/x.bin\n" + a + "/y.bin\n"));
  EXPECT_TRUE(messages_.Requests.empty());
}

}  // namespace
}  // namespace veltrum::mainwindow
