// The scan command in the window, offscreen: a fixture tree scanned through the folder
// entry, the busy state against a second scan and a close, cancel, errors, and the
// scan-target list with a fake drive list and USB changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sched.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "../window/WindowFixture.h"
#include "ScanFixture.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/results/SavedPath.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/scan/CommandLineScan.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/SelectMultipleDialog.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/treemap/ExtNodeData.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "platform/DebugLog.h"
#include "platform/FolderPortableDevices.h"
#include "scan/FolderMon.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/FolderTreeRows.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/ViewRows.h"
#include "storage/VlAppIniStorage.h"
#include "tests/support/FinishedScanTestAccess.h"
#include "tests/support/FileContents.h"
#include "tests/support/Shots.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow {
namespace {

// The mounts of this mount namespace other than those under `point`. A namespace of its
// own still holds copies of the mounts other processes had when it was made, and a folder
// they remove takes its copy here away with it: a change of the table all the same.
std::string OtherMounts(const std::string& point) {
  std::ifstream table("/proc/self/mountinfo");
  std::string others;
  for (std::string line; std::getline(table, line);) {
    if (line.find(point) == std::string::npos) others += line + '\n';
  }
  return others;
}

// While it lives, the calling thread (and every thread it starts) is held to file
// permissions like any user: root's overrides of read and search permission are taken
// out of its effective capabilities, and put back at the end. Capabilities belong to a
// thread, so the rest of the test process keeps them.
class FilePermissionsHold {
 public:
  FilePermissionsHold() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
    held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, held) == 0;
  }
  ~FilePermissionsHold() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  FilePermissionsHold(const FilePermissionsHold&) = delete;
  FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;
  // False when this process may still read every folder.
  bool Holds() const { return active_ || ::geteuid() != 0; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

class WindowScanTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    TScanPickers pickers;
    pickers.SelectFolder = [this](QWidget*, const QString&, const QString&) {
      ++pickerCalls_;
      return pickedFolder_;
    };
    pickers.OpenFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    SetScanPickers(pickers);
    window_ = MakeWindow();
    window_->Seams().TargetSources = [this] { return sources_; };
    window_->FillDriveList();
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }
  std::string Tree() const { return Folder() + "/tree"; }
  // Picks the folder entry and presses "Scan".
  void ScanFolderEntry(const std::string& folder) {
    pickedFolder_ = QString::fromStdString(folder);
    window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_FOLDER));
    window_->btnScan->click();
  }
  // Nodes that exist now; with every row asked for, the whole tree.
  std::size_t NodeCount(bool everyRow = false) {
    std::size_t count = 0;
    grid::TBaseGridTree& tree = *window_->vst;
    if (!everyRow) return tree.RootNode()->TotalCount - 1;
    for (auto node = tree.GetFirst(); node; node = tree.GetNext(node)) ++count;
    return count;
  }

  TScanTargetSources sources_;
  QString pickedFolder_;
  int pickerCalls_ = 0;
  std::unique_ptr<TfrmVeltrumMain> window_;
};

TEST_F(WindowScanTest, FolderEntryScanLoadsEveryRecordAndCompletes) {
  const int files = test::MakeFixtureTree(Tree(), 1000);
  ASSERT_GT(files, 2500);
  ScanFolderEntry(Tree());
  EXPECT_EQ(pickerCalls_, 1);
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  ASSERT_TRUE(window_->Results().Loaded[0].Scan);
  EXPECT_TRUE(window_->lblStatus->text().startsWith(QStringLiteral("Scan complete "))) << window_->lblStatus->text().toStdString();
  EXPECT_TRUE(window_->lblStatus->text().contains(QRegularExpression(QStringLiteral("\\d\\.\\d\\d seconds"))));
  EXPECT_EQ(window_->scanProgress->value(), 100);
  EXPECT_FALSE(window_->BusyState().Scanning);
  EXPECT_TRUE(window_->btnScan->isVisible() || !window_->isVisible());
  EXPECT_EQ(window_->vst->TopLevelCount(), 1);
  // The root and its 1,000 folders have nodes, their files none until they are opened.
  EXPECT_EQ(NodeCount(), 1001u);
  const std::size_t everyRow = NodeCount(true);  // makes the grouping nodes too
  EXPECT_EQ(everyRow, window_->Results().Loaded[0].Scan->Records().size() + window_->Results().FileNodes.Records.size());
  EXPECT_EQ(window_->Results().CurrentDrive, QString::fromStdString(Tree()));
  EXPECT_EQ(window_->Results().RootRecord(), window_->Results().Loaded[0].Scan->Root());
  // The file list's percentages are of the folder scanned, and say so.
  EXPECT_EQ(window_->vstFiles->ColumnText(1), QStringLiteral("% of Folder"));
  // The largest folder comes first.
  auto top = window_->vst->GetFirstChildNoInit(window_->vst->RootNode());
  auto first = window_->vst->GetFirstChildNoInit(top);
  auto second = window_->vst->GetNextSiblingNoInit(first);
  ASSERT_TRUE(first && second);
  EXPECT_GE(scan::FieldValue(NodeData(*window_->vst, first)->MFTRecord->SubFoldersTotSize),
            scan::FieldValue(NodeData(*window_->vst, second)->MFTRecord->SubFoldersTotSize));

  // F5 rescans the same folder without asking, and keeps the expansion.
  auto d1 = FindNodeByPath(*window_->vst, QString::fromStdString(Tree() + "/d5/sub").toStdU16String());
  ASSERT_NE(d1, nullptr);
  window_->vst->SetVisiblePath(d1, true);
  window_->vst->SetSelected(d1, true);
  window_->actScan->trigger();
  EXPECT_EQ(pickerCalls_, 1);
  auto again = FindNodeByPath(*window_->vst, QString::fromStdString(Tree() + "/d5/sub").toStdU16String());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(window_->vst->Selected(again));
  EXPECT_TRUE(window_->vst->VisiblePath(again));
}

