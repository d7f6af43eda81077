// The string tree's hints: texts from OnGetHint or the cell, and the text geometry the
// hint window places a tooltip with.
#include "treegrid/extras/StringTree.h"

#include <QFontMetrics>
#include <QPainter>

namespace veltrum::grid {

QString TCustomGridStringTree::DoGetNodeHint(PGridNode Node, TColumnIndex Column,
                                             TGTTooltipLineBreakStyle& LineBreakStyle) {
  QString hint = TBaseGridTree::DoGetNodeHint(Node, Column, LineBreakStyle);
  if (OnGetHint) OnGetHint(this, Node, Column, LineBreakStyle, hint);
  return hint;
}

QString TCustomGridStringTree::DoGetNodeTooltip(PGridNode Node, TColumnIndex Column,
                                                TGTTooltipLineBreakStyle& LineBreakStyle) {
  LineBreakStyle = hlbDefault;
  if (!OnGetHint) return Text(Node, Column);
  QString hint;
  OnGetHint(this, Node, Column, LineBreakStyle, hint);
  return hint;
}

void TCustomGridStringTree::GetTextInfo(PGridNode Node, TColumnIndex Column, QFont& AFont, QRect& R,
                                        QString& Text) {
  TBaseGridTree::GetTextInfo(Node, Column, AFont, R, Text);
  if (!Node) return;
  // The paint-text event may change the font; whatever it sets is what the cell shows.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter canvas(&scratch);
  canvas.setFont(AFont);
  FirePaintText(Node, canvas, Column, ttNormal);
  AFont = canvas.font();
  const int fontHeight = QFontMetrics(AFont).height();
  Text = this->Text(Node, Column);
  R = GetDisplayRect(Node, Column, true, !Node->Has(vsMultiline));
  if (Has(toShowHorzGridLines)) R.setBottom(R.bottom() - 1);
  const int middle = R.top() + R.height() / 2;
  R.setTop(middle - fontHeight / 2);
  R.setHeight(fontHeight);
}

}  // namespace veltrum::grid
