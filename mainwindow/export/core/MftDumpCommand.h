// The MFT dump command: writes the master file table of the selected NTFS volume (a
// block device or image) to a dump file that a later scan reads back.
//
// Both modes run the same steps; what a window would ask or show goes through the
// seams and the outcome, so an unattended run never waits on a dialog. The file is
// written through a 1 MiB buffer to a temporary file beside the target and renamed
// over it when complete: a failed dump leaves no partial file and keeps an existing
// one. The engine and the file are released on every path.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/pure/MessageText.h"
#include "scan/ScanSource.h"
#include "scan/ScanTargetType.h"

namespace veltrum::scan {
struct TVolumeAccess;
}

namespace veltrum::mainwindow::exports {

struct TDumpRequest {
  bool CommandLineMode = false;
  std::string FileNameTemplate;               // command-line mode: the dumpmftfile value
  std::optional<scan::TVolumeSource> Volume;  // the selected entry, when it is an NTFS volume
};

struct TDumpSeams {
  std::function<bool()> IsElevated;                                   // may raw volumes be read?
  std::function<std::optional<std::string>()> ChooseFileName;         // window mode: the save dialog
  std::function<bool(const std::string& fileName)> ConfirmOverwrite;  // window mode: Yes?
  scan::TNFTS_OnProgress OnProgress;                                  // percent, bytes done, bytes total
  bool ShiftHeld = false;                                             // sampled on the UI thread: read record by record
  scan::TShiftBeep ShiftBeep;
  std::function<void()> Starting;  // the file is chosen and the dump begins: say so
};

enum class TDumpOutcome {
  Written,      // the dump is complete under FileName
  NotElevated,  // raw volumes cannot be read by this process
  NotNtfs,      // the selected entry is no NTFS volume
  Cancelled,    // the save dialog was cancelled
  Declined,     // an existing file was not to be overwritten
  Failed,       // the volume or the file failed; Message says why
};

struct TDumpResult {
  TDumpOutcome Outcome = TDumpOutcome::Failed;
  std::string FileName;
  platform::TMessageText Message;  // what the outcome tells the user, put into words where shown
};

// The name an unattended dump writes: the template with "%d"/"%t" expanded and ".mft"
// appended when it has no extension. A template naming anything but a regular file or
// nothing (a device, a FIFO, a folder) is refused by DumpMFTFile before this applies.
std::string CommandLineDumpFileName(std::string_view fileNameTemplate);

// The volume a dump of a target reads, by one rule for the window's command and the
// unattended run: the NTFS volume an NTFS drive's mount point, or a path picked or named
// (a folder, an image or device), stands for; none for a drive read by enumeration or a
// listing read back (a table dump, a CSV export), whatever its file holds.
std::optional<scan::TVolumeSource> DumpedVolume(scan::TScanTargetType type, const std::string& path,
                                                const scan::TVolumeAccess& volumes);

TDumpResult DumpMFTFile(const TDumpRequest& request, const TDumpSeams& seams);

}  // namespace veltrum::mainwindow::exports
