// What the pointer does on the treemap: hit testing, selecting in the folder tree, the
// hover outline with its status text and delayed hint, the context menus, and the zoom
// commands with their buttons.
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <cmath>

#include "localisation/TextCatalog.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/TreemapPaintBox.h"
#include "mainwindow/TreemapViewState.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/FolderTreeTreemap.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

namespace {

constexpr int kHintHidePauseMs = 30000;

int Trunc(float v) { return static_cast<int>(std::trunc(v)); }

// Bounds inclusive on both sides, so a shared edge belongs to the earlier sibling.
bool LayoutContains(const treemap::TctRectangle& r, int x, int y) {
  using namespace treemap;
  return Trunc(r[kLeft]) <= x && x <= Trunc(r[kLeft] + r[kWidth]) && Trunc(r[kTop]) <= y &&
         y <= Trunc(r[kTop] + r[kHeight]);
}

QLabel* StatusPanel(QStatusBar* bar, int index) {
  const QList<QLabel*> panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  return index < panels.size() ? panels[index] : nullptr;
}
}  // namespace

grid::PGridNode TTreemapPane::TreemapNodeAt(grid::PGridNode start, int x, int y, bool& inFreeSpace) {
  TTreeGridView& tree = *treePage_.vst;
  inFreeSpace = false;
  // Iterative: the map can nest as deep as the folders do.
  for (grid::PGridNode node = start; node;) {
    // A cell drawn from records gets its nodes now, with the rectangles it was drawn in.
    if (!tree.GetFirstChild(node)) return node;
    const treemap::TctRectangle& f = view_->FreeSpaceRect;
    if (commands_.actShowFreeSpace->isChecked() && view_->TotalSpace != 0 && Trunc(f[treemap::kX1]) <= x &&
        x <= Trunc(f[treemap::kX2]) && Trunc(f[treemap::kY1]) <= y && y <= Trunc(f[treemap::kY2])) {
      inFreeSpace = true;
      return nullptr;
    }
    grid::PGridNode hit = nullptr;
    for (grid::PGridNode child = tree.GetFirstChildNoInit(node); child; child = tree.GetNextSiblingNoInit(child)) {
      const treemap::TctRectangle* rect = tree_->TreemapRect(TFolderTreeTreemap::ToTreemap(child));
      if (rect && LayoutContains(*rect, x, y)) {
        hit = child;
        break;
      }
    }
    if (!hit) {
      const treemap::TctRectangle* own = tree_->TreemapRect(TFolderTreeTreemap::ToTreemap(node));
      return own && LayoutContains(*own, x, y) ? node : nullptr;
    }
    node = hit;
  }
  return nullptr;
}

grid::PGridNode TTreemapPane::TreemapItemAt(int x, int y, bool& inFreeSpace) {
  TTreeGridView& tree = *treePage_.vst;
  inFreeSpace = false;
  if (view_->Root) return TreemapNodeAt(view_->Root, x, y, inFreeSpace);
  // The top-level nodes are the engines' roots in their order (LoadTree): walking them
  // spares every pointer move a pass over the engines' file lists.
  for (grid::PGridNode root = tree.GetFirstChildNoInit(tree.RootNode()); root; root = tree.GetNextSiblingNoInit(root)) {
    if (grid::PGridNode found = TreemapNodeAt(root, x, y, inFreeSpace)) return found;
  }
  return nullptr;
}

void TTreemapPane::onTreemapMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
  if (view_->SwallowPress()) return;
  bool inFreeSpace = false;
  const grid::PGridNode item = TreemapItemAt(x, y, inFreeSpace);
  if (!item || button != Qt::LeftButton) return;
  if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) treePage_.vst->ClearSelection();
  treePage_.vst->FullCollapse(treePage_.vst->GetFirstChildNoInit(treePage_.vst->RootNode()));
  treePage_.vst->SetFullyVisible(item, true);
  treePage_.vst->SetSelected(item, !treePage_.vst->Selected(item));
  treePage_.vst->SetFocusedNode(item);
  treePage_.vst->ScrollIntoView(item, false, false);
  treePage_.pbTreemap->update();
}

