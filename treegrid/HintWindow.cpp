// The hint window: its size for node hints and tooltips, and its painting.
#include "treegrid/HintWindow.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include "platform/toolkit/ApplicationException.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace veltrum::grid {

TGridTreeHintWindow::TGridTreeHintWindow(TBaseGridTree* Tree)
    : QWidget(Tree, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), FTree(Tree) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);  // nothing is erased: paint covers every pixel
  setFocusPolicy(Qt::NoFocus);
}

void TGridTreeHintWindow::TakeCellReading() {
  const TGridTreeColumns& columns = FTree->Header().Columns();
  const bool ofColumn = FHintData.Column >= 0 && columns.IsValidColumn(FHintData.Column);
  FHintData.BidiMode = ofColumn ? columns[FHintData.Column].BiDiMode() : FTree->BiDiMode();
  FHintData.Alignment = ofColumn ? columns[FHintData.Column].Alignment() : FTree->Alignment();
  if (FHintData.BidiMode != bdLeftToRight) FHintData.Alignment = MirroredAlignment(FHintData.Alignment);
}

void TGridTreeHintWindow::ForgetRow() {
  hide();
  FHintData.Node = nullptr;
}

bool TGridTreeHintWindow::IsTooltip() const { return FHintData.Node && FTree->HintMode == hmTooltip; }

QFont TGridTreeHintWindow::HintFont() const {
  if (IsTooltip()) {
    QFont font = FTree->font();
    QRect r;
    QString text;
    FTree->GetTextInfo(FHintData.Node, FHintData.Column, font, r, text);
    return font;
  }
  return QToolTip::font();
}

QRect TGridTreeHintWindow::CalcHintRect(int MaxWidth, const QString& Hint, const TGTHintData* Data) {
  try {
    return MeasureHint(MaxWidth, Hint, Data);
  } catch (...) {
    // Only the owner's events raise here, and they run before any part of the rectangle
    // is known: the hint is empty, and the application shows what went wrong.
    toolkit::HandleApplicationException(std::current_exception());
    return {};
  }
}

QRect TGridTreeHintWindow::MeasureHint(int MaxWidth, const QString& Hint, const TGTHintData* Data) {
  if (!Data) return {};
  setLayoutDirection(Qt::LeftToRight);
  FHintData = *Data;
  if (FHintData.Node && !FHintData.HintRect.isEmpty()) return FHintData.HintRect;
  TakeCellReading();
  const QFont font = HintFont();
  FTextHeight = QFontMetrics(font).height();
  if (Hint.isEmpty()) return {};
  const int extra = FTree->TextMargin() + FTree->Margin() + FTree->ScaledPixels(4);
  if (!IsTooltip()) {
    QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, MaxWidth, FTextHeight), Qt::TextWordWrap, Hint);
    r.moveTopLeft(QPoint(0, 0));
    r.setBottom(r.bottom() + FTree->ScaledPixels(6) - 4);
    r.setRight(r.right() + extra);
    return r;
  }
  TGTTooltipLineBreakStyle style = FHintData.LineBreakStyle;
  if (style == hlbDefault) style = FHintData.Node->Has(vsMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
  FHintData.LineBreakStyle = style;
  QRect r = TooltipRect(MaxWidth, Hint, font, style);
  if (r.isEmpty()) return {};
  r.adjust(-1, -1, 1, 1);
  r.moveTopLeft(QPoint(-1, -1));
  return r;
}

