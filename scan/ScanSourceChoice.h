// How a place the user names is read: raw through its NTFS table, or by directory
// enumeration. The window's scan and the unattended run both ask here, so a target is
// read the same way wherever it was named.
//
// The table holds the whole volume, so it stands for a place only where the place is
// the whole volume: an NTFS device or image named directly, or a drive entry that the
// drive list classed as a fixed NTFS drive (mounted with its volume's root, no bind
// mount of a sub-folder). Anything else, and anything this process may not read raw,
// is read folder by folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/AsciiText.h"
#include "scan/ScanSource.h"
#include "scan/VolumeAccess.h"

namespace veltrum::scan {

// Whether a path names a CSV export, read back instead of scanned: it ends in ".csv",
// in any case.
constexpr bool IsCsvExportName(std::string_view path) { return platform::EndsWithIgnoringAsciiCase(path, ".csv"); }
constexpr bool IsCsvExportName(std::u16string_view path) { return platform::EndsWithIgnoringAsciiCase(path, ".csv"); }

// The source for a place (a drive's mount point, a folder, an NTFS device or image):
// ntfsDriveEntry tells that the target list classed the place as a fixed NTFS drive.
TScanSource ChoosePlaceSource(const std::string& path, bool ntfsDriveEntry, const TVolumeAccess& access);

}  // namespace veltrum::scan
