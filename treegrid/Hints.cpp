// Hints: the tree decides per cell which text to show where (the toolkit's tooltip
// request) and shows header hints for cut-off captions, node hints, tooltips for cut-off
// cells and owner-drawn hints in its own hint window.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/HintWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace veltrum::grid {

namespace {

// A control's hint may hold a short and a long text, "short|long"; hints show the short.
QString ShortHint(const QString& Hint) { return Hint.section(u'|', 0, 0); }

}  // namespace

QString TBaseGridTree::DoGetNodeHint(PGridNode, TColumnIndex, TGTTooltipLineBreakStyle& LineBreakStyle) {
  LineBreakStyle = hlbDefault;
  return toolTip();
}

QString TBaseGridTree::DoGetNodeTooltip(PGridNode, TColumnIndex, TGTTooltipLineBreakStyle& LineBreakStyle) {
  LineBreakStyle = hlbDefault;
  return toolTip();
}

void TBaseGridTree::DoGetHintSize(PGridNode Node, TColumnIndex Column, QRect& R) {
  if (OnGetHintSize) OnGetHintSize(this, Node, Column, R);
}

TGTHintKind TBaseGridTree::DoGetHintKind(PGridNode Node, TColumnIndex Column) {
  TGTHintKind kind = DefaultHintKind();
  if (OnGetHintKind) OnGetHintKind(this, Node, Column, kind);
  return kind;
}

bool TBaseGridTree::HeaderHint(QPoint P, TGTHintRequest& Request) {
  TGridTreeColumns& columns = FHeader->Columns();
  Request.CursorRect = QRect(0, -FHeader->Height(), ClientWidth(), FHeader->Height());
  const TColumnIndex column = columns.ColumnFromPosition(QPoint(P.x(), P.y() + FHeader->Height()));
  if (column < 0 || (QApplication::mouseButtons() & Qt::LeftButton)) return false;
  int left = 0, right = 0;
  columns.GetColumnBounds(column, left, right);
  Request.CursorRect.setLeft(left);
  Request.CursorRect.setRight(right - 1);
  const TGridTreeColumn& item = columns[column];
  Request.Text = item.Hint();
  if (Request.Text.isEmpty() && 2 * item.Margin() + item.CaptionWidth() + 1 >= item.Width()) Request.Text = item.Text();
  Request.Position = viewport()->mapToGlobal(QPoint(P.x(), 0));
  return !Request.Text.isEmpty();
}

bool TBaseGridTree::NodeHint(QPoint P, const THitInfo& HitInfo, TGTHintRequest& Request) {
  PGridNode node = HitInfo.HitNode;
  const TColumnIndex column = HitInfo.HitColumn;
  TGTTooltipLineBreakStyle lineBreak = hlbDefault;
  Request.Text = HintMode == hmTooltip ? DoGetNodeTooltip(node, column, lineBreak)
                                       : DoGetNodeHint(node, column, lineBreak);
  FHintData.LineBreakStyle = lineBreak;
  FHintData.HintRect = QRect();
  const TGTHintKind kind = DoGetHintKind(node, column);
  Request.OwnerDraw = kind == vhkOwnerDraw;
  if (Request.OwnerDraw) {
    DoGetHintSize(node, column, FHintData.HintRect);
    if (FHintData.HintRect.isEmpty()) return false;
  }
  // The column's bounds in client coordinates, like R and P: GetColumnBounds has scrolled them.
  int left = 0, right = ClientWidth();
  TGridTreeColumns& columns = FHeader->Columns();
  if (columns.IsValidColumn(column)) {
    columns.GetColumnBounds(column, left, right);
    if (HasAuto(toAutoSpanColumns)) right += EmptyCellsWidthAfter(node, column);
  }
  if (HintMode == hmTooltip) {
    QRect R;
    if (node->Has(vsMultiline)) {
      if (!(HitInfo.HitPositions & hiOnItemLabel)) return false;
      R = GetDisplayRect(node, column, true);
    } else {
      R = GetDisplayRect(node, column, true, true, true);
      const QPoint margin = DoGetCellContentMargin(node, column, ccmtBottomRightOnly, nullptr);
      const bool inside = R.contains(P) && P.x() >= left && P.x() < right;
      const bool cutOff = R.left() + R.width() + margin.x() > std::min(right - 1, ClientWidth()) ||
                          R.left() < std::max(left, 0) || R.top() + R.height() + margin.y() > ClientHeight() ||
                          R.top() < 0;
      if (!inside || !cutOff) return false;
    }
    Request.Position = viewport()->mapToGlobal(R.topLeft());
    Request.CursorRect = R;
    return !Request.Text.isEmpty() || Request.OwnerDraw;
  }
  const QRect cell = GetDisplayRect(node, column, false);
  Request.CursorRect = QRect(QPoint(left, cell.top()), QPoint(right - 1, cell.bottom()));
  Request.Position = viewport()->mapToGlobal(QPoint(P.x(), cell.bottom() + 1 + ScaledPixels(2)));
  return !Request.Text.isEmpty() || Request.OwnerDraw;
}