QRect TGridTreeHintWindow::TooltipRect(int MaxWidth, const QString& Hint, const QFont& Font,
                                       TGTTooltipLineBreakStyle Style) {
  const QFontMetrics metrics(Font);
  if (Style == hlbForceSingleLine) {
    QRect r = FTree->FLastHintRect;
    const QRect measured = metrics.boundingRect(QRect(0, 0, MaxWidth, FTextHeight), Qt::TextWordWrap, Hint);
    if (measured.width() != r.width())
      r.setWidth(measured.width() + FTree->TextMargin() + FTree->Margin() + FTree->ScaledPixels(4));
    if (FTree->Has(toShowHorzGridLines)) r.setBottom(r.bottom() - 1);
    return r;
  }
  QRect r = FTree->GetDisplayRect(FHintData.Node, FHintData.Column, true);
  const QRect measured = metrics.boundingRect(r, Qt::TextWordWrap | HorizontalAlignment(FHintData.Alignment), Hint);
  // The margin goes where the text ends: on its left in right-to-left reading.
  if (FHintData.BidiMode != bdLeftToRight)
    r.setLeft(measured.left() - FTree->TextMargin() + 1);
  else
    r.setRight(measured.right() + FTree->TextMargin());
  r.setRight(r.right() + 1);
  r.setBottom(measured.bottom());
  // A multi-line text that fits its cell needs no tooltip.
  const TGridTreeColumns& columns = FTree->Header().Columns();
  if (FTree->Header().UseColumns() && columns.IsValidColumn(FHintData.Column)) {
    const bool fitsCell = static_cast<int>(FHintData.Node->NodeHeight) + 2 >= r.height() &&
                          columns[FHintData.Column].Width() + 2 >= r.width();
    const bool inside = r.right() < FTree->ClientWidth() + 3 && r.bottom() < FTree->ClientHeight() + 3 &&
                        r.left() >= 0 && r.top() >= 0;
    if (fitsCell && inside) return {};
  }
  return r;
}

void TGridTreeHintWindow::ActivateHint(QPoint ScreenPos, const TGTHintData& Data) {
  const QScreen* screen = QGuiApplication::screenAt(ScreenPos);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const int maxWidth = screen ? screen->availableGeometry().width() : 1024;
  const QRect r = CalcHintRect(maxWidth, Data.HintText, &Data);
  if (r.isEmpty()) {
    hide();
    return;
  }
  setGeometry(QRect(ScreenPos + r.topLeft(), r.size()));
  show();
  update();
}

void TGridTreeHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = QToolTip::font();
  int textTop = 2;
  const bool multiLine = IsTooltip() && FHintData.LineBreakStyle == hlbForceMultiLine;
  if (IsTooltip()) {
    QRect textRect;
    QString text;
    FTree->GetTextInfo(FHintData.Node, FHintData.Column, font, textRect, text);
    const int textHeight = textRect.isEmpty() ? QFontMetrics(font).height() : textRect.height();
    textTop = multiLine ? 1 : (height() - textHeight) / 2;
  }
  QRect R = rect();
  const TGTHintKind kind = FHintData.Node ? FTree->DoGetHintKind(FHintData.Node, FHintData.Column) : vhkText;
  if (kind == vhkOwnerDraw) {
    painter.fillRect(R, palette().toolTipBase());
    FTree->DoDrawHint(painter, FHintData.Node, R, FHintData.Column);
    return;
  }
  const QPalette& colours = FTree->palette();
  QColor textColour = colours.color(QPalette::ToolTipText);
  if (const std::optional<TGTControlStyle>& style = FTree->ControlStyle()) {
    // The tree's own style: its tooltip gradient from top to bottom inside a line in its
    // text colour; what the style leaves out is the system's.
    auto orSystem = [&](const QColor& colour, QPalette::ColorRole role) {
      return colour.isValid() ? colour : colours.color(role);
    };
    textColour = orSystem(style->TooltipText, QPalette::ToolTipText);
    painter.fillRect(R, textColour);
    R.adjust(1, 1, -1, -1);
    QLinearGradient gradient(0, R.top(), 0, R.bottom() + 1);
    gradient.setColorAt(0, orSystem(style->TooltipGradientStart, QPalette::ToolTipBase));
    gradient.setColorAt(1, orSystem(style->TooltipGradientEnd, QPalette::ToolTipBase));
    painter.fillRect(R, gradient);
  } else if (TreeGlobals().PlatformIsV6 && (FTree->Has(toThemeAware) || FTree->Has(toUseExplorerTheme))) {
    // A theme-aware tree shows the style's own tooltip panel.
    QStyleOption panel;
    panel.initFrom(this);
    panel.palette = colours;
    panel.rect = R;
    FTree->style()->drawPrimitive(QStyle::PE_PanelTipLabel, &panel, &painter, this);
  } else {
    painter.fillRect(R, colours.toolTipBase());
    painter.setPen(Qt::black);
    painter.drawRect(R.adjusted(0, 0, -1, -1));
  }
  R.adjust(1, 1, -1, -1);
  R.setTop(textTop);
  R.setLeft(R.left() + 3);
  painter.setFont(font);
  painter.setPen(textColour);
  painter.drawText(R, Qt::AlignLeft | Qt::AlignTop | (multiLine ? Qt::TextWordWrap : 0), FHintData.HintText);
}

}  // namespace veltrum::grid
