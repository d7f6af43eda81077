// What the tree paints into a cell before the owner does: the row background, the
// column colour, the selection, the drop-target highlight, the focus rectangle; and
// the other marks of a row: rubber band, drop mark and the background picture. The
// explorer-theme looks are left out: nothing on this desktop provides them.
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/DrawingUtils.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QPainter>

#include <algorithm>

namespace veltrum::grid {

namespace {

// A rectangle over R in the brush colour with a one-pixel border in the pen colour,
// its corners rounded by `radius` (an ellipse of that width and height at each corner).
void FrameAndFill(QPainter& canvas, const QRect& R, const QColor& fill, const QColor& border, int radius) {
  if (R.isEmpty()) return;
  canvas.save();
  canvas.setPen(border);
  canvas.setBrush(fill);
  const QRect frame = R.adjusted(0, 0, -1, -1);
  if (radius > 0) {
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.drawRoundedRect(frame, radius / 2.0, radius / 2.0);
  } else {
    canvas.drawRect(frame);
  }
  canvas.restore();
}

// Blends `colour` over R of an opaque row image. The blend works on all four bytes
// (as the pixel routine does); the row stays opaque, so alpha is set back.
void BlendOpaque(QImage& image, const QRect& R, int alpha, TColor colour) {
  BlendRect(nullptr, image, R, R.topLeft(), rbConstantAlphaAndColor, alpha, colour);
  const QRect area = R.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::uint8_t* pixel = image.scanLine(y) + 4 * area.left();
    for (int x = 0; x < area.width(); ++x, pixel += 4) pixel[3] = 0xFF;
  }
}

QImage* ImageOf(QPainter& canvas) {
  QPaintDevice* device = canvas.device();
  return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

}  // namespace

void TBaseGridTree::EraseNodeBackground(TGTPaintInfo& PaintInfo, bool UseBackground, bool Floating, QRect R) {
  QPainter& canvas = *PaintInfo.Canvas;
  TColor backColor = FColors->BackGroundColor();
  TItemEraseAction action = eaDefault;
  QPoint offset(0, 0);
  if (Floating) {
    offset = QPoint(-FEffectiveOffsetX, R.top());
    R.moveTop(0);
  }
  DoBeforeItemErase(canvas, PaintInfo.Node, R, backColor, action);
  if (action == eaColor) {
    canvas.fillRect(R, ToColor(backColor));
  } else if (action == eaDefault) {
    const bool selectionRow = (PaintInfo.PaintOptions & poDrawSelection) && HasSel(toFullRowSelect) &&
                              PaintInfo.Node->Has(vsSelected) && !Has(toUseBlendedSelection) &&
                              !(FStates & tsUseExplorerTheme);
    if (UseBackground) {
      if (Has(toStaticBackground))
        PaintStaticBackground(canvas, offset, R, backColor);
      else
        PaintTiledBackground(canvas, offset, R, backColor);
    } else if (selectionRow) {
      if (Has(toShowHorzGridLines)) {
        canvas.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), ToColor(backColor));
        R.setBottom(R.bottom() - 1);
      }
      const bool focused = hasFocus() || Has(toPopupMode);
      FrameAndFill(canvas, R,
                   ToColor(focused ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor()),
                   ToColor(focused ? FColors->FocusedSelectionBorderColor() : FColors->UnfocusedSelectionBorderColor()),
                   FSelectionCurveRadius);
    } else {
      canvas.fillRect(R, ToColor(backColor));
    }
  }
  DoAfterItemErase(canvas, PaintInfo.Node, R);
}

