// What a record counts for: the one place that says how a record's own amounts enter its
// folder's totals, which amounts a row of any view shows for it, and what a grouping
// record (the "[n files]" row standing for a folder's own files) counts. The engine's
// totals (FolderTotals.cpp), the folder tree, the file list, the treemap, the file-type
// table and the exports ask here instead of testing the flags themselves, so that after
// a change they cannot disagree.
//
// The rules:
// - A further name of a file (DoNotCountFlag: a hard link counted through another record)
//   counts in sizes but not in allocated sizes: its bytes are read through every name,
//   its clusters are taken once.
// - A deleted record counts for nothing in its folder; what lies below it still does.
// - A record removed since the scan (outside the program, as its folder monitor saw, or
//   by the program's own delete) is struck out in the views and is no row or line of
//   any export: IsRemoved. Its subtree is marked with it.
// - A file counts one file; a folder one folder, except in a folders-only CSV import,
//   where no folder count is known.
// - A folder read from a table allocates what its own streams take (named data beside
//   its index): that counts in its own subtree total and in every folder above it, as
//   a file's allocation does, but not among its folder's files. A folder of any other
//   source holds its listing's figures there (a CSV row's totals, its own blocks on
//   disk), which count nowhere.
// - A row shows its subtree totals; a further name its own sizes (it counts nowhere, so
//   views show its allocated size in parentheses and the allocated treemap leaves it out).
// - A grouping record counts its folder's own files only: its totals are the folder's
//   direct ones, and they fall short only when the folder's own listing did.
// - Whether totals are lower bounds: TotalsAreLowerBound (MftRecord.h).
//
// Inline: the totals call these once per record of a scan.
#pragma once

#include <cstdint>

#include "scan/MftRecord.h"

namespace veltrum::scan {

// Whether the record is a further name of a file counted through another record.
inline bool IsUncountedName(const TMFT_RECORD& record) { return record.DoNotCountFlag; }

// What a file adds to its folder's size and allocated size by itself.
inline std::uint64_t CountedSize(const TMFT_RECORD& record) { return FieldValue(record.FileSize); }
inline std::uint64_t CountedAllocated(const TMFT_RECORD& record) {
  return IsUncountedName(record) ? 0 : FieldValue(record.AllocSize);
}

// Whether the record was removed since the scan.
inline bool IsRemoved(const TMFT_RECORD& record) { return record.Deleted; }

// What a folder allocates by itself: its streams, where it was read from a table
// (tableRead); nothing elsewhere, or once it was removed.
inline std::uint64_t FolderOwnAllocated(const TMFT_RECORD& folder, bool tableRead) {
  return tableRead && IsFolder(folder) && !IsRemoved(folder) ? FieldValue(folder.AllocSize) : 0;
}

// What a record adds to its parent folder's totals by itself (not what lies below it).
struct TOwnCounts {
  std::int32_t files = 0;
  std::int32_t dirs = 0;
  std::uint64_t size = 0;
  std::uint64_t allocated = 0;
};

// What a folder adds to its parent's folder count. foldersOnly: a CSV import without
// files, whose folders count no folders.
inline std::int32_t FolderCount(bool foldersOnly) { return foldersOnly ? 0 : 1; }

// The same from a record's amounts, for a scanner that has them at hand while the
// record itself lies in another core's cache: a record not deleted, a folder or a file
// with its size and allocated size, a further name or not.
inline TOwnCounts OwnCounts(bool folder, bool uncountedName, std::uint64_t size, std::uint64_t allocated,
                            bool foldersOnly) {
  TOwnCounts counts;
  if (folder) {
    counts.dirs = FolderCount(foldersOnly);
  } else {
    counts.files = 1;
    counts.size = size;
    counts.allocated = uncountedName ? 0 : allocated;
  }
  return counts;
}

inline TOwnCounts OwnCounts(const TMFT_RECORD& record, bool foldersOnly) {
  if (IsRemoved(record)) return {};
  return OwnCounts(IsFolder(record), IsUncountedName(record), CountedSize(record), FieldValue(record.AllocSize),
                   foldersOnly);
}

// The totals of everything the record stands for (for a file, its own amounts), the
// key the views and exports sort and share sizes by.
inline std::uint64_t SubtreeTotal(const TMFT_RECORD& record, bool allocated) {
  return allocated ? FieldValue(record.SubFoldersTotSizeAlloc) : FieldValue(record.SubFoldersTotSize);
}

// The totals of a folder's own files: what its grouping record counts.
inline std::uint64_t OwnFilesTotal(const TMFT_RECORD& folder, bool allocated) {
  return allocated ? FieldValue(folder.ThisFolderTotSizeAlloc) : FieldValue(folder.ThisFolderTotSize);
}

// The files the record stands for: a folder's (or grouping record's) files below it, a
// file itself.
inline std::int64_t SubtreeFiles(const TMFT_RECORD& record) {
  return IsFolder(record) ? FieldValue(record.SubFoldersNumFiles) : 1;
}

// The sizes a row shows: a further name its own, every other record its subtree totals.
inline std::uint64_t ShownSize(const TMFT_RECORD& record) {
  return IsUncountedName(record) ? FieldValue(record.FileSize) : SubtreeTotal(record, false);
}
inline std::uint64_t ShownAllocated(const TMFT_RECORD& record) {
  return IsUncountedName(record) ? FieldValue(record.AllocSize) : SubtreeTotal(record, true);
}
inline std::uint64_t ShownTotal(const TMFT_RECORD& record, bool allocated) {
  return allocated ? ShownAllocated(record) : ShownSize(record);
}

// Whether a record takes a cell of the treemap laid out by sizes or allocated sizes: a
// deleted one no longer counts in its folder, a further name takes no clusters of its own.
inline bool TakesTreemapSpace(const TMFT_RECORD& record, std::uint64_t size, bool allocated) {
  return !IsRemoved(record) && size != 0 && !(allocated && IsUncountedName(record));
}

// Gives a grouping record the totals of the folder's own files (counts, sizes and
// allocated sizes, both as its direct and as its subtree totals). The folder's own files
// fall short only when its own listing did, not when a sub-folder could not be read.
inline void SetGroupingTotals(TMFT_RECORD& group, const TMFT_RECORD& folder) {
  group.ThisFolderNumFiles = group.SubFoldersNumFiles = folder.ThisFolderNumFiles;
  group.ThisFolderNumDirs = group.SubFoldersNumDirs = folder.ThisFolderNumDirs;
  group.ThisFolderTotSize = group.SubFoldersTotSize = folder.ThisFolderTotSize;
  group.ThisFolderTotSizeAlloc = group.SubFoldersTotSizeAlloc = folder.ThisFolderTotSizeAlloc;
  group.FileFlags = FieldValue(group.FileFlags) & ~kRecordHoldsUnread;
}

}  // namespace veltrum::scan
