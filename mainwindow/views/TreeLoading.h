// The folder tree's nodes over the engines' records: loading a tree, finding a node by
// path, and keeping the user's expansion and selection across a rescan. Works on any
// tree-grid, so the tests need no window. No recursion on folder depth.
//
// Loading makes one node per scan root. A node's own rows (FolderRows.h: its folders,
// then its files or the grouping node of a folder with more than three) get their
// nodes when the node is first opened or otherwise asked for its children (the
// tree-grid's InitChildren), so the memory of rows nobody looks at is never touched:
// a grouping node's files, the bulk of a scan, only when it is opened. The records
// keep their Children lists for that.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "mainwindow/folderrows/FolderRows.h"
#include "mainwindow/results/SavedPath.h"
#include "mainwindow/views/TreeNodeData.h"
#include "scan/MftRecord.h"
#include "treegrid/GridNode.h"

namespace veltrum::grid {
class TBaseGridTree;
}

namespace veltrum::mainwindow {

struct TFileNodes;

// Makes the tree's nodes from its records on demand: installs the tree's OnInitChildren,
// which gives a node the nodes of its rows in the order the tree sorts them by
// (FolderRowOrder.h; a grouping node's record goes to fileNodes).
// made, when set, runs after a node got its rows.
void InstallRowNodes(grid::TBaseGridTree& tree, TFileNodes& fileNodes,
                     std::function<void(grid::PGridNode node)> made = {});

// What the node of a folder's row holds below a node holding `parent`: a grouping row
// shows `group`, the grouping record of its folder (GroupingRecordOf), dated by its
// newest file.
TTreeNodeData RowNodeData(const TFolderRow& row, const TTreeNodeData& parent, scan::PMFT_RECORD group,
                          double newestFile);

// Adds the node of a scan root (level 1) below the tree's root; its rows follow on
// demand. Nil for a nil record.
grid::PGridNode AddTargetNode(grid::TBaseGridTree& tree, scan::PMFT_RECORD root);

TTreeNodeData* NodeData(grid::TBaseGridTree& tree, grid::PGridNode node);

// The node whose record's full path is path. A target's root is matched by its whole
// name (which may hold "/"); each name below it matches exactly first, then without
// regard to case; a file of a grouped folder is found inside its grouping node. Nil when
// not found.
grid::PGridNode FindNodeByPath(grid::TBaseGridTree& tree, std::u16string_view path);

// The visible rows in display order, the selected ones in selection order; a row whose
// record was removed is left out. Any view whose node data is a TTreeNodeData.
std::vector<TSavedPath> SaveVisiblePaths(grid::TBaseGridTree& tree);
std::vector<TSavedPath> SaveSelectedPaths(grid::TBaseGridTree& tree);

// The node of a saved path, its grouping node when it was one; nil when it is gone.
grid::PGridNode FindSavedNode(grid::TBaseGridTree& tree, const TSavedPath& saved);

// Expands and selects the saved nodes again when the first root is the same as before;
// false, with nothing done, when it is another.
bool ReselectPaths(grid::TBaseGridTree& tree, std::span<const TSavedPath> visible,
                   std::span<const TSavedPath> selected);

// In a flat list of records (the file list): the first row, in list order, whose
// record's full path is path; nil when none is.
grid::PGridNode FindListRow(grid::TBaseGridTree& list, std::u16string_view path);
// Selects, for each saved path, the row FindListRow gives for it.
void SelectListRows(grid::TBaseGridTree& list, std::span<const TSavedPath> paths);

}  // namespace veltrum::mainwindow
