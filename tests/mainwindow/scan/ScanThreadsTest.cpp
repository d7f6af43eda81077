// The scan threads of one scan as the window runs them: a table pass and a folder scan
// side by side, their progress read on the UI thread every frame while they change it.
// The suite builds without the window, so that scripts/tsan.sh runs it under
// ThreadSanitizer, where any value the threads and the window share unguarded fails.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <vector>

#include "ScanFixture.h"
#include "mainwindow/scan/ScanThread.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow {
namespace {

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "scan_threads_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
  return application;
}

TEST(ScanThreads, ProgressIsReadWhileATablePassAndAFolderScanRun) {
  Application();
  const veltrum::testing::TempFolder dir;
  const int files = test::MakeFixtureTree(dir.Path(), 200);
  scan::TNTFS_FILES table(scan::TVolumeSource{veltrum::testing::SmallImage("scan-threads", {}), u"/mnt/t", 0}, false);
  scan::TNTFS_FILES folder(scan::TSlowSource{QString::fromStdString(dir.Path()).toStdU16String()}, false);
  scan::TNTFS_FILES* const engines[] = {&table, &folder};

  std::vector<TCombinedProgress> seen;
  {
    TScanThreads threads(engines);
    threads.RunAndWait([&](const TCombinedProgress& progress) { seen.push_back(progress); });
  }
  EXPECT_FALSE(table.WasError) << table.ErrorMEssage.English();
  EXPECT_FALSE(folder.WasError) << folder.ErrorMEssage.English();
  EXPECT_GT(table.NumMFTRecords.load(), 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().Percent, 100);
  EXPECT_GE(seen.back().Files, files) << "the folder scan's files and the table's";
}

// The window cancels while the threads run: every scan ends, with what it had read. The
// cancel comes right after the start, not at a frame: on a loaded machine the threads
// may end before the first frame, and a cancel then would cancel nothing.
TEST(ScanThreads, ACancelFromTheWindowEndsEveryScan) {
  Application();
  const veltrum::testing::TempFolder dir;
  test::MakeFixtureTree(dir.Path(), 300);
  scan::TNTFS_FILES table(scan::TVolumeSource{veltrum::testing::SmallImage("scan-threads-cancel", {}), u"/mnt/t", 0}, false);
  scan::TNTFS_FILES folder(scan::TSlowSource{QString::fromStdString(dir.Path()).toStdU16String()}, false);
  scan::TNTFS_FILES* const engines[] = {&table, &folder};
  int frames = 0;
  {
    TScanThreads threads(engines);
    threads.Start();
    for (scan::TNTFS_FILES* engine : engines) engine->CancelProcess();
    threads.Wait([&](const TCombinedProgress&) { ++frames; });
  }
  EXPECT_GE(frames, 1) << "the frame at their end";
  EXPECT_FALSE(table.WasError) << table.ErrorMEssage.English();
  EXPECT_FALSE(folder.WasError) << folder.ErrorMEssage.English();
  EXPECT_FALSE(table.FFileList.empty());
}

}  // namespace
}  // namespace veltrum::mainwindow
