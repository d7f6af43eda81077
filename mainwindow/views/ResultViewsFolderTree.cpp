// The folder tree: its handlers (cells, order, header, hint, hot node, context menu),
// the selection's status and the three navigation commands (Select Parent, Reselect
// Child, Reset tree expansion).
#include <QLabel>
#include <QTabWidget>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/folderrows/FolderRows.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/views/FolderTreeRows.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/views/ViewRows.h"
#include "scan/FinishedScan.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

// Whether an ancestor of node is among the selected nodes already counted.
bool BelowSelected(grid::TBaseGridTree& tree, grid::PGridNode node) {
  for (grid::PGridNode up = node->Parent; up != nullptr && up != tree.RootNode(); up = up->Parent) {
    if (tree.Selected(up)) return true;
  }
  return false;
}

}  // namespace

bool TResultViews::LoadTree() {
  TTreeGridView& tree = *treePage_.vst;
  tree.Clear();
  tree.SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  InstallTreeDrawing();
  tree.BeginUpdate();
  bool complete = true;
  const std::vector<const scan::TFinishedScan*> scans = window_.Results.Scans();
  for (const scan::TFinishedScan* engine : scans) {
    const std::vector<scan::PMFT_RECORD> roots = engine ? engine->Roots() : std::vector<scan::PMFT_RECORD>();
    if (roots.empty()) {
      complete = false;
      break;
    }
    for (const scan::PMFT_RECORD root : roots) AddTargetNode(tree, root);
  }
  if (complete && scans.size() == 1) tree.SetExpanded(tree.GetFirstChildNoInit(tree.RootNode()), true);
  tree.EndUpdate();
  tree.SortTree(tree.SortColumn(), tree.SortDescending() ? grid::sdDescending : grid::sdAscending);
  return complete;
}

void TResultViews::SavePlaces(TViewPlaces& places) const {
  places.Visible = SaveVisiblePaths(*treePage_.vst);
  places.Selected = SaveSelectedPaths(*treePage_.vst);
  places.SelectedFiles = SaveSelectedPaths(*filePage_.vstFiles);
}

void TResultViews::ReturnToPlaces(const TViewPlaces& places) {
  // The file list's rows are chosen again only where the tree's are: on the same target.
  if (ReselectPaths(*treePage_.vst, places.Visible, places.Selected))
    SelectListRows(*filePage_.vstFiles, places.SelectedFiles);
}

void TResultViews::StartKeyboardAtTheResults() {
  TTreeGridView& tree = *treePage_.vst;
  grid::PGridNode current = tree.GetFirstSelected();
  if (current == nullptr) {
    current = tree.GetFirstChild(tree.RootNode());
    if (current == nullptr) return;
    tree.SetSelected(current, true);
  }
  tree.SetFocusedNode(current);
  if (pages_.pageTabs->currentWidget() == pages_.tsTree) tree.setFocus();
}

void TResultViews::InstallTreeDrawing() {
  // Nodes are made as the tree is opened; those made after the map was drawn get the
  // rectangles their cells were drawn in.
  InstallRowNodes(*treePage_.vst, window_.Results.FileNodes, [this](grid::PGridNode node) { announcements_.NodeMade(node); });
  treePage_.vst->OnDrawNode = [this](grid::TBaseGridTree*, const grid::TGTPaintInfo& info) { paintFolderTreeRow(info); };
  treePage_.vst->OnCompareNodes = [](grid::TBaseGridTree* tree, grid::PGridNode a, grid::PGridNode b,
                              grid::TColumnIndex column, int& result) {
    result = CompareFolderNodes(*tree, a, b, column);
  };
  treePage_.vst->OnGetSortKey = [](grid::TBaseGridTree* tree, grid::PGridNode node, grid::TColumnIndex column,
                            std::uint64_t& key, bool& result) { result = FolderNodeSortKey(*tree, node, column, key); };
  treePage_.vst->OnHeaderClick = [this](grid::TGTHeader*, const grid::TGTHeaderHitInfo& hit) {
    if (hit.Button == Qt::LeftButton && hit.Column >= 0) sortView(*treePage_.vst, hit.Column);
  };
  treePage_.vst->OnChange = [this](grid::TBaseGridTree*, grid::PGridNode node) {
    UpdateTreeSelectionStatus();
    announcements_.FolderSelectionChanged();
    if (!reselectingChild_ && lastChildNode_ != nullptr && node != lastChildNode_) {
      lastChildNode_ = nullptr;
      window_.ShowCommandStates();
    }
  };
  // The treemap's cached rectangles come from its pool; a freed node lets go of its own.
  treePage_.vst->SetRowHint([this](grid::PGridNode node) { return FolderTreeRowHint(*treePage_.vst, node); });
  treePage_.vst->OnFreeNode = [](grid::TBaseGridTree* tree, grid::PGridNode node) {
    if (TTreeNodeData* data = NodeData(*tree, node)) data->TreemapRect = nullptr;
  };
  treePage_.vst->OnFocusChanged = [this](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex) {
    UpdateTreeSelectionStatus();
  };
  treePage_.vst->OnHotChange = [this](grid::TBaseGridTree* tree, grid::PGridNode, grid::PGridNode hot) {
    const TTreeNodeData* data = hot ? NodeData(*tree, hot) : nullptr;
    treePage_.sbTreePanels[1]->setText(
        data && data->MFTRecord ? QString::fromStdU16String(scan::GetFullPath(data->MFTRecord)) : QString());
  };
  treePage_.vst->OnGetPopupMenu = [this](grid::TBaseGridTree*, grid::PGridNode node, grid::TColumnIndex,
                                         const QPoint& point, bool& askParent, QMenu*& menu) {
    askParent = false;
    menu = nullptr;
    showRowContextMenu(*treePage_.vst, node, point);
  };
  treeFit_ = FitNumbersOf(*treePage_.vst, [this] {
    return [this, format = FolderTreeFormat()](grid::PGridNode node, int column) {
      return FolderTreeCellText(*treePage_.vst, node, column, format);
    };
  });
  treeFit_->OnPaneWidthNeeded = [this] { announcements_.FolderTreeNeedsWidth(treeFit_->PaneWidthNeeded()); };
}

