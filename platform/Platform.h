// What the platform library offers (veltrum_platform): the operating-system services
// the rest of the system stands on, the Linux way. No Qt here. Its headers by room, from
// the top down: a room includes only the rooms below it, and removal/ and replacement/,
// side by side, not each other (docs/ARCHITECTURE.md, "The platform's rooms").
// removal/: the delete and the move to the Trash of what a scan saw, and their finishing:
//   - SeenPath.h         the way a scan went to an item, walked again before acting on it
//   - SeenRoot.h         the scanned root opened again: by its identity, or through trusted links only
//   - ListedWay.h        folders known by name alone, left where another user may have swapped them
//   - SeenFolder.h       what a scan saw inside a folder, all a delete of it may remove
//   - FileDeletion.h     permanent deletion that stays inside the tree; mount points
//   - DeletionFailure.h  what a delete tells of an item it could not remove; the limit of open files
//   - DeletionProgress.h a delete's count of what went, and its Cancel, across threads
//   - PrivateFolder.h    removing an item set aside in a private folder, checked there
//   - LeftoverOutcome.h  the private folders' names, and what a delete made of one it met
//   - InterruptedWork.h  finishing what interrupted deletes and moves to the Trash left
//   - UntoldReports.h    a report a closed window could not show, kept for the next start
//   - Trash.h            the freedesktop Trash
//   - TrashFolder.h      which Trash folder takes an item: the user's own, no link, opened
//   - FileDisposal.h     Trash or delete, behind an interface (platform/desktop)
// replacement/: a kept file replaced whole, crash-safe, and copies kept beside a file:
//   - FileReplace.h      the crash-safe replacement of a whole file
//   - ReplacementTemporaries.h  the replacements' temporary files, and those killed writers left
//   - KeptCopy.h         a copy kept beside a file, in its own folder and as open as it
// platform/ itself: the operating-system boundary (files, folders, processes, threads, waits,
// memory, devices, volumes, the desktop's seams):
//   - ErrorText.h        the system's text for an errno value, safe on any thread
//   - Folders.h          the executable's folder, XDG folders, MakeFolders, JoinPath
//   - UniqueFd.h         an owned file descriptor
//   - Files.h            what a path is, renames, deletes, durable writes' steps
//   - DataFile.h         files read as data: regular files only, bounded reads
//   - WorkRecords.h      records of what the program makes in shared folders, in the user's own
//   - RandomLetters.h    random letters for the names the program makes in shared folders
//   - NamePlacement.h    who may have put a name where it lies, judged up to "/"
//   - WriteTarget.h      where a write (or a read, lock, log) lands: only trusted links followed
//   - FileLock.h         flock-based lock files
//   - BoundedWait.h      the one home of waits: lock files taken by a deadline, condition waits
//   - LockFolder.h       where one user's processes share lock files: a folder theirs alone
//   - OwnFolder.h        a folder of the user's own in an open folder: made 0700, no link
//   - HugePageChunk.h    large zero-filled chunks on huge pages
//   - FreePageReporting.h  whether freed memory goes back to a hypervisor
//   - Process.h          the executable, arguments, user, machine, thread priority
//   - ProcessEnd.h       ending the process without its teardown, once its outputs are closed
//   - LastResort.h       the last word when memory ran out: "Out of memory", no allocation, exit 1
//   - ProcessLimits.h    the threads and descriptors the machine's limits leave the process
//   - Threads.h          the one home of starting threads: a start that fails raises one error
//   - PerThread.h        values of each thread's own, freed at its end without the C library's memory
//   - PhaseLog.h         a run's phases with their faults and processor time, when asked
//   - DebugLog.h         the --debug log file
//   - LocalTime.h        the clock and the local time zone
//   - MappedFile.h       a read-only memory mapping of a whole file
//   - NtfsVolume.h       raw NTFS volumes and images: volume data, $MFT runs, records
//   - DirectoryReader.h  folders read with getdents64 and statx, links not followed
//   - Mounts.h           the mount table, file-system kinds, disk sizes
//   - MountTableWatch.h  the mount table's changes reported on the UI thread
//   - BackgroundTask.h   work off the UI thread, its end handed back there
//   - MainThread.h       the user-interface thread as layers without a toolkit see it
//   - PortableDevices.h  portable devices (libmtp) behind a replaceable device manager
//   - FolderPortableDevices.h  folders presented as portable devices (tests)
//   - FolderWatcher.h    change notification for a folder's subtree (inotify)
//   - UsbEvents.h        USB devices arriving and leaving (udev)
//   - Elevation.h        may we read raw volumes; restarting elevated through pkexec
//   - Launcher.h         desktop calls: open, file manager, terminal, programs by argv
//   - DesktopEntry.h     desktop entries and their Exec lines as argument vectors
//   - MimeApps.h         the applications the MIME database offers for a type
// pure/: helpers that compute on what they are handed and touch no system:
//   - FileNames.h        lossless UTF-8 <-> UTF-16 file names
//   - PathParts.h        paths split and compared as text: FolderOf, IsPathOrBelow
//   - AsciiText.h        ASCII-only case folding and comparison (switches, extensions)
//   - Wildcard.h         names matched against "*" and "?" patterns
//   - ShownInput.h       outside text as messages show it: controls escaped, shortened
//   - MessageText.h      a text told to a person as its English template, count and arguments
//   - DayCount.h         record dates as day counts: the epoch and the calendar maths
//   - AlignedBuffer.h    buffers aligned for direct I/O
#pragma once

#include "platform/BackgroundTask.h"
#include "platform/BoundedWait.h"
#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/DesktopEntry.h"
#include "platform/DirectoryReader.h"
#include "platform/Elevation.h"
#include "platform/ErrorText.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/FolderPortableDevices.h"
#include "platform/FolderWatcher.h"
#include "platform/Folders.h"
#include "platform/FreePageReporting.h"
#include "platform/HugePageChunk.h"
#include "platform/LastResort.h"
#include "platform/Launcher.h"
#include "platform/LocalTime.h"
#include "platform/LockFolder.h"
#include "platform/MainThread.h"
#include "platform/MappedFile.h"
#include "platform/MimeApps.h"
#include "platform/MountTableWatch.h"
#include "platform/Mounts.h"
#include "platform/NamePlacement.h"
#include "platform/NtfsVolume.h"
#include "platform/OwnFolder.h"
#include "platform/PerThread.h"
#include "platform/PhaseLog.h"
#include "platform/PortableDevices.h"
#include "platform/Process.h"
#include "platform/ProcessEnd.h"
#include "platform/ProcessLimits.h"
#include "platform/RandomLetters.h"
#include "platform/Threads.h"
#include "platform/UniqueFd.h"
#include "platform/UsbEvents.h"
#include "platform/WorkRecords.h"
#include "platform/WriteTarget.h"
#include "platform/pure/AlignedBuffer.h"
#include "platform/pure/AsciiText.h"
#include "platform/pure/DayCount.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/ShownInput.h"
#include "platform/pure/Wildcard.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/FileDisposal.h"
#include "platform/removal/InterruptedWork.h"
#include "platform/removal/LeftoverOutcome.h"
#include "platform/removal/ListedWay.h"
#include "platform/removal/PrivateFolder.h"
#include "platform/removal/SeenFolder.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/SeenRoot.h"
#include "platform/removal/Trash.h"
#include "platform/removal/TrashFolder.h"
#include "platform/removal/UntoldReports.h"
#include "platform/replacement/FileReplace.h"
#include "platform/replacement/KeptCopy.h"
#include "platform/replacement/ReplacementTemporaries.h"
