// The file list's columns, one row each (ViewColumns.h): title, designed place and
// width, side, the text a record shows in the column and the order the column sorts in.
// The window's layout, captions, settings, painting and sort all read this table, so a
// column is added or moved here alone.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "scan/MftRecord.h"
#include "mainwindow/ViewColumns.h"

namespace veltrum::mainwindow {

struct TCellFormat;

namespace list_column {
inline constexpr int Name = 0, Percent = 1, Size = 2, Modified = 3, Attributes = 4, Allocated = 5;
}

// The percentages' title follows the scan root (of the drive or of a folder): the
// window sets it over the table's.
struct TFileListColumn : TViewColumn {
  // The cell's text; `root` is the first target's root (for the share of the drive).
  QString (*Text)(const scan::TMFT_RECORD& record, const scan::TMFT_RECORD* root, const TCellFormat& format);
  // The order before ties go by tree order: an unsigned key of the record, or where the
  // column has none (nullptr) a comparison of the two records; neither: tree order alone.
  std::uint64_t (*SortKey)(const scan::TMFT_RECORD& record);
  int (*Compare)(const scan::TMFT_RECORD& a, const scan::TMFT_RECORD& b);
};

// Every column, in id order.
std::span<const TFileListColumn> FileListColumns();

// The text of a file-list cell; empty for a column the table does not have. Column 0 is
// the plain full path (the window marks matches in it as it draws).
QString FileListCellText(const scan::TMFT_RECORD& record, int column, const scan::TMFT_RECORD* root,
                         const TCellFormat& format);

// The percent column's title: the percentages are of the scan root, a drive or (ofFolder)
// a folder.
QString FileListPercentTitle(bool ofFolder);

// The order of two file-list records: tree order by name in column 0 (records of
// different targets by their targets' names), else the column's field, ties in tree
// order.
int CompareFileRecords(const scan::TMFT_RECORD& a, const scan::TMFT_RECORD& b, int column);

}  // namespace veltrum::mainwindow
