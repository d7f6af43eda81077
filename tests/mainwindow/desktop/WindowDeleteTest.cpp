// A delete through the window, offscreen, runs off the window's thread: the window
// answers its user meanwhile, counts in the status line and offers Cancel in the scan's
// place, and the report says what went and what was left; a close meanwhile stops the
// delete and closes once it has ended. Work off the window's thread that fails as the
// window goes is told, not dropped.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>

#include "../scan/ScanFixture.h"
#include "ScannedTreeWindow.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/views/TreeLoading.h"
#include "platform/removal/FileDisposal.h"
#include "platform/removal/UntoldReports.h"
#include "scan/FolderMon.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {
namespace {

constexpr auto kHold = std::chrono::seconds(20);
constexpr int kDeadlineMs = 30000;

// A permanent delete that holds its thread until the window has answered an event
// meanwhile, counts one entry, and holds it again until it is stopped, each a while at
// most: whether the window answered tells whether the removal held the window. Also
// finishing interrupted work that waits to be let go, then fails.
class HoldingDisposal : public platform::FileDisposal {
 public:
  void MoveToTrash(std::span<const platform::SeenPath>, platform::DeletionProgress&,
                   std::vector<platform::DeletionFailure>&) override {}
  void Delete(std::span<const platform::SeenPath> items, platform::DeletionProgress& progress,
              std::vector<platform::DeletionFailure>& failures) override {
    if (outOfMemory_) throw std::bad_alloc();
    if (failPartWay_) {
      failures.push_back({platform::TextOf(items.front()), platform::Said("Permission denied")});
      throw std::runtime_error("the disk went away");
    }
    std::unique_lock lock(mutex_);
    deleting_ = true;
    answered_ = changed_.wait_for(lock, kHold, [this] { return answeredNow_; });
    progress.Done();
    stopped_ = changed_.wait_for(lock, kHold, [&progress] { return progress.Cancelled(); });
    platform::DeletionFailure stop{platform::TextOf(items.front()), platform::Said("the delete was stopped here")};
    stop.cancelled = true;
    stop.untried = items.size() - 1;
    failures.push_back(std::move(stop));
  }
  bool IsMountPoint(const std::string&) override { return false; }
  std::vector<platform::DeletionFailure> FinishInterruptedWork() override {
    std::unique_lock lock(mutex_);
    if (!failFinishing_) return {};
    finishing_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kHold, [this] { return finishingLetGo_; });
    throw std::runtime_error("the records folder went away");
  }

  // The window's event loop ran: an answer while a delete is under way, and the moment
  // a Cancel is looked at.
  void WindowAnswers() {
    const std::lock_guard lock(mutex_);
    answeredNow_ = deleting_;
    changed_.notify_all();
  }
  bool Answered() {
    const std::lock_guard lock(mutex_);
    return answered_;
  }
  bool Stopped() {
    const std::lock_guard lock(mutex_);
    return stopped_;
  }
  void FailFinishing() { failFinishing_ = true; }
  void RunOutOfMemory() { outOfMemory_ = true; }
  // The delete tells one failure, then raises an error.
  void FailPartWay() { failPartWay_ = true; }
  bool Finishing() {
    const std::lock_guard lock(mutex_);
    return finishing_;
  }
  void LetFinishingGo() {
    const std::lock_guard lock(mutex_);
    finishingLetGo_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool deleting_ = false, answeredNow_ = false, answered_ = false, stopped_ = false;
  bool failFinishing_ = false, finishing_ = false, finishingLetGo_ = false;
  bool outOfMemory_ = false;
  bool failPartWay_ = false;
};

class WindowDelete : public test::ScannedTreeWindow {
 protected:
  void SetUp() override {
    test::ScannedTreeWindow::SetUp();
    test::WriteFileOfSize(Tree() + "/a/x.bin", 1000);
    test::WriteFileOfSize(Tree() + "/b/z.bin", 30);
    seams_.Disposal = &disposal_;
    InstallDesktopSeams();
    ScanTheTree();
    QObject::connect(&probe_, &QTimer::timeout, [this] { disposal_.WindowAnswers(); });
    probe_.start(10);
  }
  void TearDown() override {
    probe_.stop();
    test::ScannedTreeWindow::TearDown();
  }
  // The permanent delete of the selection, answered Yes, under way once the window has
  // answered an event meanwhile.
  void StartHeldDelete() {
    messages_.Answers = {mrYes};
    window_->actDeleteNoRecycle->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return disposal_.Answered(); }, kDeadlineMs))
        << "the delete held the window";
  }

  HoldingDisposal disposal_;
  QTimer probe_;
};

TEST_F(WindowDelete, TheWindowAnswersWhileADeleteRunsAndCancelStopsIt) {
  Select({"a", "b"});
  StartHeldDelete();
  EXPECT_TRUE(window_->DesktopCommands().Deleting());
  // Meanwhile: the count in the status line (each folder with its file), Cancel in the
  // scan's place, no scan.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return window_->lblStatus->text() == QStringLiteral("Deleting (Items: 1 / 4)"); }, kDeadlineMs))
      << window_->lblStatus->text().toStdString();
  EXPECT_TRUE(window_->btnCancel->isVisibleTo(window_.get()));
  EXPECT_FALSE(window_->btnScan->isVisibleTo(window_.get()));
  EXPECT_FALSE(window_->actScan->isEnabled());
  EXPECT_EQ(window_->actScan->toolTip(), QStringLiteral("Not while a delete runs."));
  window_->btnCancel->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->DesktopCommands().Deleting(); }, kDeadlineMs));
  EXPECT_TRUE(disposal_.Stopped());
  ASSERT_EQ(messages_.Requests.size(), 2u);  // the question and the report
  const QString report = messages_.Requests[1].Content;
  EXPECT_TRUE(report.startsWith(QStringLiteral(
      "The delete was stopped after 1 item was deleted; what it had not deleted yet was left as it was:")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(
      QString::fromStdString(Tree() + "/a: the delete was stopped here; 1 more selected item was not tried")))
      << report.toStdString();
  // The window is its own again.
  EXPECT_TRUE(window_->btnScan->isVisibleTo(window_.get()));
  EXPECT_TRUE(window_->actScan->isEnabled());
  EXPECT_FALSE(window_->BusyState().Busy());
}