void TBaseGridTree::PaintCellBackground(TGTPaintInfo& PaintInfo, int WindowOrgX, int MaxWidth) {
  QPainter& canvas = *PaintInfo.Canvas;
  PGridNode node = PaintInfo.Node;
  if (PaintInfo.PaintOptions & poColumnColor) {
    const TGridTreeColumn& column = FHeader->Columns().Items(PaintInfo.Column);
    canvas.fillRect(PaintInfo.CellRect, ToColor(column.GetEffectiveColor()));
  }
  DoBeforeCellPaint(canvas, node, PaintInfo.Column, cpmPaint, PaintInfo.CellRect, PaintInfo.ContentRect);
  QRect inner = PaintInfo.ContentRect;
  if (!HasMisc(toGridExtensions)) {
    const int width = PaintInfo.NodeWidth;
    switch (PaintInfo.Alignment) {
      case taLeftJustify:
        if (width < inner.width()) inner.setWidth(width);
        break;
      case taRightJustify:
        if (inner.width() > width) inner.setLeft(RightEdge(inner) - width);
        break;
      case taCenter:
        if (inner.width() > width) {
          const int left = (inner.left() + RightEdge(inner) - width) / 2;
          inner = QRect(left, inner.top(), width, inner.height());
        }
        break;
    }
  }
  const bool focusedColumn = PaintInfo.Column == FFocusedColumn || HasSel(toFullRowSelect);
  const bool focused = hasFocus() || Has(toPopupMode);
  auto blendOrFrame = [&](const QColor& fill, const QColor& border, TColor blendColor) {
    if (inner.isEmpty()) return;
    if (Has(toUseBlendedSelection)) {
      if (QImage* image = ImageOf(canvas)) {
        const int left = std::clamp(inner.left() - WindowOrgX, 0, MaxWidth);
        const int right = std::clamp(RightEdge(inner) - WindowOrgX, 0, MaxWidth);
        BlendOpaque(*image, RectFromEdges(left, inner.top(), right, BottomEdge(inner)), FSelectionBlendFactor,
                    toolkit::ColorToRGB(blendColor, &palette()));
      } else {
        QColor translucent = fill;
        translucent.setAlpha(FSelectionBlendFactor);
        canvas.fillRect(inner, translucent);
      }
      return;
    }
    FrameAndFill(canvas, inner, fill, border, FSelectionCurveRadius);
  };
  if (focusedColumn && (PaintInfo.PaintOptions & poDrawSelection)) {
    if (node == FDropTargetNode) {
      if (FLastDropMode == dmOnNode || node->Has(vsSelected)) {
        if (HasMisc(toGridExtensions) || HasSel(toFullRowSelect)) inner = PaintInfo.CellRect;
        blendOrFrame(ToColor(FColors->DropTargetColor()), ToColor(FColors->DropTargetBorderColor()),
                     FColors->DropTargetColor());
      }
    } else if (node->Has(vsSelected)) {
      if (HasMisc(toGridExtensions) || HasSel(toFullRowSelect)) inner = PaintInfo.CellRect;
      const TColor fill = focused ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor();
      const TColor border =
          focused ? FColors->FocusedSelectionBorderColor() : FColors->UnfocusedSelectionBorderColor();
      blendOrFrame(ToColor(fill), ToColor(border), fill);
    }
  }
  const bool focusRect = focusedColumn && (PaintInfo.PaintOptions & poDrawFocusRect) && focused &&
                         node == FFocusedNode && PaintInfo.Column == FFocusedColumn;
  if (focusRect) DrawFocusRect(canvas, HasMisc(toGridExtensions) ? PaintInfo.CellRect : inner);
}

void TBaseGridTree::DrawRubberBand(QPainter& Canvas, int WindowOrgX, const QRect& SelectionRect,
                                   const QRect& TargetRect) {
  if (FDrawSelectionMode == smBlendedRectangle || (FStates & tsUseThemes)) {
    const QRect R = TargetRect.translated(WindowOrgX, 0).intersected(SelectionRect);
    if (!R.isEmpty()) {
      if (QImage* image = ImageOf(Canvas)) {
        const QRect device = R.translated(-WindowOrgX, 0);
        BlendOpaque(*image, device, FSelectionBlendFactor,
                    toolkit::ColorToRGB(FColors->SelectionRectangleBlendColor(), &palette()));
      } else {
        QColor translucent = ToColor(FColors->SelectionRectangleBlendColor());
        translucent.setAlpha(FSelectionBlendFactor);
        Canvas.fillRect(R, translucent);
      }
    }
    Canvas.save();
    Canvas.setPen(ToColor(FColors->SelectionRectangleBorderColor()));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(SelectionRect.adjusted(0, 0, -1, -1));
    Canvas.restore();
    return;
  }
  DrawFocusRect(Canvas, SelectionRect);
}