// The status line tells each step of taking in the results as it comes, and the window
// shows it before the step runs: the file list sorted, then the tree loaded, then the scan
// complete.
TEST_F(WindowScanTest, TheStatusLineTellsEachStepOfTakingInTheResults) {
  test::MakeFixtureTree(Tree(), 5);
  QStringList shown;
  QTimer watch;  // runs whenever the window lets its events through
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (shown.isEmpty() || shown.back() != window_->lblStatus->text()) shown << window_->lblStatus->text();
  });
  watch.start();
  ScanFolderEntry(Tree());
  watch.stop();
  const qsizetype sorting = shown.indexOf(QStringLiteral("Sorting file list..."));
  const qsizetype loading = shown.indexOf(QStringLiteral("Loading tree..."));
  EXPECT_GE(sorting, 0) << shown.join(u'|').toStdString();
  EXPECT_GT(loading, sorting) << shown.join(u'|').toStdString();
  EXPECT_TRUE(window_->lblStatus->text().startsWith(QStringLiteral("Scan complete ")));
}

// The scan writes each of its steps to the debug log, in order: the kind of entry, how it
// is read, the option handed to the engine, the loading, the space, and the file list
// when its page is shown.
TEST_F(WindowScanTest, TheScanWritesEachStepToTheDebugLog) {
  test::MakeFixtureTree(Tree(), 5);
  const char* const configBefore = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = configBefore ? configBefore : "";
  const veltrum::testing::TempFolder logRoot;
  setenv("XDG_CONFIG_HOME", logRoot.Path().c_str(), 1);
  platform::InitDebugLog();
  platform::DebugLogEnabled = true;
  struct LogOff {
    const std::string& Config;
    ~LogOff() {
      platform::DebugLogEnabled = false;
      setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    }
  } logOff{kept};
  window_->pageTabs->setCurrentWidget(window_->tsFiles);
  ScanFolderEntry(Tree());
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  const std::string log = veltrum::testing::ReadFile(platform::DebugLogFileName());
  std::size_t at = 0;
  for (const char* step : {"actScan \"", "DT_FOLDER", "Folder/subst/network/MTP scan", "ShowMaxModifiedDate=0",
                           "Loading tree", "ShowFreespace", "GetLargesFiles", "Scan complete"}) {
    const std::size_t found = log.find(step, at);
    EXPECT_NE(found, std::string::npos) << step << " after " << at << " in\n" << log;
    if (found != std::string::npos) at = found;
  }
}

// A rescan comes back to the map's zoom (into a folder's files too), and to the whole
// map when the folder zoomed into is gone.
TEST_F(WindowScanTest, ARescanKeepsTheZoomWhileItsPlaceIsThere) {
  for (int i = 0; i < 4; ++i) test::WriteFileOfSize(Tree() + "/a/f" + std::to_string(i), 1000);
  test::WriteFileOfSize(Tree() + "/b/y", 500);
  ScanFolderEntry(Tree());
  TTreemapPane& map = window_->Treemap();
  const std::u16string a = QString::fromStdString(Tree() + "/a").toStdU16String();
  const auto zoomInto = [&](grid::PGridNode node) {
    ASSERT_NE(node, nullptr);
    window_->vst->ClearSelection();
    window_->vst->SetSelected(node, true);
    map.zoomIn();
  };
  zoomInto(FindNodeByPath(*window_->vst, a));
  window_->actScan->trigger();
  EXPECT_EQ(map.SavedZoom().Path, a);
  EXPECT_FALSE(map.SavedZoom().Grouping);
  zoomInto(window_->vst->GetFirstChild(FindNodeByPath(*window_->vst, a)));  // its four files
  ASSERT_TRUE(map.SavedZoom().Grouping);
  window_->actScan->trigger();
  EXPECT_EQ(map.SavedZoom().Path, a);
  EXPECT_TRUE(map.SavedZoom().Grouping);
  std::filesystem::remove_all(Tree() + "/a");
  window_->actScan->trigger();
  EXPECT_FALSE(map.Zoomed());
}

// After a scan every number the views show at first fits its column ("2,912", not
// "…912"), and a column the user made wider stays as wide.
TEST_F(WindowScanTest, NumberColumnsFitTheirNumbersAfterAScan) {
  ASSERT_GT(test::MakeFixtureTree(Tree(), 1000), 2500);
  TTreeGridView& tree = *window_->vst;
  TTreeGridView& types = *window_->vstExt;
  for (const int column : {tree_column::Size, tree_column::Files, tree_column::Folders, tree_column::Allocated})
    tree.SetColumnWidth(column, 14);
  tree.SetColumnWidth(tree_column::Items, 300);
  types.SetColumnWidth(ext_column::Files, 14);
  ScanFolderEntry(Tree());
  ASSERT_TRUE(window_->Views().TreeLoaded());
  const auto fits = [](TTreeGridView& view, int column, const QString& text) {
    return view.ColumnWidth(column) > view.fontMetrics().horizontalAdvance(text) + 2 * view.TextMargin();
  };
  const TCellFormat format{window_->SizeFormat(), QLocale(), false};
  const grid::PGridNode root = tree.GetFirstChildNoInit(tree.RootNode());
  for (const int column : {tree_column::Size, tree_column::Files, tree_column::Folders, tree_column::Allocated}) {
    const QString text = FolderTreeCellText(tree, root, column, format);
    EXPECT_TRUE(fits(tree, column, text)) << column << ": " << text.toStdString() << " in " << tree.ColumnWidth(column);
  }
  EXPECT_EQ(tree.ColumnWidth(tree_column::Items), 300);
  const grid::PGridNode firstType = types.GetFirstNoInit();
  ASSERT_NE(firstType, nullptr);
  EXPECT_TRUE(fits(types, ext_column::Files,
                   FileTypeCellText(*types.GetNodeData<TExtNodeData>(firstType), ext_column::Files, format)));
}

