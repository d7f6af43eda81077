// How a target the user names is read: a place raw through its NTFS table or by
// directory enumeration, a listing file read back, a portable device. The window's scan
// and the unattended run both ask here, so a target is read the same way wherever it was
// named.
//
// The table holds the whole volume, so it stands for a place only where the place is
// the whole volume: an NTFS device or image named directly, or a drive entry that the
// drive list classed as a fixed NTFS drive (mounted with its volume's root, no bind
// mount of a sub-folder). Anything else, and anything this process may not read raw,
// is read folder by folder.
#pragma once

#include <string>
#include <string_view>

#include "scan/ScanSource.h"
#include "scan/ScanTargetType.h"
#include "scan/VolumeAccess.h"

namespace veltrum::scan {

// Whether a path names a CSV export, read back instead of scanned: it ends in ".csv",
// in any case.
inline bool IsCsvExportName(std::string_view path) { return ListingTypeOfName(path) == DT_CSVFILE; }
inline bool IsCsvExportName(std::u16string_view path) { return ListingTypeOfName(path) == DT_CSVFILE; }

// The source for a place (a drive's mount point, a folder, an NTFS device or image):
// ntfsDriveEntry tells that the target list classed the place as a fixed NTFS drive.
TScanSource ChoosePlaceSource(const std::string& path, bool ntfsDriveEntry, const TVolumeAccess& access);

// The source for a target of the given kind at path (the picked folder, the listing
// file, the drive's mount point): a portable device is read at `device` (its name and
// the path on it); the dump entry reads a table dump, or an NTFS image it is given (a
// boot sector tells an image, a dump begins with its first table record); the CSV entry
// reads the export back; any other kind is a place (ChoosePlaceSource).
TScanSource ChooseTargetSource(TScanTargetType type, const std::string& path, const std::u16string& device,
                               const TVolumeAccess& access);

}  // namespace veltrum::scan
