// How the string tree paints and measures its text: the cell's text and the static
// text beside it, in the font and colour of the node's state (plain, hot, disabled,
// selected, drop target), shortened with "..." when a column is too narrow.
//
// Only cells that carry the selection are drawn in the selection's text colour: the
// focused column, or every column with full-row select. The other cells of a selected
// row keep the node colour, since their background is the tree's.
#include "treegrid/extras/StringTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridHeader.h"

#include <QFontMetrics>
#include <QPainter>

namespace veltrum::grid {

namespace {

}  // namespace

void TCustomGridStringTree::DoPaintNode(TGTPaintInfo& PaintInfo) {
  TGSTGetCellTextEventArgs e;
  e.Node = PaintInfo.Node;
  e.Column = PaintInfo.Column;
  e.CellText = FDefaultText;
  e.StaticTextAlignment = PaintInfo.Alignment;
  QueryCellText(e);
  QPainter& canvas = *PaintInfo.Canvas;
  canvas.save();
  if (!e.CellText.isEmpty()) DrawCellText(PaintInfo, e.CellText);
  if (FAlignment != taCenter && !MultiLine(PaintInfo.Node) && (StringOptions() & toShowStaticText) &&
      !e.StaticText.isEmpty())
    DrawStaticText(PaintInfo, e.StaticTextAlignment, e.StaticText);
  canvas.restore();
}

void TCustomGridStringTree::ApplyTextProperties(TGTPaintInfo& PaintInfo) {
  QPainter& canvas = *PaintInfo.Canvas;
  PGridNode node = PaintInfo.Node;
  QFont textFont = font();
  TColor colour = isEnabled() ? FColors->NodeFontColor() : FColors->DisabledColor();
  if (Has(toHotTrack) && node == FCurrentHotNode && !(FStates & tsUseExplorerTheme)) {
    textFont.setUnderline(true);
    colour = FColors->HotColor();
  }
  if ((PaintInfo.PaintOptions & poDrawSelection) &&
      (PaintInfo.Column == FFocusedColumn || HasSel(toFullRowSelect))) {
    if (node == FDropTargetNode) {
      if (FLastDropMode == dmOnNode || node->Has(vsSelected))
        colour = FColors->GetSelectedTextColor(hasFocus() || Has(toPopupMode));
    } else if (node->Has(vsSelected)) {
      colour = FColors->GetSelectedTextColor(hasFocus());
    }
  }
  canvas.setFont(textFont);
  canvas.setPen(ToColor(colour));
}

void TCustomGridStringTree::DrawCellText(TGTPaintInfo& PaintInfo, const QString& Text) {
  QPainter& canvas = *PaintInfo.Canvas;
  PGridNode node = PaintInfo.Node;
  ApplyTextProperties(PaintInfo);
  QRect R = PaintInfo.ContentRect.adjusted(FTextMargin, 0, -FTextMargin, 0);
  canvas.setBackgroundMode(Qt::TransparentMode);
  if (IsDisabled(node) || !isEnabled()) canvas.setPen(ToColor(FColors->DisabledColor()));
  if (MultiLine(node)) {
    DrawMultilineText(canvas, node, PaintInfo.Column, R, PaintInfo.Alignment, Text);
    return;
  }
  int ellipsisWidth = QFontMetrics(canvas.font()).horizontalAdvance(QStringLiteral("..."));
  const QFont before = canvas.font();
  FirePaintText(node, canvas, PaintInfo.Column, ttNormal);
  if (canvas.font() != before) {
    // The owner chose another font: the text is as wide as it is in that font.
    PaintInfo.NodeWidth = 2 * FTextMargin + MeasureCellText(&canvas, node, PaintInfo.Column, Text).width();
    ellipsisWidth = 0;
  }
  int format = Qt::AlignVCenter | Qt::TextSingleLine;
  QString shown = Text;
  if (PaintInfo.Column < 0) {
    format |= HorizontalAlignment(PaintInfo.Alignment);
  } else if (R.width() < PaintInfo.NodeWidth - 2 * FTextMargin) {
    // A shortened centred text starts at the left.
    shown = ShortenCellText(canvas, node, PaintInfo.Column, Text, R.width(), ellipsisWidth);
    format |= PaintInfo.Alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  } else {
    format |= HorizontalAlignment(PaintInfo.Alignment);
  }
  if (!shown.isEmpty()) RenderCellText(canvas, node, PaintInfo.Column, shown, R, format);
}

void TCustomGridStringTree::DrawStaticText(TGTPaintInfo& PaintInfo, TAlignment TextAlignment, const QString& Text) {
  QPainter& canvas = *PaintInfo.Canvas;
  PGridNode node = PaintInfo.Node;
  canvas.setFont(font());
  TColor colour = FColors->NodeFontColor();
  // The static text lies on the selection only when the whole row is selected.
  if (HasSel(toFullRowSelect)) {
    const bool selectedLook = node == FDropTargetNode ? FLastDropMode == dmOnNode || node->Has(vsSelected)
                                                      : node->Has(vsSelected) && (hasFocus() || Has(toPopupMode));
    if (selectedLook) colour = FColors->GetSelectedTextColor(hasFocus());
  }
  canvas.setPen(ToColor(colour));
  canvas.setBackgroundMode(Qt::TransparentMode);
  FirePaintText(node, canvas, PaintInfo.Column, ttStatic);
  if (IsDisabled(node) || !isEnabled()) canvas.setPen(ToColor(FColors->DisabledColor()));
  QRect R = PaintInfo.ContentRect;
  int format = Qt::AlignVCenter | Qt::TextSingleLine;
  if (TextAlignment == taRightJustify) {
    R.setRight(R.right() - FTextMargin);
    if (PaintInfo.Alignment == taRightJustify) R.setRight(R.right() - PaintInfo.NodeWidth);
    format |= Qt::AlignRight;
  } else {
    R.setLeft(R.left() + FTextMargin);
    if (PaintInfo.Alignment == taLeftJustify) R.setLeft(R.left() + PaintInfo.NodeWidth);
    format |= Qt::AlignLeft;
  }
  canvas.drawText(R, format, Text);
}

void TCustomGridStringTree::AdjustCellRect(TGTPaintInfo& PaintInfo, TColumnIndex& NextColumn) {
  TBaseGridTree::AdjustCellRect(PaintInfo, NextColumn);
  if (!HasAuto(toAutoSpanColumns) || !Header().UseColumns() || PaintInfo.BidiMode != bdLeftToRight) return;
  const TGridTreeColumns& columns = Header().Columns();
  while (NextColumn > NoColumn && columns.Items(NextColumn).BiDiMode() == bdLeftToRight &&
         IsCellEmpty(PaintInfo.Node, NextColumn)) {
    PaintInfo.CellRect.setWidth(PaintInfo.CellRect.width() + columns.Items(NextColumn).Width());
    NextColumn = columns.GetNextVisibleColumn(NextColumn);
  }
}

int TCustomGridStringTree::MeasureInTreeFont(QPainter* Canvas, PGridNode Node, TColumnIndex Column,
                                             TGSTTextType TextType, const QString& Text) {
  int width = 0;
  UseCanvas(Canvas, [&](QPainter& canvas) {
    canvas.save();
    canvas.setFont(font());
    FirePaintText(Node, canvas, Column, TextType);
    width = MeasureCellText(&canvas, Node, Column, Text).width();
    canvas.restore();
  });
  return width;
}

int TCustomGridStringTree::CellTextWidth(QPainter* Canvas, PGridNode Node, TColumnIndex Column, const QString& Text) {
  if (Text.isEmpty()) return 2 * FTextMargin;
  return 2 * FTextMargin + MeasureInTreeFont(Canvas, Node, Column, ttNormal, Text);
}

int TCustomGridStringTree::StaticTextWidth(QPainter* Canvas, PGridNode Node, TColumnIndex Column,
                                           const QString& Text) {
  if (Text.isEmpty() || FAlignment == taCenter || MultiLine(Node)) return 0;
  return MeasureInTreeFont(Canvas, Node, Column, ttStatic, Text) + FTextMargin;
}

int TCustomGridStringTree::DoGetNodeWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) {
  // A multiline node in a column fills the column.
  if (MultiLine(Node) && Header().Columns().IsValidColumn(Column)) return Header().Columns()[Column].Width();
  if (Column >= 0 && Column != Header().MainColumn()) return CellTextWidth(Canvas, Node, Column, Text(Node, Column));
  // The main column's width is kept in the node until something may have changed it.
  int width = CachedTextWidth(Node);
  if (width == 0 || Header().doingAutoFitColumns()) {
    width = CellTextWidth(Canvas, Node, Column, Text(Node, Column));
    SetCachedTextWidth(Node, width);
  }
  return width;
}

int TCustomGridStringTree::DoGetNodeExtraWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) {
  if (!(StringOptions() & toShowStaticText)) return 0;
  return StaticTextWidth(Canvas, Node, Column, StaticText(Node, Column));
}

}  // namespace veltrum::grid