TEST_F(WindowScanTest, ShiftHeldWhenTheScanStartsForcesPlainEnumerationWithOneBeep) {
  test::WriteFileOfSize(Tree() + "/small.txt", 3);
  test::WriteFileOfSize(Tree() + "/sub/odd.bin", 5000);
  int beeps = 0;
  int samples = 0;
  window_->Seams().ShiftBeep = [&beeps] { ++beeps; };
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held);
    window_->Seams().ShiftHeldNow = [&samples, held] {
      ++samples;
      return held;
    };
    beeps = 0;
    samples = 0;
    ScanFolderEntry(Tree());
    ASSERT_EQ(window_->Results().Loaded.size(), 1u);
    ASSERT_TRUE(window_->Results().Loaded[0].Scan);
    EXPECT_EQ(scan::TFinishedScanTestAccess::Engine(*window_->Results().Loaded[0].Scan).FShiftHeld, held);
    EXPECT_EQ(beeps, held ? 1 : 0);
    EXPECT_EQ(samples, 1);
    // Forced enumeration counts every file's allocation as its size.
    bool allocationIsSize = true;
    for (const scan::PMFT_RECORD record : window_->Results().Loaded[0].Scan->Records()) {
      if (!scan::IsFolder(*record) && record->AllocSize != record->FileSize) allocationIsSize = false;
    }
    EXPECT_EQ(allocationIsSize, held);
  }
}

// A command-line target's scan starts before the window is built: the window takes it
// over, also when it ended before anyone waited, instead of scanning again; a scan
// started for another target is dropped and the named one scanned.
TEST_F(WindowScanTest, TheScanStartedBeforeTheWindowIsTakenOverNotRepeated) {
  test::MakeFixtureTree(Tree(), 50);
  test::MakeFixtureTree(Folder() + "/other", 5);
  std::unique_ptr<TStartedScan> started = StartCommandLineScan(Tree(), TEngineOptions{});
  ASSERT_TRUE(started);
  const scan::TRecordList* records = &started->Engines()[0]->FFileList;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!started->Finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no event is handled meanwhile
  window_->ScanCommandLineTarget(Tree(), std::move(started));
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  EXPECT_EQ(&window_->Results().Loaded[0].Scan->Records(), records) << "scanned again";
  EXPECT_EQ(window_->SelectedTarget()->Type, DT_FOLDER);
  EXPECT_EQ(window_->Results().CurrentDrive, QString::fromStdString(Tree()));
  EXPECT_TRUE(window_->lblStatus->text().startsWith(QStringLiteral("Scan complete ")));
  EXPECT_EQ(window_->vst->TopLevelCount(), 1);

  started = StartCommandLineScan(Folder() + "/other", TEngineOptions{});
  ASSERT_TRUE(started);
  window_->ScanCommandLineTarget(Tree(), std::move(started));
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  // The dropped scan's engine is freed first, so the new one may take its address.
  EXPECT_EQ(QString::fromStdU16String(window_->Results().Loaded[0].Scan->Source()), QString::fromStdString(Tree()));
  EXPECT_EQ(window_->Results().CurrentDrive, QString::fromStdString(Tree()));
  EXPECT_EQ(StartCommandLineScan(Folder() + "/nowhere", TEngineOptions{}), nullptr);
}

// Looking for portable devices waits until the window has shown its start; the devices
// then join the target list.
TEST_F(WindowScanTest, PortableDevicesJoinTheListOnceTheWindowShows) {
  test::WriteFileOfSize(Folder() + "/phone/Internal storage/a.jpg", 3000);
  window_->Seams().PortableDevices = std::make_shared<platform::FolderPortableDevices>(
      std::vector<platform::FolderDevice>{{u"usb:1,4", u"Phone", Folder() + "/phone"}});
  window_->Seams().TargetSources = nullptr;  // the drives of this machine and the devices of the seam
  const bool available = Startup().PortableDevicesAvailable;
  Startup().PortableDevicesAvailable = false;
  window_->FillDriveList();
  EXPECT_LT(FindDeviceTarget(window_->ScanTargets(), QStringLiteral("Phone")), 0);
  window_->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return FindDeviceTarget(window_->ScanTargets(), QStringLiteral("Phone")) >= 0; },
                              10000));
  EXPECT_TRUE(Startup().PortableDevicesAvailable);
  Startup().PortableDevicesAvailable = available;
}

TEST_F(WindowScanTest, CommandLineDevicePathScansThatPlaceOfTheDevice) {
  test::WriteFileOfSize(Folder() + "/phone/Internal storage/DCIM/a.jpg", 3000);
  test::WriteFileOfSize(Folder() + "/phone/SD card/Music/b.mp3", 5000);
  window_->Seams().PortableDevices = std::make_shared<platform::FolderPortableDevices>(
      std::vector<platform::FolderDevice>{{u"usb:1,4", u"Phone", Folder() + "/phone"}});
  const bool available = Startup().PortableDevicesAvailable;
  Startup().PortableDevicesAvailable = true;
  sources_.DeviceNames = {QStringLiteral("Phone")};
  window_->FillDriveList();
  window_->ScanCommandLineTarget("phone\\Internal storage");
  Startup().PortableDevicesAvailable = available;
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  ASSERT_TRUE(window_->Results().Loaded[0].Scan);
  EXPECT_FALSE(window_->Results().Loaded[0].Scan->Failed())
      << window_->Results().Loaded[0].Scan->ErrorMessage().English();
  EXPECT_EQ(window_->SelectedTarget()->Type, DT_DEVICE);
  std::vector<std::u16string> files;
  for (const scan::PMFT_RECORD record : window_->Results().Loaded[0].Scan->Records()) {
    if (!scan::IsFolder(*record)) files.emplace_back(scan::RecordName(*record));
  }
  EXPECT_EQ(files, std::vector<std::u16string>{u"a.jpg"});
}

