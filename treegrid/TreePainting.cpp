// The paint loop: the viewport's paint event becomes a window onto the virtual tree
// image; PaintTree visits only the rows inside that window, lets the tree decorate
// every cell and hands it to the owner's draw event, then erases the area below the
// last row in one step.
//
// Qt double-buffers the viewport already, so rows are painted straight onto it
// (translated and clipped); a 32-bit row image is used only where pixels are blended
// (blended selection, blended rubber band) or when a caller asks for buffering.
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QHelpEvent>
#include "treegrid/DrawingUtils.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <optional>

namespace veltrum::grid {

namespace {

// Runs `leave` however the scope ends.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> leave) : leave_(std::move(leave)) {}
  ~ScopeExit() { leave_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> leave_;
};

}  // namespace

bool TBaseGridTree::viewportEvent(QEvent* event) {
  // The viewport narrows when the vertical bar appears: the header follows it.
  if (event->type() == QEvent::Resize || event->type() == QEvent::Move) PlaceHeader();
  // A window that is no longer active has lost the mouse: its pending mouse modes end.
  if (event->type() == QEvent::WindowDeactivate) CancelMode();
  if (event->type() == QEvent::Leave) {
    FLastHintRect = QRect();
    HandleMouseLeave();
  }
  if (event->type() == QEvent::ToolTip) {
    ShowHintAt(static_cast<QHelpEvent*>(event)->pos());
    return true;
  }
  if (event->type() == QEvent::Paint) {
    auto* paint = static_cast<QPaintEvent*>(event);
    QPainter painter(viewport());
    if (MovingPixels(viewport()))
      PaintPixelFills(painter);  // an animation moves what is on screen
    else
      Paint(painter, paint->rect());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// The scroll area's own paint event draws its frame; the rows are painted by the
// viewport's paint event above.
void TBaseGridTree::paintEvent(QPaintEvent* event) { QAbstractScrollArea::paintEvent(event); }

void TBaseGridTree::Paint(QPainter& Canvas, const QRect& UpdateRect) {
  FUpdateRect = UpdateRect;
  const int rtlShift =
      UseRightToLeftAlignment() && FHeader->UseColumns() ? ComputeRightToLeftOffset(true) : 0;
  if (FUpdateRect.isEmpty()) return;
  TGTInternalPaintOptions options = DefaultPaintTreeOptions;
  // Rows go straight to the viewport unless pixels must be blended.
  const bool blending = Has(toUseBlendedSelection) ||
                        (IsMouseSelecting() && (FDrawSelectionMode == smBlendedRectangle || (FStates & tsUseThemes)));
  if (!blending) options |= poUnbuffered;
  const int fixedWidth = FHeader->Columns().GetVisibleFixedWidth();
  if (fixedWidth == 0) {
    QRect window = FUpdateRect;
    const QPoint target = window.topLeft();
    window.translate(FEffectiveOffsetX - rtlShift, -FOffsetY);
    PaintTree(Canvas, window, target, options);
    return;
  }
  // Fixed columns do not scroll: the fixed part and the rest are painted separately.
  QRect fixedPart = RectFromEdges(0, 0, fixedWidth, ClientHeight());
  QPoint target = fixedPart.topLeft();
  fixedPart.translate(-rtlShift, -FOffsetY);
  PaintTree(Canvas, fixedPart, target, options);
  if (fixedWidth <= ClientWidth()) {
    QRect rest = RectFromEdges(fixedWidth, 0, ClientWidth(), ClientHeight());
    target = rest.topLeft();
    rest.translate(FEffectiveOffsetX - rtlShift, -FOffsetY);
    PaintTree(Canvas, rest, target, options);
  }
}

// The state of one PaintTree call shared by its rows.
struct TBaseGridTree::TPaintPass {
  QPainter& Target;
  QRect Window;
  int PaintWidth;
  int MaximumBottom;
  TGTInternalPaintOptions Options;
  bool Unbuffered;
  bool UseBackground;
  bool DrawRubberBand;
  QTransform BaseTransform;
  QRect SelectionRect;
  QImage RowImage;
  std::vector<TGTLineType> LineImage;
  TColumnIndex FirstColumn = InvalidColumn;
  TGTPaintInfo Info;
};

void TBaseGridTree::PaintTree(QPainter& TargetCanvas, const QRect& Window, QPoint Target,
                              TGTInternalPaintOptions PaintOptions) {
  if (FStates & tsPainting) return;
  DoStateChange(tsPainting);
  ScopeExit leave([this] { DoStateChange(0, tsPainting); });
  DoBeforePaint(TargetCanvas);
  // Narrow the options for the whole call.
  if (Has(toAlwaysHideSelection) || (!hasFocus() && Has(toHideSelection))) PaintOptions &= ~poDrawSelection;
  if (Has(toHideFocusRect)) PaintOptions &= ~poDrawFocusRect;
  const QRect selection = OrderedRect(FNewSelRect.left(), FNewSelRect.top(), RightEdge(FNewSelRect),
                                      BottomEdge(FNewSelRect));
  TPaintPass pass{TargetCanvas,
                  Window,
                  Window.width(),
                  Target.y() + Window.height(),
                  PaintOptions,
                  (PaintOptions & poUnbuffered) != 0,
                  Has(toShowBackground) && !FBackground.isNull() && (PaintOptions & poBackground),
                  IsMouseSelecting() && !selection.isEmpty() && (QGuiApplication::mouseButtons() & Qt::LeftButton),
                  QTransform(),
                  selection,
                  QImage(),
                  {},
                  InvalidColumn,
                  TGTPaintInfo()};
  int baseOffset = 0;
  PGridNode node = GetNodeAt(0, Window.top(), false, baseOffset);
  if (!node) baseOffset = Window.top();
  pass.SelectionRect.translate(0, -baseOffset);
  QRect targetRect = RectFromEdges(Target.x(), Target.y() - (Window.top() - baseOffset), Target.x() + pass.PaintWidth,
                                   Target.y() - (Window.top() - baseOffset));
  TargetCanvas.save();
  pass.BaseTransform = TargetCanvas.transform();
  const bool baseClipping = TargetCanvas.hasClipping();
  const QRegion baseClip = baseClipping ? TargetCanvas.clipRegion() : QRegion();
  TargetCanvas.setFont(font());
  while (node) {
    const int nodeHeight = PaintRow(pass, node, targetRect, baseOffset);
    baseOffset += nodeHeight;
    targetRect.moveTop(targetRect.top() + nodeHeight);
    if (targetRect.top() >= pass.MaximumBottom) break;
    pass.SelectionRect.translate(0, -nodeHeight);
    node = GetNextVisible(node, true);
  }
  TargetCanvas.setTransform(pass.BaseTransform);
  if (baseClipping)
    TargetCanvas.setClipRegion(baseClip);
  else
    TargetCanvas.setClipping(false);
  if (targetRect.top() < pass.MaximumBottom)
    PaintEmptyArea(TargetCanvas, Window, Target, targetRect, pass.FirstColumn, PaintOptions, pass.UseBackground);
  if (!FEmptyListMessage.isEmpty() && (FRoot->ChildCount == 0 || FVisibleCount == 0))
    PaintEmptyListMessage(TargetCanvas);
  TargetCanvas.restore();
  DoAfterPaint(TargetCanvas);
}

// Paints one row at TargetRect's top (its absolute top is RowTop); returns its height.
int TBaseGridTree::PaintRow(TPaintPass& Pass, PGridNode Node, const QRect& TargetRect, int RowTop) {
  TGTPaintInfo& paintInfo = Pass.Info;
  int selectLevel = BuildLineImage(Node, Pass.LineImage);
  const int indentSize = static_cast<int>(Pass.LineImage.size());
  InitIfNeeded(Node);
  if (Node->Has(vsSelected) && !Has(toChildrenAbove)) ++selectLevel;
  MeasureItemHeight(&Pass.Target, Node);
  const int nodeHeight = Node->NodeHeight;
  paintInfo.Node = Node;
  paintInfo.BrushOrigin = QPoint(Pass.Window.left() & 1, RowTop & 1);
  if ((selectLevel == 0 && (Pass.Options & poSelectedOnly)) || nodeHeight == 0) return nodeHeight;
  std::optional<QPainter> rowPainter;
  if (Pass.Unbuffered) {
    // Origin and clip are replaced per row rather than saved and restored: the
    // caller's state is saved once around the loop.
    Pass.Target.setTransform(QTransform::fromTranslate(TargetRect.left() - Pass.Window.left(), TargetRect.top()) *
                             Pass.BaseTransform);
    paintInfo.RowClip = QRect(Pass.Window.left(), 0, Pass.PaintWidth,
                              std::min(nodeHeight, Pass.MaximumBottom - TargetRect.top()));
    Pass.Target.setClipRect(paintInfo.RowClip);
    paintInfo.Canvas = &Pass.Target;
  } else {
    if (Pass.RowImage.height() != nodeHeight || Pass.RowImage.width() != Pass.PaintWidth)
      Pass.RowImage = QImage(Pass.PaintWidth, nodeHeight, QImage::Format_ARGB32);
    rowPainter.emplace(&Pass.RowImage);
    rowPainter->translate(-Pass.Window.left(), 0);
    rowPainter->setFont(font());
    paintInfo.RowClip = QRect(Pass.Window.left(), 0, Pass.PaintWidth, nodeHeight);
    rowPainter->setClipRect(paintInfo.RowClip);
    paintInfo.Canvas = &*rowPainter;
  }
  QPainter& canvas = *paintInfo.Canvas;
  // The line pattern keeps its phase across rows and scroll positions.
  canvas.setBrushOrigin(0, -(RowTop & 7));
  const QRect itemRect(0, 0, std::max(static_cast<int>(FRangeX), ClientWidth()), nodeHeight);
  if (!DoBeforeItemPaint(canvas, Node, itemRect)) {
    paintInfo.PaintOptions = Pass.Options;
    EraseNodeBackground(paintInfo, Pass.UseBackground, true,
                        RectFromEdges(Pass.Window.left(), TargetRect.top(), RightEdge(Pass.Window),
                                      TargetRect.top() + nodeHeight));
    paintInfo.CellRect = itemRect;
    PaintRowCells(paintInfo, Pass.Window, indentSize, Pass.LineImage, Pass.FirstColumn);
    DoAfterItemPaint(canvas, Node, itemRect);
    if (Node == FDropTargetNode && Has(toShowDropmark) && (Pass.Options & poDrawDropMark))
      PaintDropMark(canvas, Node, itemRect);
  }
  if (Pass.DrawRubberBand)
    DrawRubberBand(canvas, Pass.Window.left(), Pass.SelectionRect, QRect(0, 0, Pass.PaintWidth, nodeHeight));
  if (!Pass.Unbuffered) {
    rowPainter->end();
    Pass.Target.setTransform(Pass.BaseTransform);
    Pass.Target.drawImage(TargetRect.left(), TargetRect.top(), Pass.RowImage);
  }
  return nodeHeight;
}

void TBaseGridTree::PaintRowCells(TGTPaintInfo& PaintInfo, const QRect& Window, int IndentSize,
                                  const std::vector<TGTLineType>& LineImage, TColumnIndex& FirstColumn) {
  TGridTreeColumns& columns = FHeader->Columns();
  const bool useColumns = FHeader->UseColumns();
  const TGTInternalPaintOptions narrowed = PaintInfo.PaintOptions;
  PGridNode node = PaintInfo.Node;
  const int nodeHeight = node->NodeHeight;
  if (useColumns) {
    PaintInfo.Column = columns.GetFirstVisibleColumn();
    if (PaintInfo.Column >= 0) {
      const TGridTreeColumn& first = columns.Items(PaintInfo.Column);
      int left = 0, right = 0;
      first.GetUnscrolledBounds(left, right);
      PaintInfo.CellRect = RectFromEdges(left, 0, right, nodeHeight);
      PaintInfo.Position = first.Position();
    } else {
      PaintInfo.Position = 0;
    }
  }
  while ((PaintInfo.Column > InvalidColumn || !useColumns) && PaintInfo.CellRect.left() < RightEdge(Window)) {
    if (useColumns) {
      PaintInfo.Column = columns.ColumnFromPosition(PaintInfo.Position);
      if (PaintInfo.Column < 0) break;
      if (FirstColumn == InvalidColumn) FirstColumn = PaintInfo.Column;
      const TGridTreeColumn& column = columns.Items(PaintInfo.Column);
      PaintInfo.BidiMode = column.BiDiMode();
      PaintInfo.Alignment = column.Alignment();
    } else {
      PaintInfo.Column = NoColumn;
      PaintInfo.BidiMode = FBiDiMode;
      PaintInfo.Alignment = FAlignment;
    }
    GetOffsets(node, PaintInfo.Offsets, ofsText, PaintInfo.Column);
    PaintInfo.PaintOptions = narrowed;
    const bool editedHere = (FStates & tsEditing) && node == FFocusedNode &&
                            (PaintInfo.Column == FEditColumn || !useColumns);
    if (editedHere) PaintInfo.PaintOptions &= ~poDrawSelection;
    if (!useColumns || (node->Has(vsSelected) && HasSel(toFullRowSelect) && (narrowed & poDrawSelection)) ||
        columns.Items(PaintInfo.Column).TakesTreeBackground())
      PaintInfo.PaintOptions &= ~poColumnColor;
    const bool isMainColumn = PaintInfo.Column == FHeader->MainColumn();
    if (PaintInfo.BidiMode != bdLeftToRight) {
      if (PaintInfo.Alignment == taLeftJustify)
        PaintInfo.Alignment = taRightJustify;
      else if (PaintInfo.Alignment == taRightJustify)
        PaintInfo.Alignment = taLeftJustify;
    }
    TColumnIndex nextColumn = InvalidColumn;
    const bool painted = (!useColumns || columns.Items(PaintInfo.Column).Has(coVisible)) &&
                         (!(narrowed & poMainOnly) || isMainColumn);
    if (painted)
      AdjustCellRect(PaintInfo, nextColumn);
    else
      nextColumn = useColumns ? columns.GetNextVisibleColumn(PaintInfo.Column) : InvalidColumn;
    if (painted && RightEdge(PaintInfo.CellRect) > Window.left()) {
      QPainter& canvas = *PaintInfo.Canvas;
      PaintInfo.NodeWidth = DoGetNodeWidth(node, PaintInfo.Column, &canvas);
      PaintInfo.ImageInfo[slCheck].ImageIndex = -1;
      if ((isMainColumn || !useColumns) && CheckImageWidth(node) > 0) {
        PaintInfo.ImageInfo[slCheck].ImageIndex = GetCheckImageIndex(node);
        PaintInfo.ImageInfo[slCheck].ImageList = CheckImages();
      }
      FetchImageIndex(PaintInfo, ikState, slState);
      FetchImageIndex(PaintInfo, node->Has(vsSelected) ? ikSelected : ikNormal, slNormal);
      const int buttonY = ComputeVerticalAlignment(PaintInfo);
      PaintInfo.PlaceContentAndImages();
      if (useColumns) canvas.setClipRect(PaintInfo.CellRect.intersected(PaintInfo.RowClip));
      PaintOneCell(PaintInfo, Window, IndentSize, LineImage, isMainColumn || !useColumns, buttonY, editedHere);
      if (useColumns) canvas.setClipRect(PaintInfo.RowClip);
    }
    if (!useColumns) break;
    if (PaintInfo.CellRect.left() >= RightEdge(Window) || nextColumn == InvalidColumn) break;
    const TGridTreeColumn& next = columns.Items(nextColumn);
    PaintInfo.Position = next.Position();
    int left = 0, right = 0;
    next.GetUnscrolledBounds(left, right);
    PaintInfo.CellRect = RectFromEdges(left, 0, right, nodeHeight);
    PaintInfo.Column = nextColumn;
  }
}

void TBaseGridTree::PaintOneCell(TGTPaintInfo& PaintInfo, const QRect& Window, int IndentSize,
                                 const std::vector<TGTLineType>& LineImage, bool IsMainColumn, int ButtonY,
                                 bool EditedHere) {
  QPainter& canvas = *PaintInfo.Canvas;
  PGridNode node = PaintInfo.Node;
  TGridTreeColumns& columns = FHeader->Columns();
  const bool useColumns = FHeader->UseColumns();
  const TGTInternalPaintOptions options = PaintInfo.PaintOptions;
  FCurrentLineColor = ToColor(FColors->GridLineColor());
  if ((options & poGridLines) && Has(toShowHorzGridLines)) {
    const QRect& cell = PaintInfo.CellRect;
    const int k = Has(toFixedIndent) ? 1 : IndentSize;
    int left = cell.left(), right = RightEdge(cell);
    if (IsMainColumn && FLineMode == lmBands) {
      if (PaintInfo.BidiMode == bdLeftToRight) {
        left += k * FIndent;
        right -= 1;
      } else {
        right -= k * FIndent + 1;
      }
    }
    DrawDottedHorzLine(PaintInfo, left, right, BottomEdge(cell) - 1);
    PaintInfo.CellRect.setBottom(PaintInfo.CellRect.bottom() - 1);
    PaintInfo.ContentRect.setBottom(PaintInfo.ContentRect.bottom() - 1);
  }
  if (useColumns && (options & poGridLines) && Has(toShowVertGridLines)) {
    const TGridTreeColumn& column = columns.Items(PaintInfo.Column);
    const bool lastUnderAutoResize =
        FHeader->Has(hoAutoResize) && column.Position() + 1 == static_cast<TColumnPosition>(columns.Count());
    if (!lastUnderAutoResize) {
      const int cellRight = RightEdge(PaintInfo.CellRect);
      if (cellRight - FEffectiveOffsetX != ClientWidth() || column.Has(coFixed)) {
        if (PaintInfo.BidiMode == bdLeftToRight || !IsCellEmpty(node, PaintInfo.Column)) {
          const bool selectedGaps = (options & poDrawSelection) && HasSel(toFullRowSelect) &&
                                    node->Has(vsSelected) && !Has(toUseBlendedSelection) &&
                                    !(FStates & tsUseExplorerTheme);
          DrawDottedVertLine(PaintInfo, PaintInfo.CellRect.top(), BottomEdge(PaintInfo.CellRect), cellRight - 1,
                             selectedGaps);
        }
      }
      PaintInfo.CellRect.setRight(PaintInfo.CellRect.right() - 1);
      PaintInfo.ContentRect.setRight(PaintInfo.ContentRect.right() - 1);
    }
  }
  PaintCellBackground(PaintInfo, Window.left(), Window.width());
  if (IsMainColumn) {
    if (Has(toShowTreeLines) && !(Has(toHideTreeLinesIfThemed) && (FStates & tsUseThemes)))
      DrawTreeLines(PaintInfo, IndentSize, LineImage);
    const bool buttonShown = Has(toShowButtons) && node->Has(vsHasChildren) &&
                             !(node->Has(vsAllChildrenHidden) && HasAuto(toAutoHideButtons)) &&
                             (Has(toShowRoot) || GetNodeLevel(node) > 0);
    if (buttonShown)
      DrawExpandButton(canvas, node, PaintInfo.Column, PaintInfo.CellRect, PaintInfo.Offsets[ofsToggleButton],
                       ButtonY, PaintInfo.BidiMode);
    if (PaintInfo.ImageInfo[slCheck].ImageIndex >= 0)
      DrawCheckImage(canvas, PaintInfo.ImageInfo[slCheck], node->Has(vsSelected));
  }
  if (PaintInfo.ImageInfo[slState].ImageIndex >= 0) DrawNodeImage(PaintInfo, slState, false);
  if (PaintInfo.ImageInfo[slNormal].ImageIndex >= 0) DrawNodeImage(PaintInfo, slNormal, true);
  if (!EditedHere) DoPaintNode(PaintInfo);
  DoAfterCellPaint(canvas, node, PaintInfo.Column, PaintInfo.CellRect);
}

void TBaseGridTree::AdjustCellRect(TGTPaintInfo& PaintInfo, TColumnIndex& NextColumn) {
  NextColumn = FHeader->UseColumns() ? FHeader->Columns().GetNextVisibleColumn(PaintInfo.Column) : InvalidColumn;
}

void TBaseGridTree::PaintEmptyArea(QPainter& Canvas, const QRect& Window, QPoint Target, QRect TargetRect,
                                   TColumnIndex FirstColumn, TGTInternalPaintOptions PaintOptions,
                                   bool UseBackground) {
  const int maximumRight = Target.x() + Window.width();
  const int maximumBottom = Target.y() + Window.height();
  const int oldTargetX = Target.x();
  Target = TargetRect.topLeft();
  const QRect area = RectFromEdges(0, 0, maximumRight - Target.x(), maximumBottom - Target.y());
  Canvas.save();
  Canvas.translate(Target);
  Canvas.setClipRect(area, Qt::IntersectClip);
  if (!DoPaintBackground(Canvas, area)) {
    if (UseBackground) {
      if (Has(toStaticBackground))
        PaintStaticBackground(Canvas, Target, area, FColors->BackGroundColor());
      else
        PaintTiledBackground(Canvas, Target, area, FColors->BackGroundColor());
    } else if (FHeader->UseColumns()) {
      TGridTreeColumns& columns = FHeader->Columns();
      Canvas.translate(-Target.x(), 0);
      if (FirstColumn == InvalidColumn) {
        for (TColumnIndex c = columns.GetFirstVisibleColumn(); c >= 0; c = columns.GetNextVisibleColumn(c)) {
          int left = 0, right = 0;
          columns.GetColumnBounds(c, left, right);
          if (right > area.left() + Target.x()) {
            FirstColumn = c;
            break;
          }
        }
      }
      const bool fullLines = (PaintOptions & poGridLines) && Has(toFullVertGridLines) && Has(toShowVertGridLines);
      int maxRight = Target.x() - 1;
      const QColor background = ToColor(FColors->BackGroundColor());
      for (TColumnIndex c = FirstColumn; c >= 0 && maxRight < RightEdge(area) + Target.x();
           c = columns.GetNextVisibleColumn(c)) {
        int left = 0, right = 0;
        columns.GetColumnBounds(c, left, right);
        if (right < maxRight) continue;
        QRect R = RectFromEdges(maxRight, 0, right, area.height());
        maxRight = right;
        const bool lastUnderAutoResize = FHeader->Has(hoAutoResize) && c >= columns.Count() - 1;
        if (fullLines && !lastUnderAutoResize) {
          Canvas.fillRect(QRect(RightEdge(R) - 1, 0, 1, R.height()), ToColor(FColors->GridLineColor()));
          R.setRight(R.right() - 1);
        }
        const TGridTreeColumn& column = columns.Items(c);
        Canvas.fillRect(R, column.Has(coParentColor) ? background : ToColor(column.GetEffectiveColor()));
      }
      const int start = maxRight + (fullLines && !FHeader->Has(hoAutoResize) ? 1 : 0);
      if (start < RightEdge(area) + Target.x())
        Canvas.fillRect(RectFromEdges(start, 0, RightEdge(area) + Target.x(), area.height()), background);
      Canvas.translate(Target.x(), 0);
    } else {
      Canvas.fillRect(area, ToColor(FColors->BackGroundColor()));
    }
  }
  if (IsMouseSelecting() && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    QRect R = OrderedRect(FNewSelRect.left(), FNewSelRect.top(), RightEdge(FNewSelRect), BottomEdge(FNewSelRect));
    R.translate(oldTargetX - Target.x() - Window.left(), FOffsetY - Target.y());
    DrawRubberBand(Canvas, 0, R, area);
  }
  Canvas.restore();
}

void TBaseGridTree::PaintEmptyListMessage(QPainter& Canvas) {
  Canvas.save();
  Canvas.setFont(font());
  Canvas.setPen(ToColor(toolkit::clGrayText));
  const QRect bounds = RectFromEdges(FOffsetX + 2, 2, FOffsetX + width(), height() - 2);
  Canvas.drawText(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextDontClip,
                  FEmptyListMessage);
  Canvas.restore();
}

void TGTPaintInfo::PlaceContentAndImages() {
  ContentRect = CellRect;
  const bool rtl = BidiMode != bdLeftToRight;
  if (!rtl) {
    ContentRect.setLeft(CellRect.left() + Offsets[ofsLabel]);
    ImageInfo[slNormal].Left = CellRect.left() + Offsets[ofsImage];
    ImageInfo[slState].Left = CellRect.left() + Offsets[ofsStateImage];
    ImageInfo[slCheck].Left = CellRect.left() + Offsets[ofsCheckBox];
  } else {
    ContentRect.setRight(RightEdge(CellRect) - Offsets[ofsLabel] - 1);
    ImageInfo[slNormal].Left = RightEdge(CellRect) - Offsets[ofsLabel];
    ImageInfo[slState].Left = RightEdge(CellRect) - Offsets[ofsImage];
    ImageInfo[slCheck].Left = RightEdge(CellRect) - Offsets[ofsStateImage];
  }
  for (TGTImageSlotIndex slot : {slNormal, slState, slCheck}) {
    TGTImageSlot& image = ImageInfo[slot];
    if (image.ImageIndex >= 0 && image.ImageList)
      image.Top = CellRect.top() + VAlign - image.ImageList->Height() / 2;
  }
}

}  // namespace veltrum::grid
