// Painting the header: the background, each visible column's cell (through the
// style's header section, or the classic raised edges when the tree is not theme
// aware), the glyph, the caption shortened or wrapped, the sort triangle and the
// drop mark, with the owner-draw hooks.
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/DrawingUtils.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

#include <algorithm>

namespace veltrum::grid {

namespace {

QSize SortGlyphSize(const TBaseGridTree& tree) { return {tree.ScaledPixels(16), tree.ScaledPixels(4)}; }

// The size a column's header glyph takes: the tree's check images for a check box, the
// header's images otherwise; nothing without the list.
QSize HeaderGlyphSize(const TBaseGridTree& tree, bool checkBox) {
  const toolkit::TCustomImageList* list = checkBox ? tree.CheckImages() : tree.Header().Images();
  return list ? QSize(list->Width(), list->Height()) : QSize(0, 0);
}

}  // namespace

void THeaderPaintInfo::DrawSortArrow(TSortDirection Direction) const {
  QPainter& canvas = *TargetCanvas;
  const int S = SortGlyphSize.height();
  const QPoint o = SortGlyphPos;
  QPolygon triangle;
  if (Direction == sdAscending)
    triangle << o + QPoint(0, S) << o + QPoint(S, 0) << o + QPoint(2 * S, S);
  else
    triangle << o << o + QPoint(S, S) << o + QPoint(2 * S, 0);
  canvas.save();
  canvas.setPen(QColor(128, 128, 128));
  canvas.setBrush(QColor(128, 128, 128));
  canvas.drawPolygon(triangle);
  canvas.restore();
}

void THeaderPaintInfo::DrawDropMark(int S) const {
  QPainter& canvas = *TargetCanvas;
  const int Y = (PaintRectangle.top() + BottomEdge(PaintRectangle) - 3 * S) / 2;
  QPolygon triangle;
  if (DropMark == dmmLeft) {
    const QPoint o(PaintRectangle.left(), Y);
    triangle << o + QPoint(S, 0) << o + QPoint(0, S) << o + QPoint(S, 2 * S);
  } else {
    const QPoint o(RightEdge(PaintRectangle) - S - S / 2, Y);
    triangle << o << o + QPoint(S, S) << o + QPoint(0, 2 * S);
  }
  canvas.save();
  canvas.setBrush(canvas.pen().color());
  canvas.drawPolygon(triangle);
  canvas.restore();
}

int TGridTreeColumn::CaptionWidth() const {
  TBaseGridTree* tree = Tree();
  TGTHeader* header = Header();
  THeaderPaintInfo info;
  info.Column = const_cast<TGridTreeColumn*>(this);
  info.ShowHeaderGlyph = header->Has(hoShowImages) && ((header->Images() && FImageIndex >= 0) || FCheckBox);
  info.ShowSortGlyph = header->SortColumn() >= 0 && header->SortColumn() == Index() && header->Has(hoShowSortGlyphs);
  if (header->Has(hoOwnerDraw) && tree->OnAdvancedHeaderDraw && tree->OnHeaderDrawQueryElements) {
    THeaderPaintElements elements = 0;
    tree->OnHeaderDrawQueryElements(header, info, elements);
  }
  if (FText.isEmpty() && !info.ShowHeaderGlyph && !info.ShowSortGlyph) return 0;
  QSize glyph(0, 0);
  if (info.ShowHeaderGlyph) glyph = HeaderGlyphSize(*tree, FCheckBox);
  const QSize sortGlyph = info.ShowSortGlyph ? SortGlyphSize(*tree) : QSize(0, 0);
  int result = FText.isEmpty() ? 0 : QFontMetrics(header->Font()).horizontalAdvance(FText) + 2;
  if (info.ShowHeaderGlyph) {
    if (FLayout == blGlyphLeft || FLayout == blGlyphRight)
      result += glyph.width() + FSpacing;
    else
      result = std::max(result, glyph.width());
  }
  if (info.ShowSortGlyph) result += sortGlyph.width() + FSpacing + 2;
  return result;
}

namespace {

// Sizes and places of a header cell's glyph, sort glyph and caption, relative to
// the cell's paint rectangle while they are arranged.
struct CaptionLayout {
  int W = 0, H = 0;
  int margin = 0, spacing = 0, gap = 0;
  bool rtl = false, sideLayout = true, glyphShown = false, sortShown = false;
  TGTHeaderColumnLayout layout = blGlyphLeft;
  QSize glyph, sortSize, textSize;
  QPoint glyphPos, sortPos;
  int textX = 0, textY = 0;
};

void PlaceVertically(CaptionLayout& c) {
  if (c.sideLayout) {
    c.glyphPos.setY((c.H - c.glyph.height()) / 2);
    c.textY = std::max((c.H - c.textSize.height()) / 2, -5);
  } else if (c.layout == blGlyphTop) {
    c.glyphPos.setY((c.H - c.glyph.height() - c.textSize.height() - c.gap) / 2);
    c.textY = c.glyphPos.y() + c.glyph.height() + c.gap;
  } else {
    c.textY = (c.H - c.glyph.height() - c.textSize.height() - c.gap) / 2;
    c.glyphPos.setY(c.textY + c.textSize.height() + c.gap);
  }
}

void PlaceLeft(CaptionLayout& c) {
  int X = c.margin;
  if (c.rtl && c.sortShown) {
    c.sortPos.setX(X);
    X += c.sortSize.width() + c.spacing;
  }
  if (!c.sideLayout) {
    c.textX = X;
    if (c.glyphShown) {
      c.glyphPos.setX(std::max((c.W - c.glyph.width()) / 2, X));
      X = std::max(c.textX + c.textSize.width() + c.gap, c.glyphPos.x() + c.glyph.width() + c.spacing);
    } else {
      X = c.textX + c.textSize.width() + c.gap;
    }
  } else {
    if (c.glyphShown && c.layout == blGlyphLeft) {
      c.glyphPos.setX(X);
      X += c.glyph.width() + c.spacing;
    }
    c.textX = X;
    X += c.textSize.width() + c.gap;
    if (c.glyphShown && c.layout == blGlyphRight) {
      c.glyphPos.setX(X);
      X += c.glyph.width() + c.spacing;
    }
  }
  if (!c.rtl && c.sortShown) c.sortPos.setX(X);
}

void PlaceCentred(CaptionLayout& c) {
  if (!c.sideLayout) {
    c.glyphPos.setX((c.W - c.glyph.width()) / 2);
    c.textX = (c.W - c.textSize.width()) / 2 - (c.sortShown ? c.sortSize.width() / 2 : 0);
  } else {
    int X = (c.W - c.glyph.width() - c.gap - c.textSize.width()) / 2;
    if (c.glyphShown && c.layout == blGlyphLeft) {
      c.glyphPos.setX(X);
      X += c.glyph.width() + c.gap;
    }
    c.textX = X;
    X += c.textSize.width() + c.gap;
    if (c.glyphShown && c.layout == blGlyphRight) c.glyphPos.setX(X);
  }
  const int minX = c.glyphShown ? std::min(c.glyphPos.x(), c.textX) : c.textX;
  const int maxX = c.glyphShown ? std::max(c.glyphPos.x() + c.glyph.width(), c.textX + c.textSize.width())
                                : c.textX + c.textSize.width();
  if (c.sortShown) c.sortPos.setX(c.rtl ? minX - c.spacing - c.sortSize.width() : maxX + c.spacing);
}

void PlaceRight(CaptionLayout& c) {
  int X = c.W - c.margin;
  if (!c.rtl && c.sortShown) {
    X -= c.sortSize.width();
    c.sortPos.setX(X);
    X -= c.spacing;
  }
  if (!c.sideLayout) {
    c.textX = X - c.textSize.width();
    if (c.glyphShown) {
      c.glyphPos.setX((c.W - c.glyph.width()) / 2);
      if (c.glyphPos.x() + c.glyph.width() > X) c.glyphPos.setX(X - c.glyph.width() - c.spacing);
      X = std::min(c.textX - c.gap, c.glyphPos.x() - c.spacing);
    } else {
      X = c.textX - c.gap;
    }
  } else {
    if (c.glyphShown && c.layout == blGlyphRight) {
      c.glyphPos.setX(X - c.glyph.width());
      X = c.glyphPos.x() - c.spacing;
    }
    c.textX = X - c.textSize.width();
    X = c.textX - c.gap;
    if (c.glyphShown && c.layout == blGlyphLeft) {
      c.glyphPos.setX(X - c.glyph.width());
      X = c.glyphPos.x() - c.spacing;
    }
  }
  if (c.rtl && c.sortShown) c.sortPos.setX(X - c.sortSize.width());
}

}  // namespace

void TGridTreeColumn::ArrangeCaptionElements(THeaderPaintInfo& PaintInfo, int /*DrawFormat*/) const {
  const bool useText = !FText.isEmpty();
  if (!useText && !PaintInfo.ShowHeaderGlyph && !PaintInfo.ShowSortGlyph) return;
  TGTHeader* header = Header();
  CaptionLayout c;
  c.rtl = UseRightToLeftReading();
  c.W = PaintInfo.PaintRectangle.width();
  c.H = PaintInfo.PaintRectangle.height();
  c.margin = FMargin;
  c.spacing = FSpacing;
  c.layout = FLayout;
  c.glyphShown = PaintInfo.ShowHeaderGlyph;
  c.sortShown = PaintInfo.ShowSortGlyph;
  c.sideLayout = FLayout == blGlyphLeft || FLayout == blGlyphRight || !c.glyphShown;
  c.glyph = c.glyphShown ? HeaderGlyphSize(*Tree(), FCheckBox) : QSize(0, 0);
  c.sortSize = c.sortShown ? SortGlyphSize(*Tree()) : QSize(0, 0);
  c.sortPos = QPoint(0, (c.H - c.sortSize.height()) / 2);
  const QFontMetrics metrics(header->Font());
  c.textSize = QSize(0, 0);
  if (useText) {
    if (!Has(coWrapCaption)) {
      FCaptionText = FText;
      c.textSize = QSize(metrics.horizontalAdvance(FText) + 2, metrics.height());
    } else {
      if (FCaptionText.isEmpty()) FCaptionText = WrapText(metrics, FText, PaintInfo.PaintRectangle, c.rtl);
      c.textSize = QSize(c.W, MeasureTextBounds(metrics, FCaptionText, QRect(0, 0, c.W, c.H), 0).height());
    }
  }
  c.gap = useText ? FSpacing : 0;
  if (!useText && !c.glyphShown) {
    c.sortPos = QPoint((c.W - c.sortSize.width()) / 2, (c.H - c.sortSize.height()) / 2);
  } else {
    PlaceVertically(c);
    const TAlignment alignment = c.rtl ? MirroredAlignment(CaptionAlignment()) : CaptionAlignment();
    if (alignment == taLeftJustify)
      PlaceLeft(c);
    else if (alignment == taCenter)
      PlaceCentred(c);
    else
      PlaceRight(c);
  }
  // Final limits inside the margins.
  int minX = FMargin, maxX = c.W - FMargin;
  const QPoint origin = PaintInfo.PaintRectangle.topLeft();
  if (c.sortShown) {
    if (!c.rtl) {
      if (c.sortPos.x() + c.sortSize.width() > maxX) c.sortPos.setX(maxX - c.sortSize.width());
      maxX = c.sortPos.x() - FSpacing;
    }
    c.sortPos.setX(std::max(c.sortPos.x(), minX));
    if (c.rtl) minX = c.sortPos.x() + c.sortSize.width() + FSpacing;
    PaintInfo.SortGlyphPos = c.sortPos + origin;
  }
  PaintInfo.SortGlyphSize = c.sortSize;
  if (c.glyphShown) {
    if (c.glyphPos.x() + c.glyph.width() > maxX) c.glyphPos.setX(maxX - c.glyph.width());
    if (FLayout == blGlyphRight) maxX = c.glyphPos.x() - FSpacing;
    c.glyphPos.setX(std::max(c.glyphPos.x(), minX));
    if (FLayout == blGlyphLeft) minX = c.glyphPos.x() + c.glyph.width() + FSpacing;
    if (!(Index() == header->MainColumn() && !FCheckBox)) c.glyphPos.rx() -= 2;
    PaintInfo.GlyphPos = c.glyphPos + origin;
  }
  QRect text(std::max(c.textX, minX), c.textY, c.textSize.width(), c.textSize.height());
  if (RightEdge(text) > maxX) text.setRight(maxX - 1);
  PaintInfo.TextRectangle = text.translated(origin);
  if (Has(coWrapCaption) && useText) FCaptionText = WrapText(metrics, FText, PaintInfo.TextRectangle, c.rtl);
}

void TGridTreeColumns::DrawCaptionText(QPainter& canvas, const QString& caption, const QRect& bounds, bool enabled,
                                       bool hot, int drawFormat, bool wrap) const {
  TBaseGridTree* tree = Tree();
  const QFontMetrics metrics(canvas.font());
  QString text = caption;
  if (!wrap && metrics.horizontalAdvance(text) > bounds.width()) text = EllipsizeText(metrics, text, bounds.width());
  const int flags = drawFormat | Qt::AlignVCenter | (wrap ? Qt::TextWordWrap : 0);
  if (enabled) {
    canvas.setPen(tree->ToColor(hot ? tree->Colors().HeaderHotColor() : tree->Colors().HeaderFontColor()));
    canvas.drawText(bounds, flags, text);
    return;
  }
  canvas.setPen(tree->ToColor(toolkit::clBtnHighlight));
  canvas.drawText(bounds.translated(1, 1), flags, text);
  canvas.setPen(tree->ToColor(toolkit::clBtnShadow));
  canvas.drawText(bounds, flags, text);
}

void TGridTreeColumns::PaintHeader(QPainter& canvas, const QRect& R, int HOffset) {
  const int fixedWidth = GetVisibleFixedWidth();
  TBaseGridTree* tree = Tree();
  const int rtlOffset = tree->UseRightToLeftAlignment() ? tree->ComputeRightToLeftOffset(false) : 0;
  const int height = R.height();
  // The scrolling part first; the fixed part is painted over it where it lies.
  PaintHeader(canvas, QRect(fixedWidth - HOffset, 0, RightEdge(R) - fixedWidth, height),
              QPoint(R.left() + fixedWidth, R.top()), rtlOffset);
  if (fixedWidth > 0)
    PaintHeader(canvas, QRect(0, 0, std::min(RightEdge(R), fixedWidth), height), R.topLeft(), rtlOffset);
}

void TGridTreeColumns::PaintHeaderBackground(THeaderPaintInfo& info, const QRect& area, bool advanced) {
  TBaseGridTree* tree = Tree();
  QPainter& canvas = *info.TargetCanvas;
  THeaderPaintElements elements = 0;
  if (advanced) {
    info.PaintRectangle = area;
    info.Column = nullptr;
    tree->DoHeaderDrawQueryElements(info, elements);
  }
  if (elements & hpeBackground) {
    tree->DoAdvancedHeaderDraw(info, hpeBackground);
  } else if (tree->TreeStates() & tsUseThemes) {
    QStyleOptionHeader option;
    option.initFrom(tree);
    option.rect = area;
    option.state |= QStyle::State_Raised;
    tree->style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, &canvas, tree);
  } else {
    canvas.fillRect(area, tree->ToColor(FHeader->Background()));
  }
}

