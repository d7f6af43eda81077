// The rows the folder tree shows below a folder, in the order their nodes are made: the
// sub-folders in the engine's list order, then the folder's own files, or, when it has
// more than three, one grouping row standing for them; a grouping row's own rows are the
// folder's files. The tree-grid makes its nodes from these rows when a folder is first
// opened, its treemap lays out the rows of folders without nodes, and the exports walk
// them; so every view shows one shape.
//
// Reads the records' Children lists (built by the engine's totals); never changes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::mainwindow {

// Folders with more own files than this show them below a grouping row.
inline constexpr std::int32_t kMaxDirectFiles = 3;

struct TFolderRow {
  scan::PMFT_RECORD Record = nullptr;  // for a grouping row: the folder whose files it groups
  bool Grouping = false;
};

// Whether the row has rows below it: a folder with entries, or a grouping row.
bool HasRows(const scan::TMFT_RECORD& record, bool grouping);

// Calls visit(row) for each row below a folder's row (grouping false) or below its
// grouping row (true), in order: one pass over the folder's children, a second only
// for a folder with at most kMaxDirectFiles files of its own.
template <typename Visit>
void ForEachFolderRow(const scan::TMFT_RECORD& folder, bool grouping, Visit&& visit) {
  if (folder.Children == nullptr) return;
  const scan::TRecordList& children = *folder.Children;
  // The first pass reads records that lie anywhere in memory: each is asked for a few
  // children ahead of its turn.
  constexpr std::size_t kAhead = 8;
  const auto first = [&children](std::size_t i) {
    if (i + kAhead < children.size()) __builtin_prefetch(children[i + kAhead]);
    return children[i];
  };
  if (grouping) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (scan::PMFT_RECORD child = first(i); !scan::IsFolder(*child)) visit(TFolderRow{child, false});
    }
    return;
  }
  if (!scan::IsFolder(folder)) return;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (scan::PMFT_RECORD child = first(i); scan::IsFolder(*child)) visit(TFolderRow{child, false});
  }
  if (scan::FieldValue(folder.ThisFolderNumFiles) > kMaxDirectFiles) {
    visit(TFolderRow{const_cast<scan::PMFT_RECORD>(&folder), true});
    return;
  }
  for (scan::PMFT_RECORD child : children) {
    if (!scan::IsFolder(*child)) visit(TFolderRow{child, false});
  }
}

// The rows below a folder's row (grouping false) or below its grouping row (true).
void FolderRows(const scan::TMFT_RECORD& folder, bool grouping, std::vector<TFolderRow>& rows);

// The record a grouping row shows: a copy of the folder that counts its own files only
// (its totals are the folder's direct ones), sharing the folder's name and parent and
// owning nothing.
scan::TMFT_RECORD GroupingRecordOf(const scan::TMFT_RECORD& folder);
std::unique_ptr<scan::TMFT_RECORD> MakeGroupingRecord(const scan::TMFT_RECORD& folder);

// The newest modified date among the folder's own files (0 without files).
double NewestFileDate(const scan::TMFT_RECORD& folder);

}  // namespace veltrum::mainwindow
