// The scan thread against a window that does not answer: its reports are published,
// never handed over, so the scan runs to its end while the UI thread is busy elsewhere.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <thread>

#include "../window/WindowFixture.h"
#include "ScanFixture.h"
#include "mainwindow/ScanThread.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow {
namespace {

TEST(ScanThread, RunsToItsEndWhileTheWindowDoesNotAnswer) {
  test::Application();
  const veltrum::testing::TempFolder dir;
  const int files = test::MakeFixtureTree(dir.Path(), 300);
  scan::TNTFS_FILES engine(scan::TSlowSource{QString::fromStdString(dir.Path()).toStdU16String()}, false);
  TMFTThread thread(engine);
  thread.WakeOnEnd(QAbstractEventDispatcher::instance());
  thread.Start();

  // The UI thread processes no event meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!thread.Terminated() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool ended = thread.Terminated();
  // Release a thread that waits for the window, so a failure cannot hang the suite.
  while (!thread.Terminated()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(ended);

  // The end woke the window's dispatcher while it was busy: a wait for more events
  // returns at once instead of sleeping until the next event. The last report is there
  // to be read.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const TThreadProgress last = thread.Progress();
  EXPECT_EQ(last.Files, files);
  EXPECT_GE(last.Folders, 300);
}

}  // namespace
}  // namespace veltrum::mainwindow
