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
#include "mainwindow/MainWindow.h"
#include "mainwindow/ViewSelection.h"
#include "mainwindow/DesktopCommands.h"
#include "mainwindow/TreemapViewState.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/FolderTreeTreemap.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

namespace {
QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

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

grid::PGridNode TfrmVeltrumMain::TreemapNodeAt(grid::PGridNode start, int x, int y, bool& inFreeSpace) {
  inFreeSpace = false;
  // Iterative: the map can nest as deep as the folders do.
  for (grid::PGridNode node = start; node;) {
    // A cell drawn from records gets its nodes now, with the rectangles it was drawn in.
    if (!vst->GetFirstChild(node)) return node;
    const treemap::TctRectangle& f = treemapView_->FreeSpaceRect;
    if (actShowFreeSpace->isChecked() && treemapView_->TotalSpace != 0 && Trunc(f[treemap::kX1]) <= x &&
        x <= Trunc(f[treemap::kX2]) && Trunc(f[treemap::kY1]) <= y && y <= Trunc(f[treemap::kY2])) {
      inFreeSpace = true;
      return nullptr;
    }
    grid::PGridNode hit = nullptr;
    for (grid::PGridNode child = vst->GetFirstChildNoInit(node); child; child = vst->GetNextSiblingNoInit(child)) {
      const treemap::TctRectangle* rect = treemapTree_->TreemapRect(TFolderTreeTreemap::ToTreemap(child));
      if (rect && LayoutContains(*rect, x, y)) {
        hit = child;
        break;
      }
    }
    if (!hit) {
      const treemap::TctRectangle* own = treemapTree_->TreemapRect(TFolderTreeTreemap::ToTreemap(node));
      return own && LayoutContains(*own, x, y) ? node : nullptr;
    }
    node = hit;
  }
  return nullptr;
}

grid::PGridNode TfrmVeltrumMain::TreemapItemAt(int x, int y, bool& inFreeSpace) {
  inFreeSpace = false;
  if (treemapView_->Root) return TreemapNodeAt(treemapView_->Root, x, y, inFreeSpace);
  // The top-level nodes are the engines' roots in their order (LoadTree): walking them
  // spares every pointer move a pass over the engines' file lists.
  for (grid::PGridNode root = vst->GetFirstChildNoInit(vst->RootNode()); root; root = vst->GetNextSiblingNoInit(root)) {
    if (grid::PGridNode found = TreemapNodeAt(root, x, y, inFreeSpace)) return found;
  }
  return nullptr;
}

void TfrmVeltrumMain::onTreemapMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
  if (treemapView_->SwallowPress()) return;
  bool inFreeSpace = false;
  const grid::PGridNode item = TreemapItemAt(x, y, inFreeSpace);
  if (!item || button != Qt::LeftButton) return;
  if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) vst->ClearSelection();
  vst->FullCollapse(vst->GetFirstChildNoInit(vst->RootNode()));
  vst->SetFullyVisible(item, true);
  vst->SetSelected(item, !vst->Selected(item));
  vst->SetFocusedNode(item);
  vst->ScrollIntoView(item, false, false);
  pbTreemap->update();
}

