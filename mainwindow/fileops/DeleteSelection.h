// Deleting the selection, to the Trash or for good. Linux has no shell dialog that
// would confirm it, so this asks itself, and it guards the user's data:
//   - a scan root, a folder holding one, "/" and every mount point are refused, and
//     then nothing at all is deleted;
//   - the question names the count and the first paths; deleting for good asks with
//     the stronger, destructive warning;
//   - a permanent delete never follows a symbolic link out of the selection nor enters
//     another file system (platform/FileDeletion.h);
//   - what could not be removed is reported; an item the Trash refuses stays where it
//     is, it is never deleted for good instead.
// The views are not touched: the folder monitors report what went.
#pragma once

#include <QString>

#include <span>
#include <string>
#include <vector>

#include "mainwindow/fileops/CommandDialogs.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "platform/FileDisposal.h"

namespace veltrum::mainwindow {

// Paths the question lists before "and N more".
inline constexpr std::size_t kPathsNamedInQuestion = 5;
// Failures the report lists one by one.
inline constexpr std::size_t kFailuresNamedInReport = 10;

enum class DeleteOutcome { NothingSelected, Refused, Declined, Deleted, PartlyFailed };

// The question asked before deleting.
QString DeleteQuestionText(std::span<const SelectionEntry> entries, bool toTrash);

// The entries that must never be deleted: scan roots, their ancestors, mount points.
std::vector<std::u16string> ProtectedEntries(std::span<const SelectionEntry> entries,
                                             std::span<const std::u16string> scanRoots,
                                             platform::FileDisposal& disposal);

// DeleteSelection: `entries` are GetSelectedPaths with kDeleteSelection.
DeleteOutcome DeleteSelection(std::span<const SelectionEntry> entries, bool toTrash,
                              std::span<const std::u16string> scanRoots, platform::FileDisposal& disposal,
                              CommandDialogs& dialogs);

}  // namespace veltrum::mainwindow
