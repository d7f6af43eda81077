// What the window does with a scan's results: the fresh ones replace those shown, or,
// when a target failed, those shown stay with their target-list entry; the keyboard
// starts at the new results; the warnings of the status line, read whole.
#include <QTabWidget>

#include "mainwindow/FileListColumns.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/formatting/ShownText.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

std::vector<const scan::TFinishedScan*> TfrmVeltrumMain::LoadedScans() const {
  std::vector<const scan::TFinishedScan*> scans;
  for (const TLoadedTarget& target : loaded_) scans.push_back(target.Scan.get());
  return scans;
}

void TfrmVeltrumMain::AdoptResults(TFreshScan& fresh) {
  ClearScanResults();
  loaded_ = std::move(fresh.Targets);
  currentDrive_ = fresh.CurrentDrive;
  WhatToWatch = fresh.WhatToWatch;
  percentOfFolder_ = fresh.PercentOfFolder;
  vstFiles->SetColumnText(list_column::Percent, FileListPercentTitle());
  if (const TScanTarget* entry = SelectedTarget()) resultsEntry_ = *entry;
  UpdateDriveInfo();
}

void TfrmVeltrumMain::KeepShownResults() {
  if (resultsEntry_) SelectTargetByCode(FindSameTarget(scanTargets_, *resultsEntry_));
  UpdateDriveInfo();
  if (Views().TreeLoaded()) StartFolderMonitors();
}

// The row a rescan selected again, else the first target's root row, is the current
// row, selected so it shows; the tree takes the keyboard when its page is shown (the
// file list's page gives it to the search box). The arrow keys so work at once.
void TfrmVeltrumMain::StartKeyboardAtTheResults() {
  grid::PGridNode current = vst->GetFirstSelected();
  if (current == nullptr) {
    current = vst->GetFirstChild(vst->RootNode());
    if (current == nullptr) return;
    vst->SetSelected(current, true);
  }
  vst->SetFocusedNode(current);
  if (pageTabs->currentWidget() == tsTree) vst->setFocus();
}

// Every folder the loaded scans could not read; allNamed: the status line names them all.
QStringList TfrmVeltrumMain::UnreadFolderPaths(bool& allNamed) const {
  QStringList paths;
  allNamed = true;
  for (const scan::TFinishedScan* engine : LoadedScans()) {
    if (!engine) continue;
    allNamed = allNamed && engine->UnreadFolders().size() <= scan::TFinishedScan::kUnreadFoldersNamed;
    // One a line, whole: escaped but not shortened.
    for (const std::u16string& path : engine->UnreadFolders())
      paths << formatting::ShownInput(path, std::string_view::npos);
  }
  return paths;
}

void TfrmVeltrumMain::ShowStatusWarnings() {
  QStringList lines;
  for (const TStatusWarning& warning : StatusLine().Warnings()) lines << StatusWarningText(warning);
  if (lines.isEmpty()) return;
  bool allNamed = true;
  const QStringList unread = UnreadFolderPaths(allNamed);
  ShowMessageDialog(this, lines.join(u'\n'), unread.join(u'\n'), TMsgDlgType::mtWarning, mbOK);
}

}  // namespace veltrum::mainwindow
