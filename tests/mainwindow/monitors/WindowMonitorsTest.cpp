// The window's folder monitors over a scanned fixture tree.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "platform/FolderWatcher.h"
#include "scan/FinishedScan.h"
#include "scan/FolderMon.h"
#include "tests/mainwindow/scan/ScanFixture.h"
#include "tests/mainwindow/window/WindowFixture.h"

namespace veltrum::mainwindow {
namespace {

std::u16string U16(const std::string& path) { return QString::fromStdString(path).toStdU16String(); }

class WindowMonitors : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    window_ = MakeWindow();
    tree_ = Folder() + "/tree";
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }

  // Shows the tree's scan as the window's results and starts its monitor.
  void LoadAndMonitor() {
    window_->Results().Loaded.emplace_back().Scan = std::make_unique<scan::TFinishedScan>(test::ScanFolder(tree_));
    window_->Views().LoadTree();
    window_->Results().CurrentDrive = QString::fromStdString(tree_);
    window_->FolderMonitors().Start();
  }

  void WaitUntilWatched(const std::string& folder) {
    ASSERT_TRUE(test::WaitUntilWatched(*window_->Results().Loaded[0].Monitor, folder))
        << "the monitor never reported the probe";
  }

  std::string tree_;
  std::unique_ptr<TfrmVeltrumMain> window_;
};

// A file and a folder removed outside the program are struck out through the monitor,
// with what lies below the folder and the row grouping its files, and the totals leave
// them out.
TEST_F(WindowMonitors, RemovalsOutsideAreStruckOutThroughTheMonitor) {
  for (int i = 0; i < 3; ++i) test::WriteFileOfSize(tree_ + "/many/f" + std::to_string(i), 1000);
  test::WriteFileOfSize(tree_ + "/gone/deep/x", 300);
  for (int i = 0; i < 4; ++i) test::WriteFileOfSize(tree_ + "/gone/g" + std::to_string(i), 10);
  LoadAndMonitor();
  ASSERT_TRUE(window_->Results().Loaded[0].Monitor && window_->Results().Loaded[0].Monitor->IsActive());
  WaitUntilWatched(tree_ + "/many");
  const scan::TMFT_RECORD* root = window_->Results().Loaded[0].Scan->Root();
  const std::uint64_t before = root->SubFoldersTotSize;
  const grid::PGridNode file = FindNodeByPath(*window_->vst, U16(tree_ + "/many/f1"));
  const grid::PGridNode folder = FindNodeByPath(*window_->vst, U16(tree_ + "/gone"));
  const grid::PGridNode grouped = FindNodeByPath(*window_->vst, U16(tree_ + "/gone/g1"));
  ASSERT_TRUE(file && folder && grouped);
  const scan::TMFT_RECORD* group = NodeData(*window_->vst, window_->vst->NodeParent(grouped))->MFTRecord;

  std::filesystem::remove(tree_ + "/many/f1");
  std::filesystem::remove_all(tree_ + "/gone");
  EXPECT_TRUE(QTest::qWaitFor([&] { return NodeData(*window_->vst, file)->MFTRecord->Deleted; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return NodeData(*window_->vst, folder)->MFTRecord->Deleted; }, 5000));
  const scan::TMFT_RECORD* gone = NodeData(*window_->vst, folder)->MFTRecord;
  EXPECT_TRUE(gone->Children && gone->Children->front()->Deleted) << "what lies below goes too";
  EXPECT_TRUE(group->Deleted);
  EXPECT_TRUE(QTest::qWaitFor([&] { return scan::FieldValue(root->SubFoldersTotSize) == before - 1340; }, 5000));
}

// A burst of removals (a folder of many files emptied while the window was busy or
// stopped, whose reports land at once) strikes out every file it names. How long such a
// burst holds the window is the monitor benchmark's figure (bench/run.sh monitor), not a
// clock read here: a loaded machine would make any bound either flaky or meaningless.
TEST_F(WindowMonitors, ABurstOfRemovalsStrikesOutEveryFileItNames) {
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; ++i) test::WriteFileOfSize(tree_ + "/many/f" + std::to_string(i), 1);
  LoadAndMonitor();
  scan::TFolderMon& monitor = *window_->Results().Loaded[0].Monitor;
  const scan::TMFT_RECORD* many = window_->Results().Loaded[0].Scan->Root()->Children->front();
  ASSERT_EQ(many->Children->size(), std::size_t(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    monitor.OnFolderChange(monitor, scan::TFolderItemInfo{U16("many/f" + std::to_string(i)), scan::faRemoved});
  }
  EXPECT_TRUE(std::all_of(many->Children->begin(), many->Children->end(), [](auto file) { return file->Deleted; }));
}

