// Which records the file list shows: every record of every target that passes the
// search filter, or only the largest N of them across all targets together. Window-free
// (the window turns the result into rows), so tests and the benchmark call it directly.
// Matching is the filter language's own MatchFilters; nothing here allocates per record
// that is rejected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "scan/Filters.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {

// Path mode: asked for, or the (upper-cased) search text names a folder with "/".
bool IsPathMode(std::u16string_view searchText, bool matchPathChecked);

// Some alternative of the filter is "=FOLDER" / "=FOLDERS": folders are then listed even
// when the "Folders" box is clear.
bool HasFoldersOnlyTerm(const scan::TFilters_AND& filters);

struct TFileListRequest {
  const scan::TFilters_AND* Filters = nullptr;  // nil or empty: every record
  bool PathMode = false;
  bool FoldersToo = false;  // folder records are candidates
  std::size_t Limit = 0;    // 0: all matching records
  scan::TFolderSizes FolderSizes = scan::TFolderSizes::NeverMatch;  // the "Folders" box
};

struct TFileListResult {
  std::vector<scan::PMFT_RECORD> Records;  // largest first; equal sizes in target and list order
  std::uint64_t TotalSize = 0;             // sum of the listed records' FileSize
  bool Cancelled = false;                  // the poll asked to stop; Records holds what was found
};

// Called after every 10,000th record walked (the window processes its messages there);
// false stops the walk.
using TFileListPoll = std::function<bool()>;
inline constexpr std::size_t kFileListPollEvery = 10000;

// Walks every record list once (one per target, in target order; nil entries and nil
// records are skipped). With a limit the result is the true top N of all targets by
// FileSize; without one every match, ordered by size.
TFileListResult CollectFileList(std::span<const scan::TRecordList* const> lists, const TFileListRequest& request,
                                const TFileListPoll& poll = {});

}  // namespace veltrum::mainwindow