void TBaseGridTree::PaintDropMark(QPainter& Canvas, PGridNode, const QRect& R) {
  if (FLastDropMode != dmAbove && FLastDropMode != dmBelow) return;
  const int L = R.left(), T = R.top(), Rt = RightEdge(R), B = BottomEdge(R);
  QPolygon polygon;
  if (FLastDropMode == dmAbove)
    polygon << QPoint(L + 2, T) << QPoint(Rt - 2, T) << QPoint(Rt - 2, T + 6) << QPoint(Rt - 6, T + 2)
            << QPoint(L + 6, T + 2) << QPoint(L + 2, T + 6);
  else
    polygon << QPoint(L + 2, B - 1) << QPoint(Rt - 2, B - 1) << QPoint(Rt - 2, B - 8) << QPoint(Rt - 7, B - 3)
            << QPoint(L + 7, B - 3) << QPoint(L + 2, B - 8);
  Canvas.save();
  Canvas.setPen(Qt::NoPen);
  Canvas.setBrush(ToColor(FColors->DropMarkColor()));
  Canvas.drawPolygon(polygon);
  Canvas.restore();
}

// ---- The background picture ------------------------------------------------------------

QImage TBaseGridTree::RenderBackgroundPicture(int Width, int Height, TColor Color) const {
  QImage result(Width, Height, QImage::Format_ARGB32_Premultiplied);
  const bool transparent = FBackgroundImageTransparent || FBackground.hasAlphaChannel();
  if (transparent || FBackgroundImageTransparent) result.fill(ToColor(Color));
  QPainter painter(&result);
  painter.drawImage(0, 0, FBackground);
  return result;
}

void TBaseGridTree::PaintStaticBackground(QPainter& Canvas, QPoint Offset, const QRect& R, TColor Color) {
  Canvas.fillRect(R, ToColor(Color));
  if (FBackground.width() <= 0 || FBackground.height() <= 0) return;
  const QRect picture(FBackgroundOffsetX, FBackgroundOffsetY, FBackground.width(), FBackground.height());
  const QRect shown = R.translated(Offset).intersected(picture);
  if (shown.isEmpty()) return;
  const QImage rendered = RenderBackgroundPicture(FBackground.width(), FBackground.height(), Color);
  Canvas.drawImage(shown.topLeft() - Offset, rendered, shown.translated(-picture.topLeft()));
}

void TBaseGridTree::PaintTiledBackground(QPainter& Canvas, QPoint Offset, const QRect& R, TColor Color) {
  const int width = FBackground.width(), height = FBackground.height();
  // A picture without pixels cannot be tiled; the row keeps its plain colour.
  if (width <= 0 || height <= 0) {
    Canvas.fillRect(R, ToColor(Color));
    return;
  }
  const QImage rendered = RenderBackgroundPicture(width, height, Color);
  auto positiveMod = [](int value, int modulus) { return ((value % modulus) + modulus) % modulus; };
  int sourceY = positiveMod(R.top() + Offset.y() + FBackgroundOffsetY, height);
  for (int y = R.top(); y < BottomEdge(R);) {
    const int bandHeight = std::min(BottomEdge(R) - y, height - sourceY);
    int sourceX = positiveMod(R.left() + Offset.x() + FBackgroundOffsetX, width);
    for (int x = R.left(); x < RightEdge(R);) {
      const int tileWidth = std::min(RightEdge(R) - x, width - sourceX);
      Canvas.drawImage(QPoint(x, y), rendered, QRect(sourceX, sourceY, tileWidth, bandHeight));
      x += width - sourceX;
      sourceX = 0;
    }
    y += height - sourceY;
    sourceY = 0;
  }
}

