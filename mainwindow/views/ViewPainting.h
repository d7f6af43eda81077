// The cell painting the folder tree and the file list share: the row prologue (font,
// alternate rows, text rectangle, text colour), the icon of column 0, the percentage
// bar and single-line cell text, elided where it does not fit. Called per visible cell
// only; formats nothing itself. The file-type table draws its cells' text through it too.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

#include <functional>

#include "mainwindow/views/FileTypeIconLookup.h"
#include "platform/toolkit/Color.h"
#include "scan/MftRecord.h"
#include "treegrid/ViewTypes.h"

namespace veltrum::toolkit {
class TCustomImageList;
}

namespace veltrum::mainwindow {

class TTreeGridView;
struct TTreeNodeData;

struct TRowPaintStyle {
  QFont Font;
  QPalette Palette;
  bool Dark = false;
  bool AlternateRows = false;
  int TextMargin = 4;
  int RowHeight = 21;  // the folder tree's default row height: icons take this plus 2
  const toolkit::TCustomImageList* SmallImages = nullptr;
  const toolkit::TCustomImageList* LargeImages = nullptr;
  bool LargeIcons = false;
  TFileTypeIconLookup FileTypeIcon;
  toolkit::TColor SelectionFill = 0xC8C8C8;  // the view's selection colour
};

// Text on a selected row: black on a light selection, white on a dark one, so the row
// stays legible whatever selection colour the appearance chose.
QColor SelectedRowTextColor(toolkit::TColor selectionFill);

// Font, alternate-row fill and pen (window text, or the selected-row colour); returns
// the text rectangle.
QRect BeginCell(const grid::TGTPaintInfo& info, bool selected, const TRowPaintStyle& style);

// Column 0's icon (drive for a root, folder, file group, file type) at the left of
// text; text's left edge then moves past it.
void DrawNodeIcon(QPainter& painter, const TTreeNodeData& data, QRect& text, const TRowPaintStyle& style);

// The name colour of column 0: compressed, then hidden, then not read (which wins);
// nothing for roots.
void SetNameColor(QPainter& painter, const scan::TMFT_RECORD& record, const TRowPaintStyle& style);

// The bar of a percentage from left + indent, framed to the cell's right edge.
void DrawPercentBar(QPainter& painter, const QRect& cell, int indent, float percent, toolkit::TColor bar, bool dark);

// How a cell's text is drawn: on which side, whether it is a figure, struck out.
struct TCellTextLook {
  bool RightAligned = false;
  bool Figure = false;  // whole in its column or marks, never shortened (ViewColumns.h)
  bool Deleted = false;  // a deleted record's, struck out in red
};

// The look a view's column table gives the column's cells.
TCellTextLook ColumnTextLook(const TTreeGridView& view, int column, bool deleted);

// Single line, vertically centred, no prefix processing. Text that does not fit is left
// out with an ellipsis; a figure that does not fit shows as "###" (ElidedCellText).
// Plain words by default: left-aligned, not struck out.
void DrawCellText(QPainter& painter, const QRect& text, const QString& value, const TCellTextLook& look = {});

// A cell's text within width: words lose their end behind an ellipsis; a figure is whole
// or "###" (up to three marks, as many as fit), never other digits or another date.
QString ElidedCellText(const QFontMetrics& metrics, const QString& value, int width, bool figure);
// Text that loses its end behind an ellipsis, all of it within width.
QString ElidedToWidth(const QFontMetrics& metrics, const QString& value, int width);

}  // namespace veltrum::mainwindow