TEST_F(WindowScanTest, AMountOrUnmountRebuildsTheDriveList) {
  // A mount namespace of this test's own (its mounts are private), so nothing it mounts
  // is seen outside; the window made afterwards watches that namespace's table.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace of its own here: " << std::strerror(errno);
  }
  int listed = 0;
  window_.reset();
  window_ = MakeWindow();
  window_->Seams().TargetSources = [this, &listed] {
    ++listed;
    return sources_;
  };
  const std::string point = Folder() + "/mnt";
  ASSERT_EQ(::mkdir(point.c_str(), 0755), 0);
  for (const bool mounting : {true, false}) {
    SCOPED_TRACE(mounting);
    const int before = listed;
    const std::string othersBefore = OtherMounts(point);
    ASSERT_EQ(mounting ? ::mount("veltrum-test", point.c_str(), "tmpfs", 0, "size=1m") : ::umount(point.c_str()), 0)
        << std::strerror(errno);
    // Rebuilt once, a second after the change (later on a loaded machine).
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed != before; }, 20000)) << "not rebuilt";
    QTest::qWait(1200);  // a second rebuild would come now
    if (OtherMounts(point) == othersBefore) {
      EXPECT_EQ(listed, before + 1);
    }
  }
}

TEST_F(WindowScanTest, MonitorsTakeAQuarterOfTheFreeWatchesAndSaySoWhenThatIsTooFew) {
  test::MakeFixtureTree(Tree(), 10);
  const char* note = "changes below the top folders are not followed";
  for (const std::uint64_t limit : {std::uint64_t{1'000'000}, std::uint64_t{40}}) {
    SCOPED_TRACE(limit);
    window_->Seams().ReadWatchBudget = [limit] { return platform::WatchBudget{limit, 28}; };  // 40: three for us
    ScanFolderEntry(Tree());
    ASSERT_EQ(window_->Results().Loaded.size(), 1u);
    EXPECT_TRUE(window_->Results().Loaded[0].Monitor->IsActive());
    EXPECT_EQ(window_->Results().Loaded[0].Monitor->WatchOptions.watchLimit, limit == 40 ? 3u : (limit - 28) / 4);
    EXPECT_EQ(window_->lblStatus->text().contains(QString::fromLatin1(note)), limit == 40)
        << window_->lblStatus->text().toStdString();
  }
}

TEST_F(WindowScanTest, CancelledPickerChangesNothing) {
  test::MakeFixtureTree(Tree(), 10);
  ScanFolderEntry(Tree());
  const QString status = window_->lblStatus->text();
  ScanFolderEntry("");
  EXPECT_EQ(window_->lblStatus->text(), status);
  EXPECT_EQ(window_->vst->TopLevelCount(), 1);
  EXPECT_FALSE(window_->Busy());
}

TEST_F(WindowScanTest, SecondScanDuringAScanIsIgnoredAndCloseWaitsForTheEnd) {
  test::MakeFixtureTree(Tree(), 1000);
  window_->show();
  bool closeAccepted = true;
  bool wasBusy = false;
  // Runs inside the scan's own event processing.
  QTimer::singleShot(0, window_.get(), [&] {
    wasBusy = window_->Busy();
    window_->startScan(TfrmVeltrumMain::TScanSender::Button);
    window_->actScan->trigger();
    window_->onTargetSelected(0);
    window_->refreshTargetsAfterDriveChange();
    closeAccepted = window_->close();
  });
  ScanFolderEntry(Tree());
  EXPECT_TRUE(wasBusy);
  EXPECT_FALSE(closeAccepted);
  EXPECT_EQ(pickerCalls_, 1);
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  // The close comes once the scan has ended.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000));
}

// The target list names the folder being read while it is read, not the entry that asked for it.
TEST_F(WindowScanTest, TheTargetListNamesTheFolderWhileItIsScanned) {
  test::MakeFixtureTree(Tree(), 300);
  window_->show();
  pickedFolder_ = QString::fromStdString(Tree());
  QString shownDuringTheScan;
  // Runs inside the scan's own event processing.
  QTimer::singleShot(0, window_.get(), [&] {
    shownDuringTheScan = window_->cbDrive->ShownText();
  });
  window_->actSelectFolder->trigger();
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  EXPECT_EQ(shownDuringTheScan, QString::fromStdString(Tree()));
}

// A cancelled scan shows what it read, in place of the results shown before, first scan
// or not: the status says it was cancelled, every folder the cancel left unread says so
// in its name and its hint, and its figures and those above it are marked as lower
// bounds. Cancel and Escape stop it alike.
TEST_F(WindowScanTest, CancelOrEscapeShowsWhatWasReadMarkedIncomplete) {
  test::MakeFixtureTree(Tree(), 20);
  const std::string other = Folder() + "/other";
  test::MakeFixtureTree(other, 3000);
  const QString otherRoot = QString::fromStdString(other);
  const std::function<void()> stops[] = {[this] { window_->btnCancel->click(); },
                                         [this] { QTest::keyClick(window_.get(), Qt::Key_Escape); }};
  TCellFormat format;
  format.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
  for (const bool earlier : {false, true}) {
    for (const auto& stop : stops) {
      SCOPED_TRACE(earlier ? "complete results shown" : "nothing shown");
      if (earlier) ScanFolderEntry(Tree());
      QTimer canceller;
      QObject::connect(&canceller, &QTimer::timeout, window_.get(), [&] {
        if (!window_->btnCancel->isEnabled()) return;  // until the engines are made
        stop();
        canceller.stop();
      });
      canceller.start(0);
      ScanFolderEntry(other);
      const QString status = window_->lblStatus->text();
      EXPECT_TRUE(status.startsWith(QStringLiteral("Scan complete "))) << status.toStdString();
      EXPECT_TRUE(status.endsWith(QStringLiteral(" (cancelled)"))) << status.toStdString();
      EXPECT_FALSE(window_->Busy());
      ASSERT_EQ(window_->Results().Loaded.size(), 1u);
      EXPECT_TRUE(window_->Results().Loaded[0].Scan->Cancelled());
      EXPECT_EQ(scan::GetFullPath(window_->Results().RootRecord()), otherRoot.toStdU16String());
      TTreeGridView& tree = *window_->vst;
      const grid::PGridNode root = tree.GetFirstChildNoInit(tree.RootNode());
      ASSERT_NE(root, nullptr);
      EXPECT_TRUE(FolderTreeCellText(tree, root, tree_column::Size, format).startsWith(u'\u2265'))
          << FolderTreeCellText(tree, root, tree_column::Size, format).toStdString();
      // The 3,000 folders cannot all be read before the cancel: those left show it.
      int cutShort = 0;
      for (grid::PGridNode node = tree.GetFirstChildNoInit(root); node; node = tree.GetNextSiblingNoInit(node)) {
        const TTreeNodeData* data = NodeData(tree, node);
        if (data->GroupFlag || !scan::IsCutShort(*data->MFTRecord)) continue;
        ++cutShort;
        EXPECT_TRUE(FolderTreeCellText(tree, node, tree_column::Name, format).endsWith(QStringLiteral(" (not read: scan cancelled)")));
        for (const int column : {tree_column::Size, tree_column::Files, tree_column::Items})
          EXPECT_TRUE(FolderTreeCellText(tree, node, column, format).startsWith(u'\u2265')) << column;
        EXPECT_FALSE(FolderTreeRowHint(tree, node).isEmpty());
      }
      EXPECT_GT(cutShort, 0);
      // Every figure of it is marked alike: the selection's count beside its size, the
      // space the folder's scan found.
      tree.ClearSelection();
      tree.SetSelected(root, true);
      const QString selected =
          window_->sbTree->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[0]->text();
      EXPECT_TRUE(selected.startsWith(QStringLiteral("Selected Files: \u2265 "))) << selected.toStdString();
      EXPECT_TRUE(selected.contains(QStringLiteral("Total Size: \u2265 "))) << selected.toStdString();
      EXPECT_TRUE(window_->lblSpaceUsed->text().startsWith(u'\u2265')) << window_->lblSpaceUsed->text().toStdString();
      // A cancel is no failure: no folder is told as unreadable.
      EXPECT_TRUE(window_->Results().Loaded[0].Scan->UnreadFolders().empty());
      if (earlier) SaveShot(window_->grab().toImage(), "scan-cancelled.png");
    }
  }
}