void TTreemapPane::onTreemapMouseMove(int x, int y) {
  bool inFreeSpace = false;
  grid::PGridNode item = nullptr;
  if (view_->Root) {
    item = TreemapNodeAt(view_->Root, x, y, inFreeSpace);
  } else {
    // A target that cannot be tested is passed over.
    try {
      item = TreemapItemAt(x, y, inFreeSpace);
    } catch (const std::exception&) {
      item = nullptr;
    }
  }
  QLabel* status = StatusPanel(treePage_.sbTree, 1);
  const auto showHint = [this](const QString& text) {
    if (text == view_->LastHint) return;
    view_->LastHint = text;
    timers_.timMapHint->start();
  };
  if (item) {
    if (item != view_->HoverNode) {
      view_->HoverNode = item;
      treePage_.pbTreemap->update();
    }
    const scan::TMFT_RECORD* record = NodeData(*treePage_.vst, item)->MFTRecord;
    const QString path = QString::fromStdU16String(scan::GetFullPath(record));
    if (status) status->setText(path);
    if (path != view_->LastHint) {
      // The sizes the record's row shows.
      const std::uint64_t size = scan::ShownSize(*record);
      const std::uint64_t allocated = scan::ShownAllocated(*record);
      const bool lowerBound = scan::TotalsAreLowerBound(*record);
      QString allocatedText = formatting::FormatTotalSize(allocated, lowerBound, formatting::TSizeFormat{});
      if (scan::IsUncountedName(*record)) allocatedText = u'(' + allocatedText + u')';
      treePage_.pbTreemap->setToolTip(path + QStringLiteral("\r\n") + T("Size") + QStringLiteral(": ") +
                            formatting::FormatTotalSize(size, lowerBound, formatting::TSizeFormat{}) +
                            QStringLiteral("\r\n") + T("Allocated") + QStringLiteral(": ") + allocatedText);
      showHint(path);
    }
    return;
  }
  view_->HoverNode = nullptr;
  if (inFreeSpace) {
    const QString text =
        T("Free Space") + u' ' + formatting::FormatSize(view_->FreeSpace, formatting::TSizeFormat{});
    if (status) status->setText(text);
    if (text != view_->LastHint) treePage_.pbTreemap->setToolTip(text);
    showHint(text);
    return;
  }
  if (status) status->clear();
  treePage_.pbTreemap->setToolTip(QString());
}

void TTreemapPane::onTreemapMouseLeave() {
  if (QLabel* status = StatusPanel(treePage_.sbTree, 1)) status->clear();
  view_->LastHint.clear();
  if (view_->HoverNode == nullptr) return;
  view_->HoverNode = nullptr;
  treePage_.pbTreemap->update();
}

void TTreemapPane::showTreemapHint() {
  timers_.timMapHint->stop();
  if (treePage_.pbTreemap->toolTip().isEmpty()) return;
  QToolTip::showText(QCursor::pos(), treePage_.pbTreemap->toolTip(), treePage_.pbTreemap, {}, kHintHidePauseMs);
}

bool TTreemapPane::showTreemapContextMenu(QPoint position) {
  bool inFreeSpace = false;
  const grid::PGridNode item = TreemapItemAt(position.x(), position.y(), inFreeSpace);
  if (!item) return false;  // the paint box's own menu opens
  if (!treePage_.vst->Selected(item)) treePage_.vst->ClearSelection();
  if (treePage_.vst->SelectedCount() == 0) treePage_.vst->SetSelected(item, true);
  host_.ShowContextMenu(position);
  return true;
}

// The first item of the selection taken folder-wise: a file counts as its parent node.
grid::PGridNode TTreemapPane::FirstSelectedFolder() {
  const std::vector<SelectionEntry> selection = host_.TreeSelection(kTreemapZoomSelection);
  if (selection.empty()) return nullptr;
  auto* node = static_cast<grid::PGridNode>(const_cast<void*>(selection.front().node));
  return node == treePage_.vst->RootNode() ? nullptr : node;
}

void TTreemapPane::onTreemapDoubleClick() {
  if (view_->Root && FirstSelectedFolder() == view_->Root) {
    zoomOut();
    return;
  }
  zoomIn();
  if (view_->Root) {
    treePage_.vst->ClearSelection();
    treePage_.vst->SetSelected(view_->Root, true);
    treePage_.vst->SetExpanded(view_->Root, true);
  }
  view_->DisableMouseDown = true;
}

// Key repeats of the zoom keys are not flushed here: Qt has no queue of native keys to
// empty, and each command is idempotent for the same selection and zoom.
void TTreemapPane::zoomIn() {
  const grid::PGridNode node = FirstSelectedFolder();
  if (node && ZoomRootFor(node) != view_->Root) {
    FreeTreemapCache();
    treePage_.vst->InvalidateTree();
    view_->Root = ZoomRootFor(node);
    treePage_.vst->SetExpanded(node, true);
    DrawTreemap({.Force = true});
  }
  host_.ShowCommandStates();
}

void TTreemapPane::zoomOut() {
  if (view_->Root) {
    grid::PGridNode parent = treePage_.vst->NodeParent(view_->Root);
    if (!parent || parent == treePage_.vst->RootNode()) {
      parent = nullptr;
    } else if (const TTreeNodeData* data = NodeData(*treePage_.vst, parent); data && data->GroupFlag) {
      parent = treePage_.vst->NodeParent(parent);
      if (parent == treePage_.vst->RootNode()) parent = nullptr;
    }
    view_->Root = ZoomRootFor(parent);
  }
  treePage_.vst->InvalidateTree();
  FreeTreemapCache();
  DrawTreemap({.Force = true});
  host_.ShowCommandStates();
}

}  // namespace veltrum::mainwindow
