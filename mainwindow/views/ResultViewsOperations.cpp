// What the other owners do with the folder tree and the file list: read a selection,
// select, open, scroll to a node, batch selections, show a path in the status bar and
// paint the rows again. They never reach the two widgets themselves.
#include <QLabel>
#include <QTabWidget>

#include <string>
#include <vector>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/removals/RemovedRecords.h"
#include "mainwindow/results/FileNodes.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/views/ViewSelection.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {
std::vector<SelectionEntry> TResultViews::TreeSelection(SelectionOptions options) const {
  return GetSelectedPaths(*treePage_.vst, options);
}

std::vector<SelectionEntry> TResultViews::ListSelection(SelectionOptions options) const {
  return GetSelectedPaths(*filePage_.vstFiles, options);
}

std::vector<SelectionEntry> TResultViews::ShownSelection(SelectionOptions options) const {
  return GetSelectedPaths(ShownView(), options);
}

bool TResultViews::FolderTreeShown() const { return pages_.pageTabs->currentWidget() == pages_.tsTree; }

TTreeGridView& TResultViews::FolderTree() const { return *treePage_.vst; }

bool TResultViews::IsFileList(const TTreeGridView& view) const { return &view == filePage_.vstFiles; }

std::vector<std::u16string> TResultViews::TopPaths() const {
  std::vector<std::u16string> paths;
  TTreeGridView& tree = *treePage_.vst;
  for (auto node = tree.GetFirstChildNoInit(tree.RootNode()); node; node = tree.GetNextSiblingNoInit(node)) {
    if (const TTreeNodeData* data = NodeData(tree, node); data && data->MFTRecord)
      paths.push_back(scan::GetFullPath(data->MFTRecord));
  }
  return paths;
}

TTreeGridView& TResultViews::ShownView() const { return FolderTreeShown() ? *treePage_.vst : *filePage_.vstFiles; }

grid::PGridNode TResultViews::FirstSelectedFolder() const {
  const std::vector<SelectionEntry> selection = TreeSelection(kTreemapZoomSelection);
  if (selection.empty()) return nullptr;
  auto* node = static_cast<grid::PGridNode>(const_cast<void*>(selection.front().node));
  return node == treePage_.vst->RootNode() ? nullptr : node;
}

grid::PGridNode TResultViews::FolderAbove(grid::PGridNode node) const {
  TTreeGridView& tree = *treePage_.vst;
  grid::PGridNode parent = tree.NodeParent(node);
  if (parent == nullptr || parent == tree.RootNode()) return nullptr;
  if (const TTreeNodeData* data = NodeData(tree, parent); data && data->GroupFlag) {
    parent = tree.NodeParent(parent);
    if (parent == tree.RootNode()) return nullptr;
  }
  return parent;
}

void TResultViews::RevealNode(grid::PGridNode node, bool adding) {
  TTreeGridView& tree = *treePage_.vst;
  if (!adding) tree.ClearSelection();
  tree.FullCollapse(tree.GetFirstChildNoInit(tree.RootNode()));
  tree.SetFullyVisible(node, true);
  tree.SetSelected(node, !tree.Selected(node));
  tree.SetFocusedNode(node);
  tree.ScrollIntoView(node, false, false);
}

void TResultViews::SelectForMenu(TTreeGridView& view, grid::PGridNode node) {
  if (!view.Selected(node)) view.ClearSelection();
  if (view.SelectedCount() == 0) view.SetSelected(node, true);
}

void TResultViews::SelectForMenu(grid::PGridNode node) { SelectForMenu(*treePage_.vst, node); }

void TResultViews::SelectAndOpen(grid::PGridNode node) {
  treePage_.vst->ClearSelection();
  treePage_.vst->SetSelected(node, true);
  treePage_.vst->SetExpanded(node, true);
}

void TResultViews::OpenNode(grid::PGridNode node) { treePage_.vst->SetExpanded(node, true); }

bool TResultViews::StrikeOut(scan::TMFT_RECORD& record) {
  if (!MarkRemoved(record, window_.Results.FileNodes.ByFolder)) return false;
  treePage_.vst->InvalidateTree();
  return true;
}

void TResultViews::ShowPathUnderPointer(const QString& path) { treePage_.sbTreePanels[1]->setText(path); }

void TResultViews::RepaintRows() {
  for (TTreeGridView* view : {treePage_.vst, filePage_.vstFiles}) view->InvalidateTree();
}

grid::PGridNode TResultViews::NodeOf(const TSavedPath& place) const { return FindSavedNode(*treePage_.vst, place); }

void TResultViews::MakeChildNodes(grid::PGridNode node) { treePage_.vst->GetFirstChild(node); }

}  // namespace veltrum::mainwindow
