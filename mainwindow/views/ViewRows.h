// What the rows of the folder tree and the file list show, as values and texts: the
// rules the cells of both views share. No painting and no widgets: the window's draw
// handlers and the tests read the same texts. The column tables (FolderTreeColumns.h,
// FileListColumns.h) build each column's text and order from these rules. The rules
// read records and node data alone; FolderTreeRows.h asks them of a tree-grid's nodes.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/views/TreeNodeData.h"
#include "platform/toolkit/Color.h"
#include "scan/MftRecord.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

// Share of the parent folder: of its own files below a grouping node, else of its whole
// subtree; allocated sizes when the tree is sorted by "Allocated". A root shows 100, a
// deleted record 0. parent: the parent node's data, nil when it has none.
float PercentOfParent(const TTreeNodeData& data, const TTreeNodeData* parent, bool allocated);
// Share of the first target's root.
float PercentOfDrive(const scan::TMFT_RECORD& record, const scan::TMFT_RECORD* root, bool allocated);

// A scan root: a record without parent shown by a node that groups nothing.
bool IsScanRoot(const TTreeNodeData& data);

// Whether a row's figures stay blank: a mount point was not entered, so its sizes, share
// and counts (all 0) would say nothing of what it holds; its hint says why.
bool ShowsNoFigures(const scan::TMFT_RECORD& record);

struct TCellFormat {
  formatting::TSizeFormat Size;
  QLocale Locale;              // numbers
  bool AllocatedSort = false;  // the view is sorted by its "Allocated" column
  QLocale Dates = QLocale();   // dates: the interface language's (formatting::DateLocale)
  // The rows' figures are of a result that is not whole: lower bounds, marked so (for
  // the file-type table, whose rows hold no record to tell it).
  bool LowerBounds = false;
};

// The hint of a folder-tree row: what its marks mean where the cells cannot say it
// (a mount point was not entered, a cancel left the folder unread, a partial listing
// left part of it out); empty for every other row.
QString FolderTreeRowHint(const TTreeNodeData& data);
// The size of a row, with "≥" where what it holds was not all read; blank where it
// shows no figures.
QString SizeCellText(const scan::TMFT_RECORD& record, const TCellFormat& format);
// The allocated size of a row, with "≥" where what it holds was not all read; a
// hard-link copy's in parentheses, as it counts nowhere; blank where it shows no figures.
QString AllocatedCellText(const scan::TMFT_RECORD& record, const TCellFormat& format);

// The order of two sort keys of a column: 1, -1 or 0.
inline int CompareSortKeys(std::uint64_t a, std::uint64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// The "% of Parent" bar colour of a depth: blue shades darker with depth, in the dark
// appearance a dimmed grey of them.
toolkit::TColor BarColor(int level, bool dark);

}  // namespace veltrum::mainwindow
