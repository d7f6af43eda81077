// Folder monitoring of the scanned targets: a removal outside the program strikes its
// node out and, once the burst is over, the totals of every target it touched are
// computed again, and with them the file-type table and the treemap.
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <limits>
#include <optional>

#include "localisation/TextCatalog.h"

#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/WindowSeams.h"
#include "platform/PathParts.h"
#include "platform/toolkit/QtMainThread.h"
#include "scan/FolderMon.h"
#include "scan/FinishedScan.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

namespace {

// The node's record and everything below it, without recursion: the records through
// their Children lists (most have no node), then the nodes that exist (a grouping node's
// record is its own copy).
void MarkDeleted(grid::TBaseGridTree& tree, grid::PGridNode node) {
  const TTreeNodeData* top = NodeData(tree, node);
  std::vector<scan::PMFT_RECORD> records;
  if (top && top->MFTRecord && !top->GroupFlag) records.push_back(top->MFTRecord);
  while (!records.empty()) {
    scan::PMFT_RECORD record = records.back();
    records.pop_back();
    record->Deleted = true;
    if (record->Children) records.insert(records.end(), record->Children->begin(), record->Children->end());
  }
  std::vector<grid::PGridNode> pending{node};
  while (!pending.empty()) {
    grid::PGridNode current = pending.back();
    pending.pop_back();
    if (TTreeNodeData* data = NodeData(tree, current); data && data->MFTRecord) data->MFTRecord->Deleted = true;
    for (auto child = tree.GetFirstChildNoInit(current); child; child = tree.GetNextSiblingNoInit(child))
      pending.push_back(child);
  }
}

}  // namespace

void TfrmVeltrumMain::StopFolderMonitors() {
  monitorsAwaitPicture_ = false;
  for (TLoadedTarget& target : loaded_) {
    if (target.Monitor) target.Monitor->Deactivate();
  }
  for (TLoadedTarget& target : loaded_) target.Monitor.reset();
}

void TfrmVeltrumMain::StartFolderMonitors() {
  StopFolderMonitors();
  auto mainThread = std::make_shared<toolkit::QtMainThread>();
  // The watches come out of a budget every program of the user shares: the monitors
  // take at most their cap, the levels nearest the top first.
  const std::optional<platform::WatchBudget> budget = seams_->ReadWatchBudget ? seams_->ReadWatchBudget() : std::nullopt;
  const std::size_t cap = budget ? platform::FolderWatchCap(*budget) : std::numeric_limits<std::size_t>::max();
  const std::size_t share = loaded_.empty() ? cap : cap / loaded_.size();
  bool capped = false;
  for (TLoadedTarget& target : loaded_) {
    const std::unique_ptr<scan::TFinishedScan>& engine = target.Scan;
    auto monitor = std::make_unique<scan::TFolderMon>(mainThread);
    monitor->WatchOptions.watchLimit = share;
    monitor->SetMonitorSubFolders(true);
    monitor->SetFolder(engine ? engine->Source() : std::u16string());
    monitor->SetMonitoredChanges(
        {scan::ctFileName, scan::ctDirName, scan::ctAttr, scan::ctSize, scan::ctLastWriteTime});
    monitor->OnFolderChange = [this](scan::TFolderMon& sender, const scan::TFolderItemInfo& item) {
      if (item.Action == scan::faRemoved) OnFolderRemoved(sender.Folder(), item.Name);
    };
    try {
      monitor->Activate();
      if (engine->FolderCount() > share) capped = true;
    } catch (const std::exception&) {
      // Not a folder (a dump, a CSV file, a device) or no watch left: not watched.
    }
    target.Monitor = std::move(monitor);
  }
  if (capped) {
    StatusLine().AddWarning(
        {l10n::TranslatedLater("changes below the top folders are not followed (too few folder watches left)"), {}});
  }
  for (TLoadedTarget& target : loaded_) target.NeedsRecompute = false;
}

void TfrmVeltrumMain::StartFolderMonitorsAfterPicture() {
  const QWindow* window = windowHandle();
  const bool painting = !Treemap().TreemapPicture().isNull() && pbTreemap->isVisible() && window && window->isExposed();
  if (painting) monitorsAwaitPicture_ = true;
  else StartFolderMonitors();
}

void TfrmVeltrumMain::OnFolderRemoved(const std::u16string& folder, const std::u16string& name) {
  if (currentDrive_.isEmpty() || Busy()) return;
  std::u16string path = folder;
  if (path.empty() || path.back() != u'/') path += u'/';
  path += name;
  for (TLoadedTarget& target : loaded_) {
    if (!target.Scan || !platform::IsPathOrBelow(path, target.Scan->Source())) continue;
    grid::PGridNode node = FindNodeByPath(*vst, path);
    if (!node) continue;
    MarkDeleted(*vst, node);
    target.NeedsRecompute = true;
    timRefreshTree->start();  // restarts: 250 ms after the latest removal
    vst->InvalidateTree();
    return;
  }
}

void TfrmVeltrumMain::SettlePendingRemovals() {
  if (timRefreshTree->isActive()) recomputeAfterRemovals();
}

void TfrmVeltrumMain::recomputeAfterRemovals() {
  timRefreshTree->stop();
  if (Busy()) return;
  for (TLoadedTarget& target : loaded_) {
    if (!target.Scan || !target.NeedsRecompute) continue;
    target.NeedsRecompute = false;
    // The lists are built again without the removed entries; nodes not made yet follow them.
    target.Scan->RecalculateTotals();
    if (target.Scan->Root() != nullptr) target.Size.usedspace = target.Scan->AllocatedTotal();
  }
  for (std::size_t i = 0; i < fileNodes_.Records.size(); ++i) {
    scan::TMFT_RECORD& group = *fileNodes_.Records[i];
    const TTreeNodeData* data = NodeData(*vst, fileNodes_.Nodes[i]);
    if (!data || !data->ParentMFTRecord) continue;
    scan::SetGroupingTotals(group, *data->ParentMFTRecord);
  }
  UpdateDriveInfo();
  Views().UpdateStatusTexts();  // what is gone leaves the selections' totals and the list's
  // The type table and the treemap follow the new totals, as an export made now would:
  // a map zoomed into what is gone shows the whole targets again.
  Treemap().RedrawAfterRemovals();
  vst->InvalidateTree();
  vstFiles->InvalidateTree();
  vstExt->InvalidateTree();
}

}  // namespace veltrum::mainwindow