void TResultViews::ShowNewTotals() {
  // A grouping row counts its folder's own files, some of them gone now.
  const TFileNodes& groups = window_.Results.FileNodes;
  for (std::size_t i = 0; i < groups.Records.size(); ++i) {
    const TTreeNodeData* data = NodeData(*treePage_.vst, groups.Nodes[i]);
    if (!data || !data->ParentMFTRecord) continue;
    scan::SetGroupingTotals(*groups.Records[i], *data->ParentMFTRecord);
  }
  UpdateStatusTexts();  // what is gone leaves the selections' totals and the list's
  RepaintRows();
}

// The selection's files and size: deleted items and items below a counted one left
// out, a grouping node counting its files.
void TResultViews::UpdateTreeSelectionStatus() {
  std::int64_t count = 0;
  std::uint64_t size = 0;
  bool any = false;
  bool lowerBound = false;
  const auto add = [&](const scan::TMFT_RECORD& record) {
    any = true;
    size += scan::SubtreeTotal(record, false);
    lowerBound = lowerBound || scan::TotalsAreLowerBound(record);
    count += scan::SubtreeFiles(record);
  };
  for (grid::PGridNode node : treePage_.vst->GetSortedSelection(false)) {
    const TTreeNodeData* data = NodeData(*treePage_.vst, node);
    if (data == nullptr || data->MFTRecord == nullptr || data->MFTRecord->Deleted ||
        BelowSelected(*treePage_.vst, node))
      continue;
    if (!data->GroupFlag) {
      add(*data->MFTRecord);
      continue;
    }
    // The folder's own files, from its records: they need no nodes to be counted.
    std::vector<TFolderRow> files;
    if (data->ParentMFTRecord) FolderRows(*data->ParentMFTRecord, true, files);
    for (const TFolderRow& file : files) {
      if (!file.Record->Deleted) add(*file.Record);
    }
  }
  treePage_.sbTreePanels[0]->setText(
      any ? QStringLiteral("%1: %2  %3: %4")
                .arg(T("Selected Files"),
                     formatting::AsLowerBound(formatting::FormatCount(static_cast<double>(count)), lowerBound),
                     T("Total Size"), formatting::FormatTotalSize(size, lowerBound, SizeFormat()))
          : QString());
}

void TResultViews::selectParent() {
  grid::PGridNode focused = treePage_.vst->FocusedNode();
  if (focused == nullptr) return;
  lastChildNode_ = focused;
  reselectingChild_ = true;
  treePage_.vst->ClearSelection();
  const grid::PGridNode parent = FolderAbove(focused);
  if (parent == nullptr) {
    reselectingChild_ = false;
    window_.ShowCommandStates();
    return;
  }
  treePage_.vst->SetSelected(parent, true);
  treePage_.vst->SetFocusedNode(parent);
  treePage_.vst->ScrollIntoView(parent, false, false);
  reselectingChild_ = false;
  window_.ShowCommandStates();
}

void TResultViews::reselectChild() {
  if (lastChildNode_ == nullptr) return;
  reselectingChild_ = true;
  treePage_.vst->ClearSelection();
  treePage_.vst->SetSelected(lastChildNode_, true);
  treePage_.vst->SetFocusedNode(lastChildNode_);
  treePage_.vst->ScrollIntoView(lastChildNode_, false, false);
  lastChildNode_ = nullptr;
  reselectingChild_ = false;
  window_.ShowCommandStates();
}

void TResultViews::resetTreeExpansion() {
  if (treePage_.vst->TopLevelCount() > 0) {
    const std::size_t targets = window_.Results.Scans().size();
    treePage_.vst->ClearSelection();
    treePage_.vst->BeginUpdate();
    for (grid::PGridNode root = treePage_.vst->GetFirstChildNoInit(treePage_.vst->RootNode()); root;
         root = treePage_.vst->GetNextSiblingNoInit(root)) {
      treePage_.vst->FullCollapse(root);
      if (targets == 1) treePage_.vst->SetExpanded(root, true);
    }
    treePage_.vst->EndUpdate();
  }
  announcements_.ExpansionReset();
  window_.ShowCommandStates();
}

}  // namespace veltrum::mainwindow
