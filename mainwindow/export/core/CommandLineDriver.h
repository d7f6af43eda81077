// The command-line export driver: which scan-target entry the first plain argument
// selects, and the run order of an unattended run (dump, or scan then the CSV of files
// and folders then the file-type CSV), ending in an exit code and at most one line
// for standard error.
//
// A target equal to a drive entry's mount point selects that entry; any other
// existing folder selects the folder entry; an NTFS block device or image selects the
// NTFS entry of that path (or stands alone); an existing ".mft" or ".csv" file (any
// case) is a dump or CSV target. Paths on a handed-over subst or network mount the
// process cannot see are rewritten to the mount's target first.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "mainwindow/export/core/ExportSwitches.h"
#include "scan/Drives.h"
#include "scan/ScanTargetType.h"

namespace veltrum::mainwindow::exports {

using scan::TScanTargetType;
using enum scan::TScanTargetType;

// What the driver reads of one entry of the target list.
struct TTargetEntry {
  TScanTargetType Type = DT_FOLDER;
  std::string RootPath;  // a drive's mount point or an NTFS device/image path; else empty
};

struct TCommandLineTarget {
  bool Found = false;                // a place, dump or CSV file to scan
  TScanTargetType Type = DT_FOLDER;  // the selected entry's type
  int EntryIndex = -1;               // the selected entry; -1 when no entry matched
  std::string Path;                  // what to scan (after a subst or network rewrite)
  std::string ModifiedFolderParam;   // the rewritten path; empty when none
  std::string Refusal;               // not found: why a file that is there cannot be read
};

// Resolves a portable-device path to its device path; empty when it names none.
using TDevicePathResolver = std::function<std::string(const std::string& path)>;

// The resolver over a device lookup in UTF-16 (empty: none). A device that fails to
// answer names no target.
TDevicePathResolver NativeDevicePathResolver(std::function<std::u16string(std::u16string_view)> resolve);

TCommandLineTarget SelectCommandLineTarget(const std::string& plainArgument, std::span<const TTargetEntry> entries,
                                           const scan::TDriveSwitchLists& handedOver,
                                           const TDevicePathResolver& resolveDevicePath = {});

// Exit codes of an unattended run.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;    // a scan, export or dump failed
inline constexpr int kExitNoTarget = 2;  // nothing to scan

// One step's result: empty on success, else the line for standard error.
using TStepError = std::string;

// What the window (or the headless run) does for each step of an unattended run.
class TCommandLineSteps {
 public:
  virtual ~TCommandLineSteps() = default;
  virtual TStepError Dump(const TCommandLineTarget& target, const std::string& fileNameTemplate) = 0;
  virtual TStepError Scan(const TCommandLineTarget& target) = 0;
  // fileName: expanded, its folder created.
  virtual TStepError ExportFilesCsv(const std::string& fileName) = 0;
  virtual TStepError ExportFileTypesCsv(const std::string& fileName) = 0;
};

// Why a dump of the target cannot be made: its kind or its path names no NTFS volume.
std::string DumpRefusal(const TCommandLineTarget& target);

struct TCommandLineOutcome {
  int ExitCode = kExitSuccess;
  std::string ErrorLine;  // the first failure; empty on success
};

// The run order of command-line mode. A scan that fails still counts as a scan that
// ran and the run ends as failed: an export whose file does not exist yet is written
// (with what the scan loaded), an existing one is left as it was.
TCommandLineOutcome RunCommandLine(const TExportSwitches& switches, const TCommandLineTarget& target,
                                   TCommandLineSteps& steps);

// An export's file name in an unattended run: the macros expanded and the folder made.
std::string PrepareCommandLineFileName(std::string_view fileNameTemplate);

}  // namespace veltrum::mainwindow::exports
