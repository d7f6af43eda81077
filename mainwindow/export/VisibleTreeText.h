// The plain text of what a view shows: one line per item, the size right-aligned in 20
// characters (never cut), two blanks per level, then the item (a folder's full path, a
// file's name, a grouping node's bracketed summary), each line ending in LF, as text
// for other Linux programs does (the clipboard).
//
// A branch is written with what is expanded below it; when a folder's first child is
// its grouping node, the folder's own files are listed directly in its place, then its
// sub-folders: nothing visible is left out. The walk keeps its own stack: any folder
// depth costs no call depth.
#pragma once

#include <QString>

#include <functional>
#include <span>

#include "scan/MftRecord.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::mainwindow {

struct TVisibleTextFormat {
  std::function<QString(const scan::TMFT_RECORD& record)> SizeText;   // the total size shown
  std::function<QString(const scan::TMFT_RECORD& group)> GroupText;   // "[12 files in /a/b]"
  bool FileList = false;  // the file list names every item by its full path
};

// The line of one node, its LF included.
QString VisibleNodeLine(grid::TBaseGridTree& tree, grid::PGridNode node, const TVisibleTextFormat& format);

// The lines of node and of what is expanded below it, appended to text.
void AppendVisibleBranch(grid::TBaseGridTree& tree, grid::PGridNode node, const TVisibleTextFormat& format,
                         QString& text);

// The clipboard text of a view: the selected nodes (folders with their visible
// branches), or without a selection the first top-level branch of the folder tree, or
// every node of the file list.
QString VisibleTreeText(grid::TBaseGridTree& tree, std::span<const grid::PGridNode> selection,
                        const TVisibleTextFormat& format);

}  // namespace veltrum::mainwindow
