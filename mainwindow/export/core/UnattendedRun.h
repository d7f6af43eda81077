// An unattended run without a window: the scan of the command-line target with the
// engine its entry calls for, the CSV exports from the engines' records (folders
// ordered as the folder tree sorts them), and the MFT dump. The main window runs its
// own steps over its loaded tree; this is the same run where no tree is loaded.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/export/core/CommandLineDriver.h"
#include "platform/pure/MessageText.h"
#include "scan/CommandLineSwitches.h"
#include "scan/FinishedScan.h"
#include "scan/ScanSourceChoice.h"

namespace veltrum::platform {
class TPhaseLog;
}

namespace veltrum::mainwindow::exports {

class TFileTypeNames;

// The target list's entries: one per drive of the table (an NTFS entry for a fixed
// NTFS drive that is no bind mount), then the folder, dump and CSV entries.
std::vector<TTargetEntry> BuildTargetEntries(const scan::TDriveTable& drives,
                                             const scan::TDriveSwitchLists& handedOver);

class TUnattendedRun final : public TCommandLineSteps {
 public:
  struct Seams {
    // The NTFS volume behind a path and whether it may be read raw (scan::
    // ChoosePlaceSource decides with it). Default: the running system's.
    scan::TVolumeAccess Volumes;
    // Type names for the file-type CSV; default: the MIME database.
    std::shared_ptr<TFileTypeNames> TypeNames;
    // Portable-device paths: the first argument's desktop shell path made a device path,
    // and a device path resolved (empty: none). Unset: no device is looked up.
    std::function<std::u16string(std::u16string_view)> ShellPathToDevicePath;
    std::function<std::u16string(std::u16string_view)> ResolveDevicePath;
    // Where a device target is read (empty: the devices attached to this machine).
    std::shared_ptr<platform::PortableDeviceBackend> Devices;
    // Whether the filter switches' size comparisons can match folders: the file list's
    // "Folders" box as the settings store it (not a switch: the program entry reads it).
    scan::TFolderSizes FolderSizes = scan::TFolderSizes::NeverMatch;
    // Called with the exit code once every output is written and closed and every line
    // told, while the scanned records are still held: a caller that ends the process
    // there spares their release. Unset: the run releases them and returns.
    std::function<void(int)> OutputsClosed;
    // Where the run marks the end of its scan and of each export (none: unmarked).
    platform::TPhaseLog* Phases = nullptr;
  };

  TUnattendedRun(TExportSwitches switches, Seams seams);
  ~TUnattendedRun() override;

  TStepError Dump(const TCommandLineTarget& target, const std::string& fileNameTemplate) override;
  TStepError Scan(const TCommandLineTarget& target) override;
  TStepError ExportFilesCsv(const std::string& fileName) override;
  TStepError ExportFileTypesCsv(const std::string& fileName) override;

  // What a scan that succeeded left out, one message per kind, with the target it concerns.
  struct TTargetWarning {
    std::string Target;
    platform::TMessageText Text;
  };
  const std::vector<TTargetWarning>& Warnings() const { return warnings_; }
  const std::vector<std::string>& WrittenFiles() const { return written_; }

 private:
  std::unique_ptr<scan::TNTFS_FILES> MakeEngine(const TCommandLineTarget& target) const;
  std::vector<const scan::TFinishedScan*> Engines() const;
  void Mark(std::string_view phase) const;

  TExportSwitches switches_;
  Seams seams_;
  std::unique_ptr<scan::TFinishedScan> result_;  // the scanned target; empty when it failed
  std::vector<TTargetWarning> warnings_;
  std::vector<std::string> written_;
};

// The whole unattended run for the given switch values and arguments (the target and
// the handed-over drive lists): target, steps, and the one line
// on `errors` when it failed; before it, one "warning:" line per kind of thing a scan
// that succeeded left out. Returns the exit code: an export of such a partial result
// is written but ends the run as failed (1). A write past the process's file-
// size limit fails the export (the limit's signal is ignored from here on).
int RunUnattended(const TExportSwitches& switches, const scan::CommandLineSwitches& arguments,
                  const scan::TDriveTable& drives, TUnattendedRun::Seams seams, std::ostream& errors);
// The same with the switch values read from `arguments`.
int RunUnattended(const scan::CommandLineSwitches& arguments, const scan::TDriveTable& drives,
                  TUnattendedRun::Seams seams, std::ostream& errors);

}  // namespace veltrum::mainwindow::exports