void TGridTreeColumns::PaintHeader(QPainter& canvas, const QRect& R, QPoint Target, int RTLOffset) {
  if (R.isEmpty()) return;
  TBaseGridTree* tree = Tree();
  const bool advanced = FHeader->Has(hoOwnerDraw) && tree->OnAdvancedHeaderDraw && tree->OnHeaderDrawQueryElements;
  const bool ownerDraw = FHeader->Has(hoOwnerDraw) && tree->OnHeaderDraw && !advanced;
  THeaderPaintInfo info;
  info.TargetCanvas = &canvas;
  canvas.setFont(FHeader->Font());
  const int headerHeight = FHeader->Height();
  PaintHeaderBackground(info, QRect(Target.x(), Target.y(), R.width(), headerHeight), advanced);
  const QRect area = RectFromEdges(std::max(R.left(), 0), std::max(R.top(), 0), std::min(RightEdge(R), TotalWidth()),
                                   std::min(BottomEdge(R), headerHeight));
  if (area.width() <= 0) return;
  const int limit = Target.x() + area.width() + RTLOffset;
  TColumnIndex run = ColumnFromPosition(QPoint(area.left() + RTLOffset, 0), false);
  if (run < 0) return;
  int cellLeft = Target.x() - area.left() + Items(run).FLeft + RTLOffset;
  const int cellTop = Target.y();
  const int cellBottom = Target.y() + area.height();
  while (run >= 0 && cellLeft < limit) {
    TGridTreeColumn& column = Items(run);
    const int cellRight = cellLeft + column.FWidth;
    canvas.save();
    canvas.setClipRect(RectFromEdges(std::max(cellLeft, Target.x()), Target.y() + area.top(),
                                     std::min(cellRight, limit), cellBottom),
                       Qt::IntersectClip);
    PaintHeaderCell(info, column, RectFromEdges(cellLeft, cellTop, cellRight, cellBottom), advanced, ownerDraw);
    canvas.restore();
    cellLeft = cellRight;
    run = GetNextVisibleColumn(run);
  }
}