TEST_F(WindowScanTest, TargetThatCannotBeReadGivesAnErrorAndEmptyViews) {
  ScanFolderEntry(Folder() + "/missing");
  EXPECT_TRUE(window_->lblStatus->text().startsWith(QStringLiteral("Error: "))) << window_->lblStatus->text().toStdString();
  EXPECT_TRUE(window_->lblStatus->text().endsWith(QStringLiteral("[%1/missing]").arg(QString::fromStdString(Folder()))));
  EXPECT_EQ(window_->vst->TopLevelCount(), 0);
  EXPECT_FALSE(window_->Busy());
  EXPECT_TRUE(window_->btnScan->isEnabled());
}

// A name quoted in the status line shows what a terminal or label would act on as
// escapes, and a long one shortened: never the raw bytes.
TEST_F(WindowScanTest, TheStatusLineShowsNamesEscaped) {
  const std::string name = "gone\x1b]0;title\x07" + std::string(300, 'n');
  ScanFolderEntry(Folder() + "/" + name);
  const QString status = window_->lblStatus->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Error: "))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("gone\\x1b]0;title\\x07nnn"))) << status.toStdString();
  EXPECT_FALSE(status.contains(QChar(0x1b)) || status.contains(QChar(0x07))) << status.toStdString();
  EXPECT_LT(status.size(), 600) << status.toStdString();
}

// Folders that could not be read are marked in the tree, the totals above them shown as
// lower bounds, the first few named in the status line and all of them listed behind
// the details of one warning.
TEST_F(WindowScanTest, UnreadFoldersAreMarkedNamedAndListed) {
  for (const char* file : {"a/c1/x", "a/c2/x", "a/c3/x", "a/c4/x", "a/s1", "a/s2", "a/s3", "a/s4", "b/seen"})
    test::WriteFileOfSize(Tree() + "/" + file, 100);
  for (const char* folder : {"a/c1", "a/c2", "a/c3", "a/c4"}) ::chmod((Tree() + "/" + folder).c_str(), 0);
  window_->resize(1100, 700);
  window_->show();
  {
    FilePermissionsHold hold;
    if (!hold.Holds()) GTEST_SKIP() << "this process reads every folder whatever its permissions";
    ScanFolderEntry(Tree());
  }
  for (const char* folder : {"a/c1", "a/c2", "a/c3", "a/c4"}) ::chmod((Tree() + "/" + folder).c_str(), 0755);
  const QString tree = QString::fromStdString(Tree());
  const QString status = window_->lblStatus->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Scan complete "))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("Could not read 4 folders; what they hold was left out: ")))
      << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral(" and 1 more [%1]").arg(tree))) << status.toStdString();

  TCellFormat format;
  format.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
  const auto text = [&](const QString& path, int column) {
    const grid::PGridNode node = FindNodeByPath(*window_->vst, path.toStdU16String());
    return node ? FolderTreeCellText(*window_->vst, node, column, format) : QStringLiteral("(no node)");
  };
  EXPECT_EQ(text(tree + "/a/c1", tree_column::Name), "c1 (could not be read)");
  EXPECT_EQ(text(tree + "/a", tree_column::Name), "a");
  EXPECT_EQ(text(tree + "/a", tree_column::Size), QStringLiteral("\u2265 400 bytes"));
  // The node grouping a's own files holds all of them: its total is exact.
  const grid::PGridNode a = FindNodeByPath(*window_->vst, (tree + "/a").toStdU16String());
  ASSERT_NE(a, nullptr);
  grid::PGridNode group = window_->vst->GetFirstChildNoInit(a);
  while (group && !NodeData(*window_->vst, group)->GroupFlag) group = window_->vst->GetNextSiblingNoInit(group);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(FolderTreeCellText(*window_->vst, group, tree_column::Size, format), "400 bytes");
  window_->vst->SetExpanded(a, true);
  window_->vst->SetExpanded(FindNodeByPath(*window_->vst, tree.toStdU16String()), true);
  QCoreApplication::processEvents();
  SaveShot(window_->grab().toImage(), "unread-folders.png");
  EXPECT_TRUE(text(tree, tree_column::Size).startsWith(QStringLiteral("\u2265 "))) << text(tree, tree_column::Size).toStdString();
  EXPECT_EQ(text(tree + "/b", tree_column::Size), "100 bytes");

  ASSERT_EQ(messages_.Requests.size(), 1u);
  const TMessageRequest& warning = messages_.Requests.front();
  EXPECT_EQ(warning.Icon, TMessageIcon::Warning);
  EXPECT_TRUE(warning.Content.startsWith(QStringLiteral("Could not read 4 folders"))) << warning.Content.toStdString();
  QStringList listed = warning.Details.split(u'\n');
  listed.sort();
  EXPECT_EQ(listed, (QStringList{tree + "/a/c1", tree + "/a/c2", tree + "/a/c3", tree + "/a/c4"}));
}