// ---- Images, alignment ---------------------------------------------------------------------

const toolkit::TCustomImageList* TBaseGridTree::DoGetImageIndex(PGridNode Node, TGTImageKind Kind, TColumnIndex Column,
                                                          bool& Ghosted, int& Index) {
  const toolkit::TCustomImageList* list = Kind == ikState && StateImages() ? StateImages() : Images();
  if (OnGetImageIndexEx)
    OnGetImageIndexEx(this, Node, Kind, Column, Ghosted, Index, list);
  else if (OnGetImageIndex)
    OnGetImageIndex(this, Node, Kind, Column, Ghosted, Index);
  if (!list) Index = -1;
  return list;
}

void TBaseGridTree::FetchImageIndex(TGTPaintInfo& PaintInfo, TGTImageKind Kind, TGTImageSlotIndex Slot) {
  TGTImageSlot& slot = PaintInfo.ImageInfo[Slot];
  slot.ImageIndex = -1;
  slot.Ghosted = false;
  if (!OnGetImageIndexEx && !OnGetImageIndex) return;  // no handler: no image, nothing to ask
  const toolkit::TCustomImageList* list =
      DoGetImageIndex(PaintInfo.Node, Kind, PaintInfo.Column, slot.Ghosted, slot.ImageIndex);
  if (list) slot.ImageList = list;
}

int TBaseGridTree::ComputeVerticalAlignment(TGTPaintInfo& PaintInfo) {
  PGridNode node = PaintInfo.Node;
  const int height = node->NodeHeight;
  const int align = node->Align;
  const int buttonHeight = FButtonImages[0].height();
  switch (FNodeAlignment) {
    case naFromBottom: PaintInfo.VAlign = height - align; break;
    case naFromTop: PaintInfo.VAlign = align; break;
    case naProportional: {
      const TGTImageSlot& normal = PaintInfo.ImageInfo[slNormal];
      const TGTImageSlot& state = PaintInfo.ImageInfo[slState];
      int h = -1;
      if (normal.ImageIndex >= 0 && normal.ImageList)
        h = normal.ImageList->Height();
      else if (state.ImageIndex >= 0 && state.ImageList)
        h = state.ImageList->Height();
      else if (Has(toShowButtons))
        h = buttonHeight;
      PaintInfo.VAlign = h >= 0 ? (height - h) * align / 100 + h / 2 : height * align / 100;
      break;
    }
  }
  return PaintInfo.VAlign - buttonHeight / 2 - (buttonHeight & 1);
}

// ---- Dispatchers ------------------------------------------------------------------------

void TBaseGridTree::DoBeforePaint(QPainter& Canvas) {
  if (OnBeforePaint) OnBeforePaint(this, Canvas);
}

void TBaseGridTree::DoAfterPaint(QPainter& Canvas) {
  if (OnAfterPaint) OnAfterPaint(this, Canvas);
}

bool TBaseGridTree::DoBeforeItemPaint(QPainter& Canvas, PGridNode Node, const QRect& ItemRect) {
  bool customDraw = false;
  if (OnBeforeItemPaint) OnBeforeItemPaint(this, Canvas, Node, ItemRect, customDraw);
  return customDraw;
}

void TBaseGridTree::DoAfterItemPaint(QPainter& Canvas, PGridNode Node, const QRect& ItemRect) {
  if (OnAfterItemPaint) OnAfterItemPaint(this, Canvas, Node, ItemRect);
}

void TBaseGridTree::DoBeforeItemErase(QPainter& Canvas, PGridNode Node, const QRect& ItemRect, TColor& Color,
                                      TItemEraseAction& EraseAction) {
  if (OnBeforeItemErase) OnBeforeItemErase(this, Canvas, Node, ItemRect, Color, EraseAction);
}

