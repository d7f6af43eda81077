// The file list's columns, one row each: what the header says, how wide the column is
// made, which side its text keeps to, and the text a record shows in it. The window's
// layout, its captions and the row texts all read this table, so a column is added,
// moved or retitled here alone.
//
// A column's id is its place in the table, and the stored column settings (width and
// position per column number) are keyed by it: reordering the rows changes what stored
// settings mean.
#pragma once

#include <QString>

#include <span>

#include "scan/MftRecord.h"
#include "treegrid/ViewTypes.h"

namespace veltrum::mainwindow {

struct TCellFormat;

namespace list_column {
inline constexpr int Name = 0, Percent = 1, Size = 2, Modified = 3, Attributes = 4, Allocated = 5;
}

struct TFileListColumn {
  int Id;
  const char* Title;  // English, translated where the header is captioned (the percentages'
                      // title follows the scan root: of the drive or of a folder)
  int Width;          // designed width at 96 pixels per inch
  grid::TAlignment Alignment;
  bool Collapsible;  // may be narrowed to nothing (the attributes), else keeps the grid's minimum
  // The cell's text; `root` is the first target's root (for the share of the drive).
  QString (*Text)(const scan::TMFT_RECORD& record, const scan::TMFT_RECORD* root, const TCellFormat& format);
};

// Every column, in id order.
std::span<const TFileListColumn> FileListColumns();

// The text of a file-list cell; empty for a column the table does not have. Column 0 is
// the plain full path (the window marks matches in it as it draws).
QString FileListCellText(const scan::TMFT_RECORD& record, int column, const scan::TMFT_RECORD* root,
                         const TCellFormat& format);

}  // namespace veltrum::mainwindow
