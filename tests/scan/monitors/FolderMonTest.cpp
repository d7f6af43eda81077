// The folder monitor on temporary folders, with reports drained on the test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FolderWatcher.h"
#include "platform/pure/FileNames.h"
#include "scan/FolderMon.h"
#include "scan/ScanError.h"
#include "tests/scan/dirscan/TestTree.h"
#include "tests/scan/monitors/ManualMainThread.h"
#include "tests/support/CpuTime.h"

namespace veltrum::scan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Report = std::pair<std::string, TFolderAction>;
using veltrum::testing::ProcessCpuSeconds;

std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const EScanError& e) {
    return e.what();
  }
  return "no error";
}

void Touch(const fs::path& path) { testing::WriteFile(path, "x"); }

class FolderMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(folder.Path()) / "watched";
    fs::create_directories(root / "a" / "b");
    monitor.SetFolder(platform::DecodeFileName(root.string()));
    monitor.SetMonitoredChanges({ctFileName, ctDirName});
    monitor.SetMonitorSubFolders(true);
    monitor.OnFolderChange = [this](TFolderMon&, const TFolderItemInfo& item) {
      reports.emplace_back(platform::EncodeFileName(item.Name), item.Action);
    };
  }

  // Waits until changes in `relative` are reported (watches are added by the worker),
  // then forgets the probe's reports.
  void ActivateAndWait(const std::string& relative = "") {
    monitor.Activate();
    const fs::path probe = root / relative / ".probe";
    const std::string name = (relative.empty() ? "" : relative + "/") + ".probe";
    for (int attempt = 0; attempt < 100 && !Saw(name); ++attempt) {
      Touch(probe);
      fs::remove(probe);
      ui->RunUntil([&] { return Saw(name); }, 50ms);
    }
    ASSERT_TRUE(Saw(name)) << "the monitor never reported the probe";
    ui->RunFor(30ms);
    reports.clear();
  }

  bool Saw(const std::string& name) const {
    for (const Report& report : reports) {
      if (report.first == name) return true;
    }
    return false;
  }

  void WaitFor(std::size_t count) { ui->RunUntil([&] { return reports.size() >= count; }); }

  testing::TempFolder folder;
  testing::TempFolder outside;
  fs::path root;
  std::shared_ptr<testing::ManualMainThread> ui = std::make_shared<testing::ManualMainThread>();
  TFolderMon monitor{ui};
  std::vector<Report> reports;
};

TEST_F(FolderMonitor, ActivationNeedsChangeTypesFirstAndThenAFolder) {
  TFolderMon fresh(ui);
  fresh.SetFolder(u"/no/such/folder");
  EXPECT_EQ(Message([&] { fresh.Activate(); }), "Please specify event(s) to be monitored");
  fresh.SetMonitoredChanges({ctSize});
  EXPECT_EQ(Message([&] { fresh.Activate(); }), "Please supply valid/existing folder");
  EXPECT_FALSE(fresh.IsActive());
}

TEST_F(FolderMonitor, PropertiesChangeOnlyWhileInactive) {
  int activated = 0, deactivated = 0;
  monitor.OnActivated = [&](TFolderMon&) { ++activated; };
  monitor.OnDeactivated = [&](TFolderMon&) { ++deactivated; };
  monitor.SetIsActive(true);
  EXPECT_TRUE(monitor.IsActive());
  const std::u16string folderName = monitor.Folder();
  EXPECT_EQ(Message([&] { monitor.SetFolder(folderName); }), "no error");
  std::u16string otherCase = folderName;
  otherCase.back() = u'D';  // ".../watcheD": another folder on Linux
  EXPECT_EQ(Message([&] { monitor.SetFolder(otherCase); }),
            "Currently still actively monitoring a folder. Please deactivate before changing monitored folder.");
  EXPECT_EQ(Message([&] { monitor.SetMonitoredChanges({ctFileName, ctDirName}); }), "no error");
  EXPECT_EQ(Message([&] { monitor.SetMonitoredChanges({ctSize}); }),
            "The monitor must be deactivated before changing the monitored event(s)");
  EXPECT_EQ(Message([&] { monitor.SetMonitorSubFolders(false); }), "Please deactivate the monitor first");
  EXPECT_EQ(monitor.Folder(), folderName);
  EXPECT_EQ(monitor.MonitoredChanges(), (TChangeTypes{ctFileName, ctDirName}));
  EXPECT_TRUE(monitor.MonitorSubFolders());
  monitor.Activate();  // already active: nothing
  monitor.SetIsActive(false);
  monitor.Deactivate();  // already inactive: nothing
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(deactivated, 1);
  monitor.SetMonitorSubFolders(false);
  EXPECT_FALSE(monitor.MonitorSubFolders());
}

