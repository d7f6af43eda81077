#include "mainwindow/monitors/FolderMonitors.h"

#include <QElapsedTimer>
#include <QTimer>

#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "mainwindow/formatting/ShownText.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/views/ResultViews.h"
#include "platform/FolderWatcher.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/PathParts.h"
#include "platform/toolkit/QtMainThread.h"
#include "scan/FinishedScan.h"
#include "scan/FolderMon.h"

namespace veltrum::mainwindow {
namespace {

// How long one slice of held removals holds the window, and how soon a slice comes again
// while other work holds it.
constexpr qint64 kRemovalSliceMs = 10;
constexpr int kBusyRetryMs = 50;

}  // namespace

TFolderMonitors::TFolderMonitors(TFolderMonitorsHost host) : host_(std::move(host)) {
  QObject::connect(host_.Timers.timRefreshTree, &QTimer::timeout, host_.Timers.timRefreshTree,
                   [this] { RecomputeAfterRemovals(); });
}

void TFolderMonitors::Stop() {
  awaitPicture_ = false;
  heldRemovals_.clear();
  host_.Timers.timRefreshTree->stop();  // no refresh of records about to be replaced
  for (TLoadedTarget& target : host_.Results.Loaded) {
    if (target.Monitor) target.Monitor->Deactivate();
  }
  for (TLoadedTarget& target : host_.Results.Loaded) target.Monitor.reset();
}

void TFolderMonitors::Start() {
  Stop();
  auto mainThread = std::make_shared<toolkit::QtMainThread>();
  // The watches come out of a budget every program of the user shares: the monitors
  // take at most their cap, the levels nearest the top first.
  const std::optional<platform::WatchBudget> budget =
      host_.Seams.ReadWatchBudget ? host_.Seams.ReadWatchBudget() : std::nullopt;
  const std::size_t cap = budget ? platform::FolderWatchCap(*budget) : std::numeric_limits<std::size_t>::max();
  const std::size_t share = host_.Results.Loaded.empty() ? cap : cap / host_.Results.Loaded.size();
  bool capped = false;
  std::vector<std::u16string> unwatched;
  for (TLoadedTarget& target : host_.Results.Loaded) {
    const std::unique_ptr<scan::TFinishedScan>& engine = target.Scan;
    auto monitor = std::make_unique<scan::TFolderMon>(mainThread);
    monitor->WatchOptions.watchLimit = share;
    monitor->SetMonitorSubFolders(true);
    monitor->SetFolder(engine ? engine->Source() : std::u16string());
    monitor->SetMonitoredChanges(
        {scan::ctFileName, scan::ctDirName, scan::ctAttr, scan::ctSize, scan::ctLastWriteTime});
    monitor->OnFolderChange = [this](scan::TFolderMon& sender, const scan::TFolderItemInfo& item) {
      if (item.Action == scan::faRemoved) OnFolderRemoved(sender.Folder(), item.Name);
      if (item.Action == scan::faChangesLost) OnChangesLost(sender.Folder());
      if (item.Action == scan::faNotWatched) OnNotWatched(sender.Folder(), item.Name);
    };
    try {
      monitor->Activate();
      if (engine->FolderCount() > share) capped = true;
    } catch (const std::exception&) {
      // Not a folder (a dump, a CSV file, a device): nothing to follow. A folder whose
      // monitor cannot be made (the user's notification queues or threads used up)
      // leaves a view that no longer follows the disk, which is told.
      const std::u16string& folder = monitor->Folder();
      if (platform::IsExistingFolder(platform::EncodeFileName(folder))) unwatched.push_back(folder);
    }
    target.Monitor = std::move(monitor);
  }
  watchesShortTold_ = false;
  if (capped) TellWatchesShort();
  for (const std::u16string& folder : unwatched) TellNotFollowed(folder);
  for (TLoadedTarget& target : host_.Results.Loaded) target.NeedsRecompute = target.ChangesLost = false;
}

void TFolderMonitors::StartAfterPicture(bool picturePending) {
  if (picturePending) awaitPicture_ = true;
  else Start();
}

void TFolderMonitors::FollowAgain() {
  if (host_.Views.TreeLoaded()) Start();
}

void TFolderMonitors::PictureShown() {
  if (!awaitPicture_) return;
  awaitPicture_ = false;
  Start();
}

void TFolderMonitors::HoldRemovals() { holdRemovals_ = true; }

void TFolderMonitors::ReleaseRemovals() {
  holdRemovals_ = false;
  if (!strikingOut_) StrikeOutHeldRemovals();
}

void TFolderMonitors::StrikeOutHeldRemovals() {
  strikingOut_ = false;
  if (holdRemovals_) return;  // another delete holds them again
  const QElapsedTimer slice = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  while (!heldRemovals_.empty()) {
    // Other work holds the window (a drawing that lets events through): later.
    if (host_.BusyState.Busy() || slice.elapsed() >= kRemovalSliceMs) {
      strikingOut_ = true;
      QTimer::singleShot(host_.BusyState.Busy() ? kBusyRetryMs : 0, &slices_, [this] { StrikeOutHeldRemovals(); });
      return;
    }
    const auto [folder, name] = std::move(heldRemovals_.front());
    heldRemovals_.pop_front();
    OnFolderRemoved(folder, name);
  }
}

void TFolderMonitors::OnFolderRemoved(const std::u16string& folder, const std::u16string& name) {
  if (holdRemovals_) {
    heldRemovals_.emplace_back(folder, name);
    return;
  }
  if (host_.Results.CurrentDrive.isEmpty() || host_.BusyState.Busy()) return;
  std::u16string path = folder;
  if (path.empty() || path.back() != u'/') path += u'/';
  path += name;
  for (TLoadedTarget& target : host_.Results.Loaded) {
    if (!target.Scan || !platform::IsPathOrBelow(path, target.Scan->Source())) continue;
    // Found through the index: a removal costs the same whatever its folder holds.
    scan::PMFT_RECORD record = target.Paths.Find(*target.Scan, path);
    if (!record) continue;
    if (host_.Views.StrikeOut(*record)) {
      target.NeedsRecompute = true;
      host_.Timers.timRefreshTree->start();  // restarts: 250 ms after the latest removal
    }
    return;
  }
}

void TFolderMonitors::OnChangesLost(const std::u16string& folder) {
  for (TLoadedTarget& target : host_.Results.Loaded) {
    if (!target.Scan || target.Scan->Source() != folder || target.ChangesLost) continue;
    target.ChangesLost = true;
    host_.StatusLine.AddWarning(
        {platform::Said("Too many changes to follow; scan again"), formatting::ShownInput(folder)});
  }
}

void TFolderMonitors::OnNotWatched(const std::u16string& folder, const std::u16string& below) {
  if (below.empty()) {
    TellNotFollowed(folder);
  } else {
    TellWatchesShort();
  }
}

void TFolderMonitors::TellWatchesShort() {
  if (watchesShortTold_) return;
  watchesShortTold_ = true;
  host_.StatusLine.AddWarning(
      {platform::Said("changes below the top folders are not followed (too few folder watches left)"), {}});
}

void TFolderMonitors::TellNotFollowed(const std::u16string& folder) {
  host_.StatusLine.AddWarning(
      {platform::Said("changes are not followed (the folder cannot be monitored)"), formatting::ShownInput(folder)});
}

void TFolderMonitors::SettlePendingRemovals() {
  if (host_.Timers.timRefreshTree->isActive()) RecomputeAfterRemovals();
}

void TFolderMonitors::RecomputeAfterRemovals() {
  host_.Timers.timRefreshTree->stop();
  if (host_.BusyState.Busy()) return;
  for (TLoadedTarget& target : host_.Results.Loaded) {
    if (!target.Scan || !target.NeedsRecompute) continue;
    target.NeedsRecompute = false;
    // The lists are built again without the removed entries; nodes not made yet follow them.
    target.Scan->RecalculateTotals();
    TakeScannedSpace(target);
  }
  // The figures and the statuses leave out what is gone; the type table and the treemap
  // follow the new totals, as an export made now would: a map zoomed into what is gone
  // shows the whole targets again.
  host_.Results.Announcements.TotalsChanged();
}

}  // namespace veltrum::mainwindow
