// The file commands on the selection of the folder tree or the file list: open,
// properties, copy path, terminal, file manager, the two deletes and new instances.
// What they decide lives in mainwindow/fileops; this file reads the views and hands the
// selection over with the window's dialogs and the desktop seams.
#include <QAction>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/desktop/RunningDelete.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/fileops/FileOps.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/views/ViewSelection.h"
#include "platform/BackgroundTask.h"
#include "platform/Files.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/FileDisposal.h"
#include "platform/toolkit/QtMainThread.h"
#include "scan/FinishedScan.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {
namespace {

// The questions and reports of the file commands through the window's message dialogs.
class TWindowCommandDialogs : public CommandDialogs {
 public:
  explicit TWindowCommandDialogs(const TDesktopWindow& window) : window_(window) {}
  bool Confirm(const QString& text, bool destructive) override {
    // Enter never confirms what cannot be undone.
    if (destructive) return ShowMessageDialog(&window_.Window, text, TMsgDlgType::mtError, mbYes | mbNo | mbNoIsDefault) == mrYes;
    return ShowMessageDialog(&window_.Window, text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
  }
  void ReportError(const QString& text) override { ShowMessageDialog(&window_.Window, text, TMsgDlgType::mtError, mbOK); }

 private:
  const TDesktopWindow& window_;
};

// The item itself is gone (a link is asked about, not its target).
bool Gone(const SelectionEntry& entry) {
  return platform::LinkStatusOf(NativePath(entry.path)).kind == platform::FileKind::Missing;
}

bool SamePaths(std::span<const SelectionEntry> some, std::span<const SelectionEntry> others) {
  return std::equal(some.begin(), some.end(), others.begin(), others.end(),
                    [](const SelectionEntry& one, const SelectionEntry& other) { return one.path == other.path; });
}

// What a delete counts when all of `entries` goes: every entry the scan saw in a
// folder, and the folder; for the Trash, each selected item.
std::uint64_t EntriesToCount(TTreeGridView& tree, std::span<const SelectionEntry> entries, bool toTrash) {
  if (toTrash) return entries.size();
  std::uint64_t count = 0;
  for (const SelectionEntry& entry : entries) {
    const TTreeNodeData* data = NodeData(tree, static_cast<grid::PGridNode>(const_cast<void*>(entry.node)));
    const scan::TMFT_RECORD* record = data ? data->MFTRecord : nullptr;
    ++count;
    if (record && scan::IsFolder(*record)) {
      count += std::uint64_t(std::max(0, scan::FieldValue(record->SubFoldersNumFiles))) +
               std::uint64_t(std::max(0, scan::FieldValue(record->SubFoldersNumDirs)));
    }
  }
  return count;
}

// What the listing says of each entry (a grouping node's entries are its files' nodes).
std::vector<ListedItem> ListedItemsOf(grid::TBaseGridTree& tree, std::span<const SelectionEntry> entries) {
  std::vector<ListedItem> items;
  for (const SelectionEntry& entry : entries) {
    const TTreeNodeData* data = NodeData(tree, static_cast<grid::PGridNode>(const_cast<void*>(entry.node)));
    const scan::TMFT_RECORD* record = data ? data->MFTRecord : nullptr;
    if (!record) {
      items.push_back({true, 0, -1e9});  // matches nothing on disk
      continue;
    }
    items.push_back({scan::IsFolder(*record), record->FileSize, record->ModifiedDate});
  }
  return items;
}

}  // namespace

// The way each scan went to the entries' records; an empty one where no scan holds it.
std::vector<platform::SeenPath> TDesktopCommands::SeenPathsOf(TTreeGridView& tree,
                                                              std::span<const SelectionEntry> entries) {
  std::vector<platform::SeenPath> ways;
  for (const SelectionEntry& entry : entries) {
    const TTreeNodeData* data = NodeData(tree, static_cast<grid::PGridNode>(const_cast<void*>(entry.node)));
    platform::SeenPath way;
    for (const scan::TFinishedScan* engine : window_.Results.Scans()) {
      if (engine && data && data->MFTRecord && way.empty()) way = engine->SeenPathTo(data->MFTRecord);
    }
    ways.push_back(std::move(way));
  }
  return ways;
}

// The rows of a view read back from a CSV export or a dump; none for a scan of the disk.
std::optional<ListingRows> TDesktopCommands::ListingRowsOf(TTreeGridView& tree,
                                                           std::span<const SelectionEntry> entries) {
  const QStringList names = window_.Results.ListingNames();
  if (names.isEmpty()) return std::nullopt;
  return ListingRows{names.join(QStringLiteral(", ")), ListedItemsOf(tree, entries)};
}

std::vector<SelectionEntry> TDesktopCommands::GetSelectedPaths(SelectionOptions options, TTreeGridView* tree) {
  if (!tree) return window_.Views.ShownSelection(options);
  return mainwindow::GetSelectedPaths(*tree, options);
}

void TDesktopCommands::openSelection() {
  TWindowCommandDialogs dialogs(window_);
  OpenItems(GetSelectedPaths(kItemSelection), *DesktopSeams().Launcher, dialogs);
}

void TDesktopCommands::showProperties() {
  TWindowCommandDialogs dialogs(window_);
  ShowProperties(GetSelectedPaths(kItemSelection), *DesktopSeams().Launcher, dialogs);
}

void TDesktopCommands::copyPaths() {
  if (!commands_.actCopyPath->isEnabled()) return;
  const std::vector<SelectionEntry> entries = GetSelectedPaths(kItemSelection);
  if (!entries.empty()) DesktopSeams().SetClipboardText(CopyPathText(entries));
}

void TDesktopCommands::openTerminalHere() {
  if (!commands_.actCommandPromptHere->isEnabled()) return;
  TWindowCommandDialogs dialogs(window_);
  OpenTerminals(GetSelectedPaths(kFolderSelection), *DesktopSeams().Launcher, dialogs);
}

void TDesktopCommands::openFileManagerHere() {
  if (!commands_.actExplorerHere->isEnabled()) return;
  TWindowCommandDialogs dialogs(window_);
  ExploreFolders(GetSelectedPaths(kFolderSelection), GetSelectedPaths(kItemSelection), *DesktopSeams().Launcher,
                 dialogs);
}

void TDesktopCommands::DeleteSelection(bool toTrash) {
  if (window_.BusyState.Busy()) return;  // the records may be replaced under the command
  TTreeGridView* tree = &window_.Views.ShownView();
  const std::vector<SelectionEntry> asked = GetSelectedPaths(kDeleteSelection, tree);
  TWindowCommandDialogs dialogs(window_);
  const std::optional<ListingRows> listing = ListingRowsOf(*tree, asked);
  const ListingRows* rows = listing ? &*listing : nullptr;
  if (AskToDelete(asked, toTrash, ScanRoots(), *DesktopSeams().Disposal, dialogs, rows)) return;
  // The question let events through: a close, or new results (a removal the monitors
  // struck out, a scan), may have come meanwhile. The entries are read again, and only
  // the ones asked about go; from here on the window is busy, so nothing replaces the
  // records the removal reads.
  if (window_.ClosePending) {
    QTimer::singleShot(0, &window_.Window, &QWidget::close);
    return;
  }
  std::vector<SelectionEntry> entries = GetSelectedPaths(kDeleteSelection, tree);
  if (window_.BusyState.Busy() || !SamePaths(entries, asked)) {
    dialogs.ReportError(T("Nothing was deleted: the results shown changed while the question was open."));
    return;
  }
  deleting_ = std::make_unique<TRunningDelete>(window_.BusyState);
  window_.Monitors.HoldRemovals();
  std::vector<platform::SeenPath> seen = SeenPathsOf(*tree, entries);
  const std::uint64_t total = EntriesToCount(*tree, entries, toTrash);
  StartDelete(std::move(entries), std::move(seen), toTrash, total);
}

void TDesktopCommands::FinishInterruptedWork() {
  platform::FileDisposal* disposal = DesktopSeams().Disposal;
  struct Told {
    std::vector<platform::DeletionFailure> finished;
    std::vector<std::string> untold;  // reports of deletes a close stopped
  };
  const auto told = std::make_shared<Told>();
  finishing_ = std::make_unique<platform::BackgroundTask>(
      std::make_shared<toolkit::QtMainThread>(),
      [disposal, told] {
        told->untold = disposal->TakeUntoldReports();
        told->finished = disposal->FinishInterruptedWork();
      },
      [this, told] {
        for (const std::string& untold : told->untold) {
          ShowMessageDialog(&window_.Window,
                            T("A delete was stopped as the program was closed. It reported:") +
                                QStringLiteral("\n\n") + QString::fromStdString(untold),
                            TMsgDlgType::mtWarning, mbOK);
        }
        const QString report = InterruptedWorkReport(told->finished);
        if (!report.isEmpty()) ShowMessageDialog(&window_.Window, report, TMsgDlgType::mtWarning, mbOK);
      });
}

// The folder monitors report removals too, but not for every target (a dump or a CSV
// export has none) nor at once: what the delete removed is struck out here, and the
// totals follow on the monitors' timer.
void TDesktopCommands::MarkRemovedEntries(std::span<const SelectionEntry> entries) {
  for (const SelectionEntry& entry : entries) {
    if (!Gone(entry)) continue;
    const std::u16string_view name = platform::LastPartOf(entry.path);
    if (name.size() == entry.path.size()) continue;
    window_.Monitors.OnFolderRemoved(std::u16string(platform::FolderOf(entry.path)), std::u16string(name));
  }
}

std::vector<std::u16string> TDesktopCommands::ScanRoots() const {
  std::vector<std::u16string> roots = window_.Views.TopPaths();
  for (const scan::TFinishedScan* engine : window_.Results.Scans()) {
    if (engine) roots.push_back(engine->Source());
  }
  return roots;
}

void TDesktopCommands::openNewInstance() {
  StartNewInstance(DesktopSeams().Executable, *DesktopSeams().Launcher);
}

void TDesktopCommands::OpenInNewInstance() {
  OpenInNewInstances(GetSelectedPaths(kFolderSelection), DesktopSeams().Executable, *DesktopSeams().Launcher);
}

}  // namespace veltrum::mainwindow