TEST_F(FolderMonitor, NameChangesAreReportedWithPathsBelowTheFolder) {
  Touch(root / "old");
  Touch(root / "a" / "gone");
  fs::create_directories(root / "a" / "tree" / "deep");
  Touch(root / "a" / "tree" / "deep" / "f");
  ActivateAndWait("a/tree/deep");

  fs::rename(root / "old", root / "new");
  Touch(root / "a" / "b" / "name");
  fs::remove(root / "a" / "gone");
  WaitFor(4);
  EXPECT_EQ(reports, (std::vector<Report>{{"old", faRenamedOld},
                                          {"new", faRenamedNew},
                                          {"a/b/name", faNew},
                                          {"a/gone", faRemoved}}));
  reports.clear();
  fs::remove_all(root / "a" / "tree");  // a folder deleted with its watch
  WaitFor(3);
  EXPECT_EQ(reports, (std::vector<Report>{{"a/tree/deep/f", faRemoved}, {"a/tree/deep", faRemoved},
                                          {"a/tree", faRemoved}}));
  reports.clear();
  fs::rename(root / "a", root / "z");  // a renamed folder's watches follow its new name
  WaitFor(2);
  reports.clear();
  Touch(root / "z" / "b" / "after");
  WaitFor(1);
  EXPECT_EQ(reports, (std::vector<Report>{{"z/b/after", faNew}}));
}

TEST_F(FolderMonitor, MovesAcrossTheTreeAndItsEdgeAreReported) {
  Touch(root / "a" / "f");
  fs::create_directories(root / "leaving");
  fs::create_directories(fs::path(outside.Path()) / "arriving");
  ActivateAndWait("a/b");

  fs::rename(root / "a" / "f", root / "a" / "b" / "f");                  // between two folders
  fs::rename(root / "leaving", fs::path(outside.Path()) / "leaving");    // out of the tree
  fs::rename(fs::path(outside.Path()) / "arriving", root / "arriving");  // into it
  WaitFor(4);
  EXPECT_EQ(reports, (std::vector<Report>{{"a/f", faRemoved}, {"a/b/f", faNew}, {"leaving", faRemoved},
                                          {"arriving", faNew}}));
  reports.clear();
  // The arrival is watched now, what left is not.
  Touch(fs::path(outside.Path()) / "leaving" / "unseen");
  Touch(root / "arriving" / "seen");
  fs::create_directory(root / "fresh");
  WaitFor(2);
  ui->RunFor(50ms);
  EXPECT_EQ(reports, (std::vector<Report>{{"arriving/seen", faNew}, {"fresh", faNew}}));
  reports.clear();
  Touch(root / "fresh" / "inside");  // a new folder is watched once it is reported
  WaitFor(1);
  EXPECT_EQ(reports, (std::vector<Report>{{"fresh/inside", faNew}}));
}

TEST_F(FolderMonitor, ChangeTypesChooseWhatIsReported) {
  Touch(root / "data");
  monitor.SetMonitoredChanges({ctSize, ctAttr});
  monitor.SetMonitorSubFolders(false);
  monitor.Activate();
  const fs::path data = root / "data";
  ASSERT_TRUE(ui->RunUntil([&] {
    std::ofstream(data, std::ios::app) << "more";
    ui->RunFor(20ms);
    return !reports.empty();
  }));
  ui->RunFor(30ms);
  reports.clear();
  Touch(root / "a" / "b" / "below");  // sub-folders are not watched
  testing::WriteFile(root / "created", "");  // an empty new file: names are not asked for
  fs::permissions(data, fs::perms::owner_read, fs::perm_options::replace);
  WaitFor(1);
  ui->RunFor(50ms);
  EXPECT_EQ(reports, (std::vector<Report>{{"data", faModified}}));
}

TEST_F(FolderMonitor, NothingArrivesAfterDeactivateAndItIsPrompt) {
  ActivateAndWait();
  for (int i = 0; i < 20; ++i) Touch(root / ("late" + std::to_string(i)));
  std::this_thread::sleep_for(20ms);  // reports are queued, not yet run
  const auto start = std::chrono::steady_clock::now();
  monitor.Deactivate();
  const auto took = std::chrono::steady_clock::now() - start;
  Touch(root / "later");
  ui->RunFor(100ms);
  EXPECT_TRUE(reports.empty());
  // The worker blocks without a timeout: a deactivation that did not wake it would never end.
  EXPECT_LT(took, 5s);
}