int TBaseGridTree::HandleHintShow(QPoint CursorPos, TGTHintRequest& Request) {
  if (!FLastHintRect.isEmpty() && FLastHintRect.contains(CursorPos)) return 1;
  THitInfo hitInfo;
  GetHitTestInfoAt(CursorPos.x(), CursorPos.y(), true, hitInfo);
  const bool allowed = IsEditing() ? hitInfo.HitNode != FFocusedNode : (hasFocus() || QApplication::activeWindow());
  if (!ShowHint || QWidget::mouseGrabber() || Dragging() || IsMouseSelecting() || (FStates & tsScrolling) ||
      (FHeader->States() & ~hsLoading) || !allowed)
    return 1;
  Request = {};
  bool show = false;
  int result = 0;
  if (FHeader->UseColumns() && FHeader->Has(hoShowHint) && FHeader->InHeader(CursorPos)) {
    show = HeaderHint(CursorPos, Request);
    if (!show) result = 1;
  } else if (HintMode != hmDefault && hitInfo.HitNode && hitInfo.HitColumn >= NoColumn) {
    show = NodeHint(CursorPos, hitInfo, Request);
    if (!show) result = 1;
  } else if (HintMode == hmHintAndDefault) {
    Request.Text = ShortHint(toolTip());
    // The tree's own hint holds outside the columns: right of them, or left of them in
    // right-to-left alignment.
    Request.CursorRect = QRect(0, 0, ClientWidth(), ClientHeight());
    const int columnsWidth = FHeader->UseColumns() ? FHeader->Columns().TotalWidth() : 0;
    if (UseRightToLeftAlignment())
      Request.CursorRect.setRight(Request.CursorRect.right() - columnsWidth);
    else
      Request.CursorRect.setLeft(columnsWidth);
    Request.Position = viewport()->mapToGlobal(CursorPos);
    show = !Request.Text.isEmpty();
  } else if (HintMode != hmDefault) {
    result = 1;
  } else {
    Request.Text = ShortHint(toolTip());  // the toolkit shows it
  }
  if (show && result == 0) {
    FHintData.HintText = Request.Text;
    FHintData.Tree = this;
    FHintData.Column = hitInfo.HitColumn;
    FHintData.Node = hitInfo.HitNode;
    FLastHintRect = Request.CursorRect;
  } else {
    FLastHintRect = QRect();
  }
  Request.Show = show && result == 0;
  if (result == 0)
    DoStateChange(tsHint);
  else
    DoStateChange(0, tsHint);
  return result;
}

bool TBaseGridTree::ShowHintAt(QPoint CursorPos) {
  // The hint that is up stays while the pointer is in the rectangle it belongs to.
  if (!FLastHintRect.isEmpty() && FLastHintRect.contains(CursorPos) && FHintWindow && FHintWindow->isVisible())
    return true;
  TGTHintRequest request;
  const int result = HandleHintShow(CursorPos, request);
  if (result == 0 && request.Show) {
    UpdateHintWindow(request);
    return FHintWindow && FHintWindow->isVisible();  // nothing to show once measured
  }
  HideHintWindow();
  if (result != 0 || HintMode != hmDefault || request.Text.isEmpty()) return false;
  // The default mode's hint is the toolkit's ordinary tooltip.
  QToolTip::showText(viewport()->mapToGlobal(CursorPos), request.Text, this);
  return true;
}

QWidget* TBaseGridTree::CreateHintWindow() { return new TGridTreeHintWindow(this); }

void TBaseGridTree::UpdateHintWindow(const TGTHintRequest& Request) {
  if (!FHintWindow) FHintWindow = CreateHintWindow();
  if (auto* window = dynamic_cast<TGridTreeHintWindow*>(FHintWindow.data()))
    window->ActivateHint(Request.Position, FHintData);
  if (!FHintWindow->isVisible()) FLastHintRect = QRect();
}

void TBaseGridTree::CancelHint() {
  HideHintWindow();
  DoStateChange(0, tsHint);
}

void TBaseGridTree::ForgetHint() {
  CancelHint();
  if (auto* window = dynamic_cast<TGridTreeHintWindow*>(FHintWindow.data())) window->ForgetRow();
  FHintData.Node = nullptr;
  FLastHintRect = QRect();  // a hint may come up at once where the row was
}

void TBaseGridTree::HideHintWindow() {
  if (FHintWindow) FHintWindow->hide();
  QToolTip::hideText();
}

void TBaseGridTree::UpdateHintForMove(QPoint P) {
  if (FHintWindow && FHintWindow->isVisible() && !FLastHintRect.contains(P)) {
    HideHintWindow();
    FLastHintRect = QRect();
  }
  if (ShowHint && HintMode == hmTooltip && !QGuiApplication::mouseButtons()) ShowHintAt(P);
}

}  // namespace veltrum::grid
