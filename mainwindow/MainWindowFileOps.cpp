// The file commands on the selection of the folder tree or the file list: open,
// properties, copy path, terminal, file manager, the two deletes and new instances.
// What they decide lives in mainwindow/fileops; this file reads the tree and hands the
// selection over with the window's dialogs and the desktop seams.
#include <QAction>
#include <QTabWidget>

#include <optional>

#include "mainwindow/DesktopSeams.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreeLoading.h"
#include "scan/FinishedScan.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/fileops/FileOps.h"
#include "platform/Files.h"
#include "platform/PathParts.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {
namespace {

// The questions and reports of the file commands through the window's message dialogs.
class TWindowCommandDialogs : public CommandDialogs {
 public:
  explicit TWindowCommandDialogs(TfrmVeltrumMain& window) : window_(window) {}
  bool Confirm(const QString& text, bool destructive) override {
    const TMsgDlgType type = destructive ? TMsgDlgType::mtError : TMsgDlgType::mtConfirmation;
    return window_.MessageDlg(text, type, mbYes | mbNo) == mrYes;
  }
  void ReportError(const QString& text) override { window_.MessageDlg(text, TMsgDlgType::mtError, mbOK); }

 private:
  TfrmVeltrumMain& window_;
};

std::u16string PathOf(const scan::TMFT_RECORD* record) {
  return record ? scan::GetFullPath(record) : std::u16string();
}

// What GetSelectedPaths needs to know of one selected node.
SelectedItem DescribeNode(grid::TBaseGridTree& tree, grid::PGridNode node) {
  SelectedItem item;
  item.node = node;
  item.parentNode = node->Parent;
  const TTreeNodeData* data = NodeData(tree, node);
  const scan::TMFT_RECORD* record = data ? data->MFTRecord : nullptr;
  if (!record) {
    item.deleted = true;  // nothing behind it to act on
    return item;
  }
  item.fullPath = PathOf(record);
  item.folderPath = PathOf(record->ParentMFTRec);
  item.grouping = data->GroupFlag == 1;
  item.isFolder = item.grouping || scan::IsFolder(*record);
  item.deleted = record->Deleted;
  for (grid::PGridNode up = tree.NodeParent(node); up && NodeData(tree, up); up = tree.NodeParent(up)) {
    item.ancestors.push_back(up);
  }
  if (item.grouping) {
    for (auto child = tree.GetFirstChild(node); child; child = tree.GetNextSiblingNoInit(child)) {
      const TTreeNodeData* childData = NodeData(tree, child);
      if (!childData || !childData->MFTRecord) continue;
      item.members.push_back({child, PathOf(childData->MFTRecord), childData->MFTRecord->Deleted});
    }
  }
  return item;
}

// The item itself is gone (a link is asked about, not its target).
bool Gone(const SelectionEntry& entry) {
  return platform::LinkStatusOf(NativePath(entry.path)).kind == platform::FileKind::Missing;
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

// The rows of a view read back from a CSV export or a dump; none for a scan of the disk.
std::optional<ListingRows> TfrmVeltrumMain::ListingRowsOf(TTreeGridView& tree,
                                                          std::span<const SelectionEntry> entries) {
  QStringList names;
  for (const TLoadedTarget& target : loaded_) {
    if (!target.ListingName.isEmpty()) names << target.ListingName;
  }
  if (names.isEmpty()) return std::nullopt;
  return ListingRows{names.join(QStringLiteral(", ")), ListedItemsOf(tree, entries)};
}

std::vector<SelectionEntry> TfrmVeltrumMain::GetSelectedPaths(SelectionOptions options, TTreeGridView* tree) {
  if (!tree) tree = pageTabs->currentWidget() == tsTree ? vst : vstFiles;
  std::vector<SelectedItem> selected;
  for (auto node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node)) {
    selected.push_back(DescribeNode(*tree, node));
  }
  return mainwindow::GetSelectedPaths(selected, options);
}

void TfrmVeltrumMain::openSelection() {
  TWindowCommandDialogs dialogs(*this);
  OpenItems(GetSelectedPaths(kItemSelection), *DesktopSeams().Launcher, dialogs);
}

void TfrmVeltrumMain::showProperties() {
  TWindowCommandDialogs dialogs(*this);
  ShowProperties(GetSelectedPaths(kItemSelection), *DesktopSeams().Launcher, dialogs);
}

void TfrmVeltrumMain::copyPaths() {
  if (!actCopyPath->isEnabled()) return;
  const std::vector<SelectionEntry> entries = GetSelectedPaths(kItemSelection);
  if (!entries.empty()) DesktopSeams().SetClipboardText(CopyPathText(entries));
}

void TfrmVeltrumMain::openTerminalHere() {
  if (!actCommandPromptHere->isEnabled()) return;
  TWindowCommandDialogs dialogs(*this);
  OpenTerminals(GetSelectedPaths(kFolderSelection), *DesktopSeams().Launcher, dialogs);
}

void TfrmVeltrumMain::openFileManagerHere() {
  if (!actExplorerHere->isEnabled()) return;
  TWindowCommandDialogs dialogs(*this);
  ExploreFolders(GetSelectedPaths(kFolderSelection), GetSelectedPaths(kItemSelection), *DesktopSeams().Launcher,
                 dialogs);
}

void TfrmVeltrumMain::moveSelectionToTrash() { DeleteSelection(true); }

void TfrmVeltrumMain::deleteSelectionPermanently() { DeleteSelection(false); }

void TfrmVeltrumMain::DeleteSelection(bool toTrash) {
  if (Busy()) return;  // the records may be replaced under the command
  TTreeGridView* tree = pageTabs->currentWidget() == tsTree ? vst : vstFiles;
  const std::vector<SelectionEntry> entries = GetSelectedPaths(kDeleteSelection, tree);
  const std::vector<std::u16string> roots = ScanRoots();
  TWindowCommandDialogs dialogs(*this);
  const std::optional<ListingRows> listing = ListingRowsOf(*tree, entries);
  const DeleteOutcome outcome = mainwindow::DeleteSelection(entries, toTrash, roots, *DesktopSeams().Disposal, dialogs,
                                                            listing ? &*listing : nullptr);
  if (outcome == DeleteOutcome::Deleted || outcome == DeleteOutcome::PartlyFailed) MarkRemovedEntries(entries);
}

// The folder monitors report removals too, but not for every target (a dump or a CSV
// export has none) nor at once: what the delete removed is struck out here, and the
// totals follow on the monitors' timer.
void TfrmVeltrumMain::MarkRemovedEntries(std::span<const SelectionEntry> entries) {
  for (const SelectionEntry& entry : entries) {
    if (!Gone(entry)) continue;
    const std::u16string_view name = platform::LastPartOf(entry.path);
    if (name.size() == entry.path.size()) continue;
    OnFolderRemoved(std::u16string(platform::FolderOf(entry.path)), std::u16string(name));
  }
}

std::vector<std::u16string> TfrmVeltrumMain::ScanRoots() const {
  std::vector<std::u16string> roots;
  for (auto node = vst->GetFirstChildNoInit(vst->RootNode()); node; node = vst->GetNextSiblingNoInit(node)) {
    if (const TTreeNodeData* data = NodeData(*vst, node); data && data->MFTRecord) {
      roots.push_back(PathOf(data->MFTRecord));
    }
  }
  for (const scan::TFinishedScan* engine : LoadedScans()) {
    if (engine) roots.push_back(engine->Source());
  }
  return roots;
}

void TfrmVeltrumMain::openNewInstance() { StartNewInstance(DesktopSeams().Executable, *DesktopSeams().Launcher); }

void TfrmVeltrumMain::OpenInNewInstance() {
  OpenInNewInstances(GetSelectedPaths(kFolderSelection), DesktopSeams().Executable, *DesktopSeams().Launcher);
}

}  // namespace veltrum::mainwindow