// A delete that runs out of memory ends as one that failed: the report names the want of
// memory, and the window is its own again.
TEST_F(WindowDelete, ADeleteThatRunsOutOfMemoryIsToldAndEnds) {
  disposal_.RunOutOfMemory();
  Select({"a"});
  messages_.Answers = {mrYes};
  window_->actDeleteNoRecycle->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->DesktopCommands().Deleting(); }, kDeadlineMs));
  ASSERT_EQ(messages_.Requests.size(), 2u);
  EXPECT_TRUE(messages_.Requests[1].Content.startsWith(QStringLiteral(
      "The delete stopped: there was not enough memory. What it had not deleted yet was left as it was.")))
      << messages_.Requests[1].Content.toStdString();
  EXPECT_FALSE(window_->BusyState().Busy());
}

// A delete that fails part-way keeps what it had told: the report names the failure met
// before the error, and the error.
TEST_F(WindowDelete, ADeleteThatFailsPartWayTellsWhatItMetBefore) {
  disposal_.FailPartWay();
  Select({"a"});
  messages_.Answers = {mrYes};
  window_->actDeleteNoRecycle->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->DesktopCommands().Deleting(); }, kDeadlineMs));
  ASSERT_EQ(messages_.Requests.size(), 2u);
  const QString report = messages_.Requests[1].Content;
  EXPECT_TRUE(report.startsWith(QStringLiteral("The delete stopped: the disk went away."))) << report.toStdString();
  EXPECT_TRUE(report.contains(QString::fromStdString(Tree() + "/a: Permission denied"))) << report.toStdString();
  EXPECT_FALSE(window_->BusyState().Busy());
}

// Closing the window stops the delete; the window closes once it has ended, and what the
// report would have said goes to standard error instead of a box over a closing window,
// and to the next start, which shows it.
TEST_F(WindowDelete, ClosingTheWindowStopsTheDeleteAndClosesOnceItHasEnded) {
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  Select({"a"});
  StartHeldDelete();
  ::testing::internal::CaptureStderr();
  window_->close();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->isVisible(); }, kDeadlineMs));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(disposal_.Stopped());
  EXPECT_EQ(messages_.Requests.size(), 1u) << "only the question";
  EXPECT_NE(told.find("The delete was stopped after 1 item was deleted"), std::string::npos) << told;

  window_.reset();
  window_ = MakeWindow();
  window_->show();
  const auto shown = [this] {
    return std::any_of(messages_.Requests.begin(), messages_.Requests.end(), [](const TMessageRequest& request) {
      return request.Content.startsWith(QStringLiteral("A delete was stopped as the program was closed.")) &&
             request.Content.contains(QStringLiteral("The delete was stopped after 1 item was deleted"));
    });
  };
  EXPECT_TRUE(QTest::qWaitFor(shown, kDeadlineMs)) << "told at the next start";
  EXPECT_TRUE(platform::TakeUntoldReports().empty()) << "told once";
}

// A removal the monitors report while a delete runs waits for its end (the removal reads
// the records a strike-out changes), and is struck out then.
TEST_F(WindowDelete, RemovalsReportedMeanwhileAreStruckOutOnceTheDeleteHasEnded) {
  window_->FolderMonitors().Start();
  ASSERT_TRUE(window_->Results().Loaded[0].Monitor);
  scan::TFolderMon& monitor = *window_->Results().Loaded[0].Monitor;
  const grid::PGridNode node =
      FindNodeByPath(*window_->vst, QString::fromStdString(Tree() + "/b/z.bin").toStdU16String());
  ASSERT_NE(node, nullptr);
  const scan::TMFT_RECORD* removed = NodeData(*window_->vst, node)->MFTRecord;
  Select({"a"});
  StartHeldDelete();
  monitor.OnFolderChange(monitor, scan::TFolderItemInfo{u"b/z.bin", scan::faRemoved});
  EXPECT_FALSE(removed->Deleted) << "struck out under the delete";
  window_->btnCancel->click();
  EXPECT_TRUE(QTest::qWaitFor([removed] { return removed->Deleted; }, kDeadlineMs));
}

// Work off the window's thread that fails as the window goes is told on standard error,
// not dropped with its end.
TEST_F(WindowDelete, AFailureOfWorkEndingAsTheWindowGoesIsTold) {
  disposal_.FailFinishing();
  window_->DesktopCommands().FinishInterruptedWork();
  ASSERT_TRUE(QTest::qWaitFor([this] { return disposal_.Finishing(); }, kDeadlineMs));
  ::testing::internal::CaptureStderr();
  disposal_.LetFinishingGo();
  window_.reset();
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("the records folder went away"), std::string::npos) << told;
}

}  // namespace
}  // namespace veltrum::mainwindow