void TfrmVeltrumMain::onTreemapMouseMove(int x, int y) {
  bool inFreeSpace = false;
  grid::PGridNode item = nullptr;
  if (treemapView_->Root) {
    item = TreemapNodeAt(treemapView_->Root, x, y, inFreeSpace);
  } else {
    // A target that cannot be tested is passed over.
    try {
      item = TreemapItemAt(x, y, inFreeSpace);
    } catch (const std::exception&) {
      item = nullptr;
    }
  }
  QLabel* status = StatusPanel(sbTree, 1);
  const auto showHint = [this](const QString& text) {
    if (text == treemapView_->LastHint) return;
    treemapView_->LastHint = text;
    timMapHint->start();
  };
  if (item) {
    if (item != treemapView_->HoverNode) {
      treemapView_->HoverNode = item;
      pbTreemap->update();
    }
    const scan::TMFT_RECORD* record = NodeData(*vst, item)->MFTRecord;
    const QString path = QString::fromStdU16String(scan::GetFullPath(record));
    if (status) status->setText(path);
    if (path != treemapView_->LastHint) {
      // The sizes the record's row shows.
      const std::uint64_t size = scan::ShownSize(*record);
      const std::uint64_t allocated = scan::ShownAllocated(*record);
      const bool lowerBound = scan::TotalsAreLowerBound(*record);
      QString allocatedText = formatting::FormatTotalSize(allocated, lowerBound, formatting::TSizeFormat{});
      if (scan::IsUncountedName(*record)) allocatedText = u'(' + allocatedText + u')';
      pbTreemap->setToolTip(path + QStringLiteral("\r\n") + T("Size") + QStringLiteral(": ") +
                            formatting::FormatTotalSize(size, lowerBound, formatting::TSizeFormat{}) +
                            QStringLiteral("\r\n") + T("Allocated") + QStringLiteral(": ") + allocatedText);
      showHint(path);
    }
    return;
  }
  treemapView_->HoverNode = nullptr;
  if (inFreeSpace) {
    const QString text =
        T("Free Space") + u' ' + formatting::FormatSize(treemapView_->FreeSpace, formatting::TSizeFormat{});
    if (status) status->setText(text);
    if (text != treemapView_->LastHint) pbTreemap->setToolTip(text);
    showHint(text);
    return;
  }
  if (status) status->clear();
  pbTreemap->setToolTip(QString());
}

void TfrmVeltrumMain::showTreemapHint() {
  timMapHint->stop();
  if (pbTreemap->toolTip().isEmpty()) return;
  QToolTip::showText(QCursor::pos(), pbTreemap->toolTip(), pbTreemap, {}, kHintHidePauseMs);
}

bool TfrmVeltrumMain::showTreemapContextMenu(QPoint position) {
  bool inFreeSpace = false;
  const grid::PGridNode item = TreemapItemAt(position.x(), position.y(), inFreeSpace);
  if (!item) return false;  // the paint box's own menu opens
  if (!vst->Selected(item)) vst->ClearSelection();
  if (vst->SelectedCount() == 0) vst->SetSelected(item, true);
  desktopCommands_->ShowShellContextMenu(vst, position, true, pbTreemap);
  return true;
}

// The first item of the selection taken folder-wise: a file counts as its parent node.
grid::PGridNode TfrmVeltrumMain::FirstSelectedFolder() {
  const std::vector<SelectionEntry> selection = GetSelectedPaths(*vst, kTreemapZoomSelection);
  if (selection.empty()) return nullptr;
  auto* node = static_cast<grid::PGridNode>(const_cast<void*>(selection.front().node));
  return node == vst->RootNode() ? nullptr : node;
}

void TfrmVeltrumMain::onTreemapDoubleClick() {
  if (treemapView_->Root && FirstSelectedFolder() == treemapView_->Root) {
    zoomOut();
    return;
  }
  zoomIn();
  if (treemapView_->Root) {
    vst->ClearSelection();
    vst->SetSelected(treemapView_->Root, true);
    vst->SetExpanded(treemapView_->Root, true);
  }
  treemapView_->DisableMouseDown = true;
}

// Key repeats of the zoom keys are not flushed here: Qt has no queue of native keys to
// empty, and each command is idempotent for the same selection and zoom.
void TfrmVeltrumMain::zoomIn() {
  const grid::PGridNode node = FirstSelectedFolder();
  if (node && ZoomRootFor(node) != treemapView_->Root) {
    FreeTreemapCache();
    vst->InvalidateTree();
    treemapView_->Root = ZoomRootFor(node);
    vst->SetExpanded(node, true);
    DrawTreemap(false, true);
  }
  ShowCommandStates();
}

void TfrmVeltrumMain::zoomOut() {
  if (treemapView_->Root) {
    grid::PGridNode parent = vst->NodeParent(treemapView_->Root);
    if (!parent || parent == vst->RootNode()) {
      parent = nullptr;
    } else if (const TTreeNodeData* data = NodeData(*vst, parent); data && data->GroupFlag) {
      parent = vst->NodeParent(parent);
      if (parent == vst->RootNode()) parent = nullptr;
    }
    treemapView_->Root = ZoomRootFor(parent);
  }
  vst->InvalidateTree();
  FreeTreemapCache();
  DrawTreemap(false, true);
  ShowCommandStates();
}

}  // namespace veltrum::mainwindow
