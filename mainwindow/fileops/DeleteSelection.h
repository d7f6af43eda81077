// Deleting the selection, to the Trash or for good. Linux has no shell dialog that
// would confirm it, so this asks itself, and it guards the user's data:
//   - a scan root, a folder holding one, "/" and every mount point are refused, and
//     then nothing at all is deleted;
//   - the question names the count and the first paths; deleting for good asks with
//     the stronger, destructive warning;
//   - an item is reached as the scan saw it, from the scanned root one folder at a
//     time, never through a link; an item that changed since the scan, or lies below a
//     folder that did, is left and named (platform/removal/SeenPath.h); one no longer where
//     the scan saw it counts as deleted only when a delete of this program took it, and
//     is told as not removed otherwise; it is moved out of its
//     folder (into the Trash, or a private folder to be removed there) and checked again
//     where no one can swap it, so a name swapped in the last instant goes back;
//   - a permanent delete never follows a symbolic link out of the selection nor enters
//     another file system (platform/removal/FileDeletion.h), and the Trash takes no folder that
//     holds a mount point; either names the mount point;
//   - a permanent delete of a folder removes only what the scan saw in it, each entry
//     checked where no one can swap it; what was made, moved in or changed since stays
//     with the folders holding it, and one line per folder counts and names it (the
//     Trash takes a folder whole, as it can be restored from there);
//   - what could not be removed is reported; an item the Trash refuses stays where it
//     is, it is never deleted for good instead;
//   - what an earlier delete or move to the Trash left when it was interrupted is
//     finished first, and what went back is told with the report;
//   - the removal itself (RunDelete) runs on any thread, so the window hands it to one
//     of its own: it counts what went and stops, when asked, before the next entry,
//     and the report then says how much went and what was left.
// The views are not touched: the folder monitors report what went.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/fileops/CommandDialogs.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/FileDisposal.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::mainwindow {

// Paths the question lists before "and N more".
inline constexpr std::size_t kPathsNamedInQuestion = 5;
// Failures the report lists one by one.
inline constexpr std::size_t kFailuresNamedInReport = 10;

enum class DeleteOutcome { NothingSelected, Refused, Declined, Deleted, PartlyFailed, Stopped };

// What a delete or a move to the Trash did, handed from the thread that ran it to the
// window that reports it.
struct DeleteResult {
  bool toTrash = false;
  // What finishing interrupted deletes and moves to the Trash told.
  std::vector<platform::DeletionFailure> interrupted;
  // What could not be removed, with the entry the user stopped it at (`cancelled`).
  std::vector<platform::DeletionFailure> failures;
  std::uint64_t done = 0;  // entries removed; for the Trash, selected items moved
  bool stopped = false;    // the user stopped it before its end
  platform::TMessageText error;  // why it stopped by itself (out of memory, ...); empty when it did not
};

// What a listing (a CSV export or a table dump read back) says of one selected row.
struct ListedItem {
  bool folder = false;
  std::uint64_t size = 0;     // a file's size; not compared for folders
  double modifiedDays = 0.0;  // day count since 1899-12-30, UTC
};

// The rows of a view that comes from a listing, not from the disk: the listing's name
// and what it says of each entry (parallel to the entries). A row names a path on this
// machine that may hold something else by now, so only a path whose type, size (files)
// and modification time still match the listing may be deleted.
struct ListingRows {
  QString name;
  std::vector<ListedItem> items;
};

// Why the item on disk is not the one listed (missing, another type, another size or
// another modification time, to the second); empty when it matches.
QString ListingDifference(const ListedItem& listed, const std::string& path);

// The question asked before deleting.
QString DeleteQuestionText(std::span<const SelectionEntry> entries, bool toTrash);

// What finishing interrupted deletes and moves to the Trash told (what went back, what
// could not and where it lies), for the user; empty when it told nothing.
QString InterruptedWorkReport(std::span<const platform::DeletionFailure> told);

// The entries that must never be deleted: scan roots, their ancestors, mount points.
std::vector<std::u16string> ProtectedEntries(std::span<const SelectionEntry> entries,
                                             std::span<const std::u16string> scanRoots,
                                             platform::FileDisposal& disposal);

// The delete's steps, which DeleteSelection takes in a row and the window takes apart to
// run the removal off its thread. `entries` are GetSelectedPaths with kDeleteSelection,
// `seen` the way the scan went to each (parallel to the entries; an empty one: the entry
// is left).
//
// The checks and the question, on the user-interface thread: the outcome when the delete
// does not go ahead (nothing selected, refused, declined), none when it does. With rows
// of a listing, the question names the listing and any entry that differs from its row
// refuses the whole delete, with the reasons.
std::optional<DeleteOutcome> AskToDelete(std::span<const SelectionEntry> entries, bool toTrash,
                                         std::span<const std::u16string> scanRoots, platform::FileDisposal& disposal,
                                         CommandDialogs& dialogs, const ListingRows* listing = nullptr);
// The removal, on any thread: what interrupted work left is finished first, then each
// entry is removed, counted in `progress` until its Cancel. `seen` must stay as the scan
// left it until this returns (the records it reads are neither freed nor changed).
// `result` is filled as the removal goes, so that an error raised part-way leaves what
// it had told in it; EndResult then completes it.
void RunDelete(std::span<const SelectionEntry> entries, std::span<const platform::SeenPath> seen, bool toTrash,
               platform::FileDisposal& disposal, platform::DeletionProgress& progress, DeleteResult& result);
// What went and whether the user stopped it, from the progress and the failures told.
void EndResult(const platform::DeletionProgress& progress, DeleteResult& result);
// The report of a delete that went ahead; empty when everything went and nothing
// interrupted was told.
QString DeleteReport(const DeleteResult& result);
DeleteOutcome OutcomeOf(const DeleteResult& result);

// DeleteSelection: the steps in a row on the caller's thread, the report as an error.
DeleteOutcome DeleteSelection(std::span<const SelectionEntry> entries, std::span<const platform::SeenPath> seen,
                              bool toTrash,
                              std::span<const std::u16string> scanRoots, platform::FileDisposal& disposal,
                              CommandDialogs& dialogs, const ListingRows* listing = nullptr);

}  // namespace veltrum::mainwindow