void TGridTreeColumns::PaintCellFrame(QPainter& canvas, const QRect& cell, bool pressed, bool hot,
                                      bool showRightBorder, const TGridTreeColumn& column) {
  TBaseGridTree* tree = Tree();
  if (tree->TreeStates() & tsUseThemes) {
    QStyleOptionHeader option;
    option.initFrom(tree);
    option.rect = cell;
    option.state |= QStyle::State_Raised;
    if (pressed) option.state |= QStyle::State_Sunken;
    if (hot) option.state |= QStyle::State_MouseOver;
    option.position = QStyleOptionHeader::Middle;
    option.section = column.Index();
    tree->style()->drawControl(QStyle::CE_HeaderSection, &option, &canvas, tree);
    return;
  }
  const QPalette& pal = tree->palette();
  const QRect frame = showRightBorder ? cell : cell.adjusted(0, 0, 1, 0);
  const QBrush fill = pal.button();
  switch (FHeader->Style()) {
    case hsThickButtons:
      if (pressed)
        qDrawShadePanel(&canvas, frame, pal, true, 1, &fill);
      else
        qDrawWinButton(&canvas, frame, pal, false, &fill);
      break;
    case hsFlatButtons:
      qDrawShadePanel(&canvas, frame, pal, pressed, 1, &fill);
      break;
    case hsPlates:
      // A plate lies soft until the pointer is over it: then its edge is raised.
      if (pressed || hot) {
        qDrawShadePanel(&canvas, frame, pal, pressed, 1, &fill);
      } else {
        QPalette soft = pal;
        soft.setColor(QPalette::Light, pal.color(QPalette::Midlight));
        soft.setColor(QPalette::Dark, pal.color(QPalette::Mid));
        qDrawShadePanel(&canvas, frame, soft, false, 1, &fill);
      }
      break;
  }
}

