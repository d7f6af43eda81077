// GetSelectedPaths: a tree-grid's selection as full paths with their nodes, shaped by
// the four options its callers choose (see the k*Selection constants). A pure function
// over what the window reads from its tree: the selected nodes in tree order with the
// facts of their records, so it is tested without a tree. Which tree to read (the
// active page's or a named one) is the window's part.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace veltrum::mainwindow {

// A tree node as the window knows it; only compared, never followed here.
using NodeRef = const void*;

// A file of a grouping node.
struct GroupMember {
  NodeRef node = nullptr;
  std::u16string fullPath;
  bool deleted = false;
};

struct SelectedItem {
  NodeRef node = nullptr;
  NodeRef parentNode = nullptr;  // the node above (the file list's hidden root at the top)
  std::u16string fullPath;       // GetFullPath of the node's record
  std::u16string folderPath;     // full path of the record's parent folder; empty for a root
  bool isFolder = false;         // a grouping node's record is its folder's: true
  bool deleted = false;
  bool grouping = false;
  std::vector<NodeRef> ancestors;    // the node's ancestors that carry data, nearest first
  std::vector<GroupMember> members;  // a grouping node's files
};

struct SelectionEntry {
  std::u16string path;
  NodeRef node = nullptr;
  bool standsForFile = false;  // folder-of-file: the folder of a selected file

  bool operator==(const SelectionEntry&) const = default;
};

struct SelectionOptions {
  bool folderOfFile = false;
  bool skipBelowListed = false;
  bool groupingAsItself = false;
};

// The options of the callers.
inline constexpr SelectionOptions kExportSelection{.skipBelowListed = true};  // CSV and clipboard exports
inline constexpr SelectionOptions kItemSelection{};                          // open, properties, copy path, menu
inline constexpr SelectionOptions kFolderSelection{.folderOfFile = true};    // terminal, new instances, explore
inline constexpr SelectionOptions kDeleteSelection{.skipBelowListed = true};  // both deletes
inline constexpr SelectionOptions kTreeStatusSelection{.skipBelowListed = true};
inline constexpr SelectionOptions kListStatusSelection{};
inline constexpr SelectionOptions kTreemapZoomSelection{.folderOfFile = true, .skipBelowListed = true};
inline constexpr SelectionOptions kTreemapPaintSelection{.groupingAsItself = true};

std::vector<SelectionEntry> GetSelectedPaths(std::span<const SelectedItem> selected, SelectionOptions options);

}  // namespace veltrum::mainwindow