TEST_F(FolderMonitor, AWatchedFolderThatVanishesLeavesAnIdleWorker) {
  ActivateAndWait();
  fs::remove_all(root);
  ui->RunFor(100ms);
  const double before = ProcessCpuSeconds();
  std::this_thread::sleep_for(500ms);
  const double used = ProcessCpuSeconds() - before;
  EXPECT_LT(used, 0.025) << "the worker must wait, not spin";
  const auto start = std::chrono::steady_clock::now();
  monitor.Deactivate();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// The folders the limit leaves unwatched are logged, and reported once (the first of
// them), so that whoever shows the tree can say that changes there go unseen.
TEST_F(FolderMonitor, TheWatchLimitLeavesTheRestUnwatchedAndIsLoggedAndReported) {
  std::vector<std::string> log;
  monitor.WatchOptions.watchLimit = 2;  // the root and one folder
  monitor.WatchOptions.log = [&](std::string_view line) { log.emplace_back(line); };
  std::vector<Report> refused;
  const TFolderChangeEvent report = monitor.OnFolderChange;
  monitor.OnFolderChange = [&](TFolderMon& sender, const TFolderItemInfo& item) {
    if (item.Action == faNotWatched) refused.emplace_back(platform::EncodeFileName(item.Name), item.Action);
    else report(sender, item);
  };
  // Level by level: the root and a or c, then the other one and the one below fail.
  fs::create_directories(root / "c" / "d");
  ActivateAndWait();
  Touch(root / "top");
  fs::create_directories(root / "later");  // refused as well, and not reported again
  WaitFor(2);
  ui->RunFor(50ms);
  EXPECT_EQ(reports, (std::vector<Report>{{"top", faNew}, {"later", faNew}}));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].first == "a" || refused[0].first == "c") << refused[0].first;
  monitor.Deactivate();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("2 folders are not watched: the inotify watch limit was reached after 2 watches"),
            std::string::npos)
      << log[0];
}

// A watched folder the system will not watch at all is reported as such, with no name.
TEST_F(FolderMonitor, AFolderThatCannotBeWatchedIsReported) {
  monitor.WatchOptions.watchLimit = 0;
  monitor.Activate();
  WaitFor(1);
  EXPECT_EQ(reports, (std::vector<Report>{{"", faNotWatched}}));
}

TEST_F(FolderMonitor, UnderTheWatchLimitTheTopLevelsAreWatchedFirst) {
  // "", a, a/b (from SetUp), then c1..c4 and z/y: seven folders at the top two levels.
  for (const char* name : {"c1", "c2", "c3", "c4", "z/y"}) fs::create_directories(root / name);
  monitor.WatchOptions.watchLimit = 7;
  ActivateAndWait();
  for (const char* name : {"a/new", "c1/new", "c4/new", "z/new", "a/b/deep", "z/y/deep"}) Touch(root / name);
  Touch(root / "top");
  WaitFor(5);
  ui->RunFor(100ms);
  std::vector<std::string> names;
  for (const Report& report : reports) names.push_back(report.first);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a/new", "c1/new", "c4/new", "top", "z/new"}));
}

// More changes than the kernel queues for one watcher: the overflow is handed on as a
// change of its own, so whoever follows the tree learns that it lost track. The queue's
// length is the system's (fs.inotify.max_queued_events), read at test time.
TEST(FolderWatcherQueue, AnOverflowingQueueIsReportedAsLostChanges) {
  std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
  std::size_t limit = 0;
  if (!(limitFile >> limit) || limit > 200'000) GTEST_SKIP() << "no queue length to overflow";
  testing::TempFolder folder;
  platform::FolderWatcher watcher(folder.Path(), platform::folder_watch::FileName, false, {});
  std::vector<platform::FolderChangeRecord> changes;
  watcher.Start(changes);
  for (std::size_t i = 0; i < limit + 16; ++i) Touch(fs::path(folder.Path()) / std::to_string(i));
  // Wait blocks until there is something to read; Stop ends it should nothing come.
  std::jthread deadline([&watcher](std::stop_token stop) {
    for (int waited = 0; waited < 200 && !stop.stop_requested(); ++waited) std::this_thread::sleep_for(50ms);
    watcher.Stop();
  });
  const auto lost = [&] {
    return std::any_of(changes.begin(), changes.end(), [](const platform::FolderChangeRecord& change) {
      return change.action == platform::FolderChange::ChangesLost && change.name.empty();
    });
  };
  while (!lost() && watcher.Wait(changes)) {
  }
  deadline.request_stop();
  EXPECT_TRUE(lost()) << changes.size() << " changes, none saying that changes were lost";
}

}  // namespace
}  // namespace veltrum::scan