// A monitor that lost changes (the system's queue overflowed) leaves a view that no
// longer follows the disk: the status line says so, once, and asks for a new scan.
TEST_F(WindowMonitors, LostChangesAreToldOnceAsAViewOutOfDate) {
  test::WriteFileOfSize(tree_ + "/a", 10);
  LoadAndMonitor();
  const char* note = "Too many changes to follow; scan again";
  ASSERT_FALSE(window_->lblStatus->text().contains(QString::fromLatin1(note)));
  // What the monitor hands on when the system's queue overflowed, twice.
  scan::TFolderMon& monitor = *window_->Results().Loaded[0].Monitor;
  for (int i = 0; i < 2; ++i) monitor.OnFolderChange(monitor, scan::TFolderItemInfo{u"", scan::faChangesLost});
  EXPECT_EQ(window_->lblStatus->text().count(QString::fromLatin1(note)), 1) << window_->lblStatus->text().toStdString();
  EXPECT_TRUE(window_->lblStatus->text().contains(QString::fromStdString(tree_)));
  EXPECT_TRUE(window_->Results().Loaded[0].ChangesLost);
}

// Watches the system refuses leave changes unreported: said in the status line where the
// monitors' own cap on watches is said, whether the refusal comes with a folder made
// after the scan or at the watched folder itself, never a view quietly out of date.
TEST_F(WindowMonitors, WatchesTheSystemRefusesAreTold) {
  test::WriteFileOfSize(tree_ + "/a/f", 10);
  const char* belowTop = "changes below the top folders are not followed";
  const char* notFollowed = "changes are not followed (the folder cannot be monitored)";
  window_->Results().Loaded.emplace_back().Scan = std::make_unique<scan::TFinishedScan>(test::ScanFolder(tree_));
  window_->Views().LoadTree();
  window_->Results().CurrentDrive = QString::fromStdString(tree_);
  const std::size_t folders = window_->Results().Loaded[0].Scan->FolderCount();
  struct Case {
    std::size_t watches;  // what the budget leaves the monitor
    const char* told;
  };
  for (const Case c : {Case{folders, belowTop}, Case{0, notFollowed}}) {
    SCOPED_TRACE(c.watches);
    window_->Seams().ReadWatchBudget = [c] { return platform::WatchBudget{1000 + 4 * c.watches, 1000}; };
    window_->FolderMonitors().Start();
    ASSERT_EQ(window_->Results().Loaded[0].Monitor->WatchOptions.watchLimit, c.watches);
    ASSERT_FALSE(window_->lblStatus->text().contains(QString::fromLatin1(c.told))) << "told before the refusal";
    if (c.watches > 0) {
      WaitUntilWatched(tree_);
      std::filesystem::create_directory(tree_ + "/made-after");  // no watch left for it
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->lblStatus->text().contains(QString::fromLatin1(c.told)); }, 5000))
        << window_->lblStatus->text().toStdString();
  }
  EXPECT_TRUE(window_->lblStatus->text().contains(QString::fromStdString(tree_)));
}

// Holds every notification queue (inotify instance) a user of its own may have, and acts
// as that user while it lives: the next folder monitor cannot be made, as when the
// user's programs have used up their queues. Another user's are left alone.
class TQueuesUsedUp {
 public:
  TQueuesUsedUp() {
    const uid_t spare = 200000 + static_cast<uid_t>(::getpid() % 100000);  // a user no one else is
    if (::seteuid(spare) != 0) return;
    for (int fd; (fd = ::inotify_init1(IN_CLOEXEC)) >= 0;) held_.push_back(fd);
    usedUp_ = errno == EMFILE;
  }
  ~TQueuesUsedUp() {
    (void)::seteuid(0);
    for (const int fd : held_) ::close(fd);
  }
  TQueuesUsedUp(const TQueuesUsedUp&) = delete;
  TQueuesUsedUp& operator=(const TQueuesUsedUp&) = delete;
  bool UsedUp() const { return usedUp_; }

 private:
  std::vector<int> held_;
  bool usedUp_ = false;
};

// A folder whose monitor cannot be made leaves a view that does not follow the disk:
// the status line says so, where it says that the watches ran short.
TEST_F(WindowMonitors, AMonitorThatCannotBeMadeIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as a user of its own needs root";
  test::WriteFileOfSize(tree_ + "/a", 10);
  ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);  // reachable by that user
  window_->Results().Loaded.emplace_back().Scan = std::make_unique<scan::TFinishedScan>(test::ScanFolder(tree_));
  window_->Views().LoadTree();
  window_->Results().CurrentDrive = QString::fromStdString(tree_);
  {
    const TQueuesUsedUp usedUp;
    ASSERT_TRUE(usedUp.UsedUp());
    window_->FolderMonitors().Start();
  }
  EXPECT_FALSE(window_->Results().Loaded[0].Monitor->IsActive());
  const QString status = window_->lblStatus->text();
  EXPECT_TRUE(status.contains(QStringLiteral("changes are not followed"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromStdString(tree_))) << status.toStdString();
}

}  // namespace
}  // namespace veltrum::mainwindow