void TBaseGridTree::DoAfterItemErase(QPainter& Canvas, PGridNode Node, const QRect& ItemRect) {
  if (OnAfterItemErase) OnAfterItemErase(this, Canvas, Node, ItemRect);
}

void TBaseGridTree::DoBeforeCellPaint(QPainter& Canvas, PGridNode Node, TColumnIndex Column,
                                      TGTCellPaintMode CellPaintMode, const QRect& CellRect, QRect& ContentRect) {
  if (!OnBeforeCellPaint) return;
  if (CellPaintMode == cpmGetContentMargin) SetRedrawSuspended(true);
  Canvas.setFont(font());
  OnBeforeCellPaint(this, Canvas, Node, Column, CellPaintMode, CellRect, ContentRect);
  if (CellPaintMode == cpmGetContentMargin) SetRedrawSuspended(false);
}

void TBaseGridTree::DoAfterCellPaint(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QRect& CellRect) {
  if (OnAfterCellPaint) OnAfterCellPaint(this, Canvas, Node, Column, CellRect);
}

bool TBaseGridTree::DoPaintBackground(QPainter& Canvas, const QRect& R) {
  bool handled = false;
  if (OnPaintBackground) OnPaintBackground(this, Canvas, R, handled);
  return handled;
}

void TBaseGridTree::DoBeforeDrawLineImage(PGridNode Node, int Level, int& PosX) {
  if (OnBeforeDrawTreeLine) OnBeforeDrawTreeLine(this, Node, Level, PosX);
}

void TBaseGridTree::DoGetLineStyle(toolkit::TPatternRows& Bits) {
  if (OnGetLineStyle) OnGetLineStyle(this, Bits);
}

void TBaseGridTree::DoColumnResize(TColumnIndex Column) {
  if (FLoading || !HandleAllocated()) return;
  for (PGridNode run = GetFirstInitialized(); run; run = GetNextInitialized(run))
    if (run->Has(vsMultiline)) run->States &= ~vsHeightMeasured;
  UpdateHorizontalScrollBar(true);
  TGridTreeColumns& columns = FHeader->Columns();
  if (columns.IsValidColumn(Column)) {
    QRect R = viewport()->rect();
    const TGridTreeColumn& column = columns.Items(Column);
    if (!HasAuto(toAutoSpanColumns))
      R.setRight(column.Left() + column.Width() +
                 (UseRightToLeftAlignment() ? ComputeRightToLeftOffset(false) : 0) - 1);
    else
      R.setLeft(column.Left());
    viewport()->update(R.united(QRect(column.Left(), 0, ClientWidth() - column.Left(), ClientHeight())));
    FHeader->Invalidate(&column, true);
  }
  if ((FHeader->States() & hsColumnWidthTracking) && !(FHeader->States() & hsResizing)) viewport()->repaint();
  if (OnColumnResize && !(FHeader->States() & hsResizing)) OnColumnResize(FHeader.get(), Column);
  // The edited cell moved or changed its width with the column.
  if (FStates & tsEditing) UpdateEditorBounds();
}

void TBaseGridTree::DoColumnVisibilityChanged(TColumnIndex Column, bool Visible) {
  if (OnColumnVisibilityChanged) OnColumnVisibilityChanged(this, Column, Visible);
}

void TBaseGridTree::DoHeaderDraw(QPainter& Canvas, TGridTreeColumn& Column, const QRect& R, bool Hover,
                                 bool Pressed, TGTDropMarkMode DropMark) {
  if (OnHeaderDraw) OnHeaderDraw(FHeader.get(), Canvas, &Column, R, Hover, Pressed, DropMark);
}

void TBaseGridTree::DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements) {
  if (OnHeaderDrawQueryElements) OnHeaderDrawQueryElements(FHeader.get(), PaintInfo, Elements);
}

void TBaseGridTree::DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements) {
  if (OnAdvancedHeaderDraw) OnAdvancedHeaderDraw(FHeader.get(), PaintInfo, Elements);
}

}  // namespace veltrum::grid
