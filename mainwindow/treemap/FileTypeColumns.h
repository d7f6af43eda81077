// The file-type table's columns, one row each (ViewColumns.h): title, designed place and
// width, side, the text a row shows in the column and the order the column sorts in.
// The window's layout, captions, settings, painting and sort all read this table (the
// file-type export writes the rows as the table shows them), so a column is added or
// moved here alone.
#pragma once

#include <QString>

#include <span>

#include "mainwindow/gridview/ViewColumns.h"
#include "mainwindow/treemap/ExtNodeData.h"

namespace veltrum::mainwindow {

struct TCellFormat;

namespace ext_column {
inline constexpr int TypeName = 0, Size = 1, Files = 2, Percent = 3, Extension = 4, Swatch = 5, Allocated = 6;
}

struct TFileTypeColumn : TViewColumn {
  // The cell's text; nullptr where the window draws the cell from the type cache (the
  // type name) or the treemap colours (the swatch).
  QString (*Text)(const TExtNodeData& row, const TCellFormat& format);
  // The order the column sorts in; nullptr: a click on the header sorts nothing.
  int (*Compare)(const TExtNodeData& a, const TExtNodeData& b);
};

// Every column, in id order.
std::span<const TFileTypeColumn> FileTypeColumns();

// The text of a file-type cell; empty for a column without one.
QString FileTypeCellText(const TExtNodeData& row, int column, const TCellFormat& format);

}  // namespace veltrum::mainwindow