void TGridTreeColumns::PaintHeaderCell(THeaderPaintInfo& info, TGridTreeColumn& column, const QRect& cell,
                                       bool advanced, bool ownerDraw) {
  TBaseGridTree* tree = Tree();
  QPainter& canvas = *info.TargetCanvas;
  const TColumnIndex index = column.Index();
  info.Column = &column;
  info.IsHoverIndex = index == FHoverIndex && FHeader->Has(hoHotTrack) && column.Has(coEnabled);
  info.IsDownIndex = index == FDownIndex && !FCheckBoxHit;
  info.DropMark = dmmNone;
  if (column.Has(coShowDropMark) && index == FDropTarget && index != FDragIndex && IsValidColumn(FDragIndex)) {
    info.DropMark = FDropBefore ? dmmLeft : dmmRight;
    const TColumnPosition dragged = Items(FDragIndex).Position();
    const TColumnPosition target = column.Position();
    if ((info.DropMark == dmmLeft && dragged == (target > 0 ? target - 1 : 0)) ||
        (info.DropMark == dmmRight && dragged == target + 1))
      info.DropMark = dmmNone;
  }
  info.IsEnabled = column.Has(coEnabled) && tree->isEnabled();
  info.ShowHeaderGlyph = FHeader->Has(hoShowImages) &&
                         ((FHeader->Images() && column.ImageIndex() >= 0) || column.CheckBox());
  info.ShowSortGlyph = index == FHeader->SortColumn() && FHeader->Has(hoShowSortGlyphs);
  info.PaintRectangle = cell;
  if (column.Style() == vsOwnerDraw && ownerDraw) {
    tree->DoHeaderDraw(canvas, column, cell, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
    return;
  }
  THeaderPaintElements elements = 0;
  if (advanced) tree->DoHeaderDrawQueryElements(info, elements);
  const bool showRightBorder = FHeader->Style() == hsThickButtons || !FHeader->Has(hoAutoResize) ||
                               tree->frameShape() == QFrame::NoFrame || index < Count() - 1;
  if (elements & hpeBackground)
    tree->DoAdvancedHeaderDraw(info, hpeBackground);
  else
    PaintCellFrame(canvas, cell, info.IsDownIndex, info.IsHoverIndex && column.Has(coAllowClick), showRightBorder,
                   column);
  info.PaintRectangle = cell.adjusted(2, 2, -2, -2);
  const TAlignment alignment = column.UseRightToLeftReading() ? MirroredAlignment(column.CaptionAlignment())
                                                              : column.CaptionAlignment();
  int drawFormat = HorizontalAlignment(alignment);
  column.ArrangeCaptionElements(info, drawFormat);
  if (info.IsDownIndex) {
    info.TextRectangle.translate(1, 1);
    info.GlyphPos += QPoint(1, 1);
    info.SortGlyphPos += QPoint(1, 1);
  }
  elements &= ~hpeBackground;
  column.FHasImage = false;
  // A check-box column shows the tree's check image for its type and state instead.
  const toolkit::TCustomImageList* glyphs = column.CheckBox() ? tree->CheckImages() : FHeader->Images();
  if (!(elements & hpeHeaderGlyph) && info.ShowHeaderGlyph && glyphs) {
    const bool overlapsSort = info.ShowSortGlyph && !column.UseRightToLeftReading() &&
                              info.GlyphPos.x() + glyphs->Width() > info.SortGlyphPos.x();
    if (!overlapsSort) {
      const int image = column.CheckBox()
                            ? tree->GetCheckImageIndex(nullptr, column.CheckType(), column.CheckState(), info.IsEnabled)
                            : column.ImageIndex();
      glyphs->Draw(canvas, info.GlyphPos.x(), info.GlyphPos.y(), image, info.IsEnabled);
      column.FHasImage = true;
      column.FImageRect = QRect(info.GlyphPos, QSize(glyphs->Width(), glyphs->Height()));
    }
  }
  if (!(elements & hpeText) && !column.Text().isEmpty()) {
    const bool wrap = column.Has(coWrapCaption);
    const bool hot = info.IsHoverIndex && !(tree->TreeStates() & tsUseThemes);
    DrawCaptionText(canvas, wrap ? column.CaptionText() : column.Text(), info.TextRectangle, info.IsEnabled, hot,
                    drawFormat, wrap);
  }
  if (!(elements & hpeSortGlyph) && info.ShowSortGlyph) info.DrawSortArrow(FHeader->SortDirection());
  if (!(elements & hpeDropMark) && info.DropMark != dmmNone) info.DrawDropMark(tree->ScaledPixels(5));
  if (elements) {
    canvas.save();
    tree->DoAdvancedHeaderDraw(info, elements);
    canvas.restore();
  }
}

}  // namespace veltrum::grid
