// What the pointer does on the treemap: hit testing, selecting in the folder tree
// (through the views), the hover outline with its status text and delayed hint, the
// context menus, and the zoom commands with their buttons.
#include <QAction>
#include <QCursor>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <exception>
#include <string>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/treemap/FolderTreeTreemap.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/treemap/TreemapViewState.h"
#include "mainwindow/views/ResultViews.h"
#include "platform/DebugLog.h"
#include "platform/toolkit/KeyboardFlush.h"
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

}  // namespace

grid::PGridNode TTreemapPane::TreemapNodeAt(grid::PGridNode start, int x, int y, bool& inFreeSpace) {
  inFreeSpace = false;
  // Iterative: the map can nest as deep as the folders do.
  for (grid::PGridNode node = start; node;) {
    // A cell drawn from records gets its nodes now, with the rectangles it was drawn in.
    host_.Views.MakeChildNodes(node);
    const treemap::PTreemapNode cell = TFolderTreeTreemap::ToTreemap(node);
    if (!tree_->FirstChild(cell)) return node;
    const treemap::TctRectangle& f = view_->FreeSpaceRect;
    if (commands_.actShowFreeSpace->isChecked() && view_->TotalSpace != 0 && Trunc(f[treemap::kX1]) <= x &&
        x <= Trunc(f[treemap::kX2]) && Trunc(f[treemap::kY1]) <= y && y <= Trunc(f[treemap::kY2])) {
      inFreeSpace = true;
      return nullptr;
    }
    treemap::PTreemapNode hit = nullptr;
    for (treemap::PTreemapNode child = tree_->FirstChild(cell); child; child = tree_->NextSibling(child)) {
      const treemap::TctRectangle* rect = tree_->TreemapRect(child);
      if (rect && LayoutContains(*rect, x, y)) {
        hit = child;
        break;
      }
    }
    if (!hit) {
      const treemap::TctRectangle* own = tree_->TreemapRect(cell);
      return own && LayoutContains(*own, x, y) ? node : nullptr;
    }
    node = TFolderTreeTreemap::ToGrid(hit);
  }
  return nullptr;
}

grid::PGridNode TTreemapPane::TreemapItemAt(int x, int y, bool& inFreeSpace, TTargetFailures failures) {
  inFreeSpace = false;
  if (view_->Root) return TreemapNodeAt(view_->Root, x, y, inFreeSpace);
  // The top-level nodes are the engines' roots in their order (LoadTree): walking them
  // spares every pointer move a pass over the engines' file lists.
  for (treemap::PTreemapNode root = tree_->FirstTopLevel(); root; root = tree_->NextSibling(root)) {
    try {
      if (grid::PGridNode found = TreemapNodeAt(TFolderTreeTreemap::ToGrid(root), x, y, inFreeSpace)) return found;
    } catch (const std::exception& error) {
      if (failures == TTargetFailures::Raise) throw;
      platform::DebugLog(std::string("Treemap: a target could not be tested under the pointer: ") + error.what());
    }
  }
  return nullptr;
}

void TTreemapPane::onTreemapMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
  if (view_->SwallowPress()) return;
  bool inFreeSpace = false;
  const grid::PGridNode item = TreemapItemAt(x, y, inFreeSpace);
  if (!item || button != Qt::LeftButton) return;
  host_.Views.RevealNode(item, !!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)));
  treePage_.pbTreemap->update();
}

void TTreemapPane::onTreemapMouseMove(int x, int y) {
  bool inFreeSpace = false;
  // A target that cannot be tested is passed over for the next.
  const grid::PGridNode item = TreemapItemAt(x, y, inFreeSpace, TTargetFailures::PassOver);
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
    const scan::TMFT_RECORD* record = tree_->Record(TFolderTreeTreemap::ToTreemap(item));
    const QString path = QString::fromStdU16String(scan::GetFullPath(record));
    host_.Views.ShowPathUnderPointer(path);
    if (path != view_->LastHint) {
      // The sizes the record's row shows.
      const std::uint64_t size = scan::ShownSize(*record);
      const std::uint64_t allocated = scan::ShownAllocated(*record);
      const bool lowerBound = scan::TotalsAreLowerBound(*record);
      const formatting::TSizeFormat format = host_.Views.SizeFormat();
      QString allocatedText = formatting::FormatTotalSize(allocated, lowerBound, format);
      if (scan::IsUncountedName(*record)) allocatedText = u'(' + allocatedText + u')';
      treePage_.pbTreemap->setToolTip(path + QStringLiteral("\r\n") + T("Size") + QStringLiteral(": ") +
                            formatting::FormatTotalSize(size, lowerBound, format) +
                            QStringLiteral("\r\n") + T("Allocated") + QStringLiteral(": ") + allocatedText);
      showHint(path);
    }
    return;
  }
  view_->HoverNode = nullptr;
  if (inFreeSpace) {
    const QString text =
        T("Free Space") + u' ' + formatting::FormatSize(view_->FreeSpace, host_.Views.SizeFormat());
    host_.Views.ShowPathUnderPointer(text);
    if (text != view_->LastHint) treePage_.pbTreemap->setToolTip(text);
    showHint(text);
    return;
  }
  host_.Views.ShowPathUnderPointer(QString());
  treePage_.pbTreemap->setToolTip(QString());
}

void TTreemapPane::onTreemapMouseLeave() {
  host_.Views.ShowPathUnderPointer(QString());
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
  host_.Views.SelectForMenu(item);
  announcements_.ContextMenuAsked(position);
  return true;
}

void TTreemapPane::onTreemapDoubleClick() {
  if (view_->Root && host_.Views.FirstSelectedFolder() == view_->Root) {
    zoomOut();
    return;
  }
  zoomIn();
  if (view_->Root) host_.Views.SelectAndOpen(view_->Root);
  view_->DisableMouseDown = true;
}

// The keys typed while the drawing held the event loop are dropped once it is done: an
// Unzoom pressed twice during a redraw goes up one level, not two. Zooming in again on
// the same selection changes nothing.
void TTreemapPane::zoomIn() {
  const grid::PGridNode node = host_.Views.FirstSelectedFolder();
  if (node && ZoomRootFor(node) != view_->Root) {
    FreeTreemapCache();
    host_.Views.RepaintRows();
    view_->Root = ZoomRootFor(node);
    host_.Views.OpenNode(node);
    DrawTreemap({.Force = true});
  }
  toolkit::FlushKeyboardMessages(host_.Window);
  host_.ShowCommandStates();
}

void TTreemapPane::zoomOut() {
  if (view_->Root) view_->Root = ZoomRootFor(host_.Views.FolderAbove(view_->Root));
  host_.Views.RepaintRows();
  FreeTreemapCache();
  DrawTreemap({.Force = true});
  toolkit::FlushKeyboardMessages(host_.Window);
  host_.ShowCommandStates();
}

}  // namespace veltrum::mainwindow