// A folder where another file system is mounted is marked beside its name, so it is
// not taken for an empty folder, and its hint says that the scan did not enter it; its
// figures stay blank rather than say 0. The scan stays on its file system by design:
// nothing above falls short, nothing is told.
TEST_F(WindowScanTest, MountPointsAreMarkedAndTheirHintSaysTheyWereNotEntered) {
  test::WriteFileOfSize(Tree() + "/a/seen", 100);
  const std::string point = Tree() + "/a/mnt";
  ASSERT_EQ(::mkdir(point.c_str(), 0755), 0);
  if (::mount("veltrum-test", point.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (needs CAP_SYS_ADMIN): " << std::strerror(errno);
  }
  struct Unmount {
    std::string point;
    ~Unmount() { ::umount(point.c_str()); }
  } unmount{point};
  test::WriteFileOfSize(point + "/inside", 5000);
  window_->resize(1100, 700);
  window_->show();
  ScanFolderEntry(Tree());

  const QString tree = QString::fromStdString(Tree());
  TCellFormat format;
  format.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
  const auto node = [&](const QString& path) { return FindNodeByPath(*window_->vst, path.toStdU16String()); };
  ASSERT_NE(node(tree + "/a/mnt"), nullptr);
  EXPECT_EQ(FolderTreeCellText(*window_->vst, node(tree + "/a/mnt"), tree_column::Name, format), "mnt (mount point)");
  EXPECT_EQ(FolderTreeRowHint(*window_->vst, node(tree + "/a/mnt")),
            "Another file system is mounted here; it was not scanned. Scan this folder to see what it holds.");
  grid::TGTTooltipLineBreakStyle lineBreak = grid::hlbDefault;
  EXPECT_EQ(window_->vst->HintMode, grid::hmHint);  // the tree shows it as the row's hint
  EXPECT_EQ(window_->vst->DoGetNodeHint(node(tree + "/a/mnt"), tree_column::Size, lineBreak),
            FolderTreeRowHint(*window_->vst, node(tree + "/a/mnt")));
  EXPECT_EQ(FolderTreeRowHint(*window_->vst, node(tree + "/a")), "");
  EXPECT_EQ(FolderTreeCellText(*window_->vst, node(tree + "/a"), tree_column::Size, format), "100 bytes");
  for (const int column : {tree_column::Percent, tree_column::Size, tree_column::Allocated, tree_column::Items,
                           tree_column::Files, tree_column::Folders}) {
    EXPECT_EQ(FolderTreeCellText(*window_->vst, node(tree + "/a/mnt"), column, format), "") << "column " << column;
  }
  const scan::TMFT_RECORD& mnt = *NodeData(*window_->vst, node(tree + "/a/mnt"))->MFTRecord;
  for (const int column : {list_column::Percent, list_column::Size, list_column::Allocated})
    EXPECT_EQ(FileListCellText(mnt, column, window_->Results().RootRecord(), format), "") << "file list column " << column;
  EXPECT_TRUE(window_->lblStatus->text().startsWith(QStringLiteral("Scan complete "))) << window_->lblStatus->text().toStdString();
  EXPECT_FALSE(window_->lblStatus->text().contains(QStringLiteral("Could not read")));
  EXPECT_TRUE(messages_.Requests.empty());
  window_->vst->SetExpanded(node(tree), true);
  window_->vst->SetExpanded(node(tree + "/a"), true);
  QCoreApplication::processEvents();
  SaveShot(window_->grab().toImage(), "mount-point.png");
}

TEST_F(WindowScanTest, DriveListFollowsUsbChangesKeepingTheSelection) {
  sources_.Drives = {{"/", {}, false}, {"/media/a", {}, false}};
  window_->FillDriveList();
  EXPECT_EQ(window_->cbDrive->count(), 6);
  EXPECT_EQ(window_->cbDrive->currentIndex(), 0);
  EXPECT_EQ(window_->cbDrive->maxVisibleItems(), 26);
  window_->cbDrive->setCurrentIndex(1);
  sources_.Drives.insert(sources_.Drives.begin() + 1, {"/media/0", {}, false});
  window_->timNewDrive->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->cbDrive->count() == 7; }, 3000));
  EXPECT_EQ(window_->cbDrive->currentText(), QStringLiteral("[/media/a] a"));  // same text, new place

  // With nothing selected a newly arrived drive is selected.
  window_->cbDrive->setCurrentIndex(-1);
  sources_.Drives.push_back({"/media/stick", {}, false});
  window_->timNewDrive->start();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window_->cbDrive->currentText() == QStringLiteral("[/media/stick] stick"); }, 3000));

  // Auto scan off: picking a drive only changes the selection.
  window_->actAutoScan->setChecked(false);
  window_->onTargetSelected(0);
  EXPECT_EQ(window_->Results().Loaded.size(), 0u);
}

