// The kinds of scan target, numbered as the target list numbers its entries. Every
// place that names a target's kind speaks of these: the window's target list (each
// entry carries one), the command line's choice of a target, a dropped file, the
// unattended run. How a kind is read is ChooseTargetSource's (ScanSourceChoice.h); the
// listing files are told by their names here.
#pragma once

#include <optional>
#include <string_view>

namespace veltrum::scan {

enum TScanTargetType : int {
  DT_DRIVE = 0,       // a drive read by directory enumeration
  DT_NTFSDRIVE = 1,   // a local fixed NTFS drive: the table reader when elevated
  DT_FOLDER = 2,      // fixed entry: pick a folder
  DT_MFTFILE = 3,     // fixed entry: a table dump file (or an NTFS image)
  DT_CSVFILE = 4,     // fixed entry: a CSV export
  DT_SUBST = 5,       // a bind mount handed over that this process cannot see
  DT_NETWORK = 6,     // a network mount handed over that this process cannot see
  DT_MULTIPLE = 7,    // fixed entry: several targets at once
  DT_USERFOLDER = 8,  // a folder of the user-folder list
  DT_DEVICE = 9,      // a portable device
};

// A drive whose space this process can ask: a mounted file system it sees.
constexpr bool IsDriveType(TScanTargetType type) { return type == DT_DRIVE || type == DT_NTFSDRIVE; }

// An entry named by a mount point: the drives and the mounts handed over.
constexpr bool IsMountEntryType(TScanTargetType type) {
  return IsDriveType(type) || type == DT_SUBST || type == DT_NETWORK;
}

// An entry that stands for a folder rather than a drive: the folder picked, or one of
// the user's folders. A drive's root named by one is scanned as that drive, and results
// of such entries alone give shares of the folder, not of the drive.
constexpr bool IsFolderEntryType(TScanTargetType type) { return type == DT_FOLDER || type == DT_USERFOLDER; }

// A file that lists what it holds, read back instead of scanned, told by its name's
// extension (ASCII letters in any case): a file named so is a target of that kind
// wherever it is named (the command line, a drop).
struct TListingFile {
  TScanTargetType Type;
  std::string_view Extension;
};
inline constexpr TListingFile kListingFiles[] = {
    {DT_MFTFILE, ".mft"},  // a table dump
    {DT_CSVFILE, ".csv"},  // a CSV export of files and folders
};

// The kind of listing file a name is; nothing for any other name.
std::optional<TScanTargetType> ListingTypeOfName(std::string_view path);

// Whether a target may name an NTFS volume whose master file table can be dumped: an
// NTFS drive, a folder (a volume's mount point) or a file picked as a table (an image or
// a device), never a listing read back (a table dump, a CSV export, told by its name).
// Whether it does is asked of the disk (exports::DumpedVolume). The one rule for the
// unattended dump and the window's dump command.
inline bool CanDumpFileTable(TScanTargetType type, std::string_view path) {
  const bool mayNameVolume = type == DT_NTFSDRIVE || type == DT_FOLDER || type == DT_MFTFILE;
  return mayNameVolume && !ListingTypeOfName(path);
}
std::optional<TScanTargetType> ListingTypeOfName(std::u16string_view path);

// Whether a kind is a listing file's.
constexpr bool IsListingType(TScanTargetType type) {
  for (const TListingFile& file : kListingFiles) {
    if (file.Type == type) return true;
  }
  return false;
}

}  // namespace veltrum::scan