TEST_F(WindowScanTest, RemovalOutsideStrikesTheNodeOutAndLowersTheTotals) {
  for (int i = 0; i < 5; ++i) test::WriteFileOfSize(Tree() + "/many/f" + std::to_string(i), 1000);
  test::WriteFileOfSize(Tree() + "/few/x", 300);
  ScanFolderEntry(Tree());
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  const scan::TMFT_RECORD* root = window_->Results().Loaded[0].Scan->Root();
  const std::uint64_t before = root->SubFoldersTotSize;
  auto file = FindNodeByPath(*window_->vst, QString::fromStdString(Tree() + "/many/f3").toStdU16String());
  ASSERT_NE(file, nullptr);
  const TTreeNodeData* group = NodeData(*window_->vst, window_->vst->NodeParent(file));
  ASSERT_EQ(group->GroupFlag, 1);

  // Creating a file changes nothing; removing one strikes it out within a second.
  ASSERT_TRUE(test::WaitUntilWatched(*window_->Results().Loaded[0].Monitor, Tree() + "/many"));
  test::WriteFileOfSize(Tree() + "/many/new", 50);
  std::filesystem::remove(Tree() + "/many/f3");
  EXPECT_TRUE(QTest::qWaitFor([&] { return NodeData(*window_->vst, file)->MFTRecord->Deleted; }, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return scan::FieldValue(root->SubFoldersTotSize) == before - 1000; }, 2000));
  EXPECT_EQ(scan::FieldValue(group->MFTRecord->SubFoldersTotSize), 4000u);
  EXPECT_EQ(scan::FieldValue(group->MFTRecord->SubFoldersNumFiles), 4);

  // A folder moved out of the tree is removed with everything below it, also what has
  // no node yet.
  auto few = FindNodeByPath(*window_->vst, QString::fromStdString(Tree() + "/few").toStdU16String());
  ASSERT_NE(few, nullptr);
  ASSERT_FALSE(window_->vst->ChildrenInitialized(few));
  const scan::TMFT_RECORD* x = NodeData(*window_->vst, few)->MFTRecord->Children->front();
  std::filesystem::rename(Tree() + "/few", Folder() + "/away");
  EXPECT_TRUE(QTest::qWaitFor([&] { return NodeData(*window_->vst, few)->MFTRecord->Deleted; }, 1000));
  EXPECT_TRUE(x->Deleted);
  EXPECT_TRUE(QTest::qWaitFor([&] { return scan::FieldValue(root->SubFoldersTotSize) == before - 1300; }, 2000));
}

// What happens to the results is announced in the order the window's followers need:
// whoever follows after them finds the views cleared before the records go, and the
// tree, the type table and the drive panel made from the fresh results once they are
// shown. A scan that replaces nothing says so, and removals outside announce new totals.
TEST_F(WindowScanTest, WhatHappensToTheResultsIsAnnouncedInTheirOrder) {
  for (int i = 0; i < 3; ++i) test::WriteFileOfSize(Tree() + "/a/f" + std::to_string(i), 1000);
  ScanFolderEntry(Tree());
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  QStringList told;
  TResultsAnnouncements& results = window_->Results().Announcements;
  results.AboutToChange.Follow([&](TViewPlaces& places) {
    told << QStringLiteral("about to change");
    EXPECT_FALSE(places.Visible.empty());  // the views noted their rows before
  });
  results.Replacing.Follow([&] {
    told << QStringLiteral("replacing");
    EXPECT_EQ(window_->vst->TopLevelCount(), 0);  // no row points into the records now
    EXPECT_EQ(window_->vstExt->TopLevelCount(), 0);
    EXPECT_EQ(window_->Results().Loaded.size(), 1u);  // which are still there
  });
  results.Changed.Follow([&](const TSavedPath&) {
    told << QStringLiteral("changed");
    EXPECT_FALSE(window_->BusyState().Scanning);
    EXPECT_FALSE(window_->panSearch->isEnabled());  // until the views are back at their places
    EXPECT_EQ(window_->vst->TopLevelCount(), 1);
    EXPECT_TRUE(window_->Treemap().FileTypesBuilt());
    EXPECT_EQ(window_->lblDriveSerial->text(), QString::fromStdString(Tree()));
  });
  results.Kept.Follow([&] { told << QStringLiteral("kept"); });
  results.Settled.Follow([&](const TViewPlaces&, bool fresh) {
    told << (fresh ? QStringLiteral("settled fresh") : QStringLiteral("settled"));
  });
  results.TotalsChanged.Follow([&] { told << QStringLiteral("totals changed"); });

  window_->actScan->trigger();
  EXPECT_EQ(told, (QStringList{"about to change", "replacing", "changed", "settled fresh"}));
  EXPECT_TRUE(window_->panSearch->isEnabled());
  told.clear();
  ScanFolderEntry("");  // the picker cancelled
  EXPECT_EQ(told, (QStringList{"about to change", "kept", "settled"}));
  told.clear();
  ScanFolderEntry(Folder() + "/missing");  // a target that fails
  EXPECT_EQ(told, (QStringList{"about to change", "kept", "settled"}));
  EXPECT_EQ(window_->vst->TopLevelCount(), 1);
  told.clear();
  const std::u16string folder = QString::fromStdString(Tree() + "/a").toStdU16String();
  window_->FolderMonitors().OnFolderRemoved(folder, u"f1");
  window_->FolderMonitors().SettlePendingRemovals();
  EXPECT_EQ(told, (QStringList{"totals changed"}));
}

// Watching a tree means walking it; that walk never competes with the scan's picture.
TEST_F(WindowScanTest, FolderMonitorsStartOnceThePictureIsOnScreen) {
  test::MakeFixtureTree(Tree(), 50);
  window_->resize(1000, 760);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  ScanFolderEntry(Tree());
  // The scan has ended with its picture drawn, not yet painted: nothing is watched yet.
  ASSERT_FALSE(window_->Treemap().TreemapPicture().isNull());
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  EXPECT_FALSE(window_->Results().Loaded[0].Monitor);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Results().Loaded[0].Monitor != nullptr; }, 5000));
  EXPECT_TRUE(window_->Results().Loaded[0].Monitor->IsActive());
}

TEST_F(WindowScanTest, SeveralTargetsScanTogetherAndEveryTouchedTargetIsRecomputed) {
  test::WriteFileOfSize(Tree() + "/one/a", 100);
  test::WriteFileOfSize(Tree() + "/two/b", 200);
  test::WriteFileOfSize(Tree() + "/two/c", 300);
  sources_.UserFolders = {QString::fromStdString(Tree() + "/one"), QString::fromStdString(Tree() + "/two")};
  window_->FillDriveList();
  EXPECT_EQ(test::ScanEveryListedTarget(*window_), 1);
  ASSERT_EQ(window_->Results().Loaded.size(), 2u);
  EXPECT_EQ(window_->vst->TopLevelCount(), 2);
  EXPECT_FALSE(window_->vst->Expanded(window_->vst->GetFirstChildNoInit(window_->vst->RootNode())));
  EXPECT_EQ(window_->Results().CurrentDrive, QString::fromStdString(Tree() + "/two"));
  EXPECT_TRUE(window_->timNewDrive->isActive());  // the list shows the saved folders a second later
  // A type's share is of every target together: the three files' one type holds it all.
  const grid::PGridNode type = window_->vstExt->GetFirstNoInit();
  ASSERT_NE(type, nullptr);
  EXPECT_FLOAT_EQ(window_->vstExt->GetNodeData<TExtNodeData>(type)->Percent, 100.0f);

  // A removal in the second target lowers that target's totals.
  const scan::TMFT_RECORD* second = window_->Results().Loaded[1].Scan->Root();
  ASSERT_EQ(scan::FieldValue(second->SubFoldersTotSize), 500u);
  ASSERT_TRUE(window_->Results().Loaded[1].Monitor);
  ASSERT_TRUE(test::WaitUntilWatched(*window_->Results().Loaded[1].Monitor, Tree() + "/two"));
  std::filesystem::remove(Tree() + "/two/c");
  EXPECT_TRUE(QTest::qWaitFor([&] { return scan::FieldValue(second->SubFoldersTotSize) == 200u; }, 2000));
  EXPECT_EQ(scan::FieldValue(window_->Results().Loaded[0].Scan->Root()->SubFoldersTotSize), 100u);
}

TEST_F(WindowScanTest, MultipleDialogRefusesATargetInsideAnother) {
  sources_.Drives = {{"/", {}, false}};
  sources_.UserFolders = {QStringLiteral("/home/me")};
  window_->FillDriveList();
  TfrmSelectMultiple dialog(window_->appStoreINI());
  dialog.LoadList(window_->ScanTargets(), sources_.MountPoints);
  ASSERT_EQ(dialog.Entries().size(), 2u);
  dialog.SelectAll(true);
  messages_.Requests.clear();
  dialog.confirmChoice();
  EXPECT_EQ(dialog.result(), 0);
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(dialog.clbDrives->currentRow(), 1);  // the inner one
  // Ticks survive a rebuild by text.
  dialog.SetTicked(0, false);
  dialog.LoadList(window_->ScanTargets(), sources_.MountPoints);
  ASSERT_EQ(dialog.TickedTargets().size(), 1u);
  EXPECT_EQ(dialog.TickedTargets()[0].RootPath, "/home/me");
}

TEST_F(WindowScanTest, DeviceEntryScansTheDeviceAndShowsItsCapacity) {
  test::WriteFileOfSize(Folder() + "/phone/Internal storage/DCIM/a.jpg", 3000);
  test::WriteFileOfSize(Folder() + "/phone/Internal storage/Music/b.mp3", 5000);
  platform::FolderDevice phone{u"usb:1,4", u"Phone", Folder() + "/phone"};
  phone.capacity = 500'000'000'000;
  phone.freeSpace = 100'000'000'000;
  window_->Seams().PortableDevices =
      std::make_shared<platform::FolderPortableDevices>(std::vector<platform::FolderDevice>{phone});
  const bool available = Startup().PortableDevicesAvailable;
  Startup().PortableDevicesAvailable = true;
  sources_.DeviceNames = {QStringLiteral("Phone")};
  window_->FillDriveList();
  window_->resize(1100, 700);
  window_->show();
  window_->cbDrive->setCurrentIndex(FindTargetByType(window_->ScanTargets(), DT_DEVICE));
  window_->btnScan->click();
  Startup().PortableDevicesAvailable = available;
  ASSERT_EQ(window_->Results().Loaded.size(), 1u);
  ASSERT_TRUE(window_->Results().Loaded[0].Scan);
  EXPECT_FALSE(window_->Results().Loaded[0].Scan->Failed())
      << window_->Results().Loaded[0].Scan->ErrorMessage().English();
  EXPECT_EQ(window_->lblDriveSerial->text(), QStringLiteral("Phone"));
  EXPECT_EQ(window_->lblSpaceUsedPerc->text(), QLocale().toString(80.0, 'f', 2).prepend(u'(') + QStringLiteral("%)"));
  EXPECT_EQ(window_->lblSpaceFreePerc->text(), QLocale().toString(20.0, 'f', 2).prepend(u'(') + QStringLiteral("%)"));
  EXPECT_NE(window_->lblTotalSpace->text(), QStringLiteral("n/a"));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("[Phone] - Veltrum"));
  SaveShot(window_->grab().toImage(), "device-scan.png");
}

// A scanned folder in the light and the dark theme, shown to a person: the whole window
// drawn each time, the dark one darker.
TEST_F(WindowScanTest, Screenshots) {
  test::MakeFixtureTree(Tree(), 60);
  window_->resize(1100, 700);
  window_->show();
  ScanFolderEntry(Tree());
  const QImage light = window_->grab().toImage();
  SaveShot(light, "scan-light.png");
  window_->SetupVeltrumTheme(2);
  QCoreApplication::processEvents();
  const QImage dark = window_->grab().toImage();
  SaveShot(dark, "scan-dark.png");
  window_->SetupVeltrumTheme(1);
  for (const QImage* shot : {&light, &dark}) EXPECT_TRUE(veltrum::testing::IsDrawn(*shot, window_->size()));
  EXPECT_TRUE(veltrum::testing::IsDarkTheme(dark, light));
}

}  // namespace
}  // namespace veltrum::mainwindow
