#include "mainwindow/export/core/UnattendedRun.h"

#include <set>

#include "localisation/MessageTranslation.h"
#include "mainwindow/export/core/CommandLineUsage.h"
#include "mainwindow/export/core/ExportError.h"
#include "mainwindow/export/core/ExportFile.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/MftDumpCommand.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "platform/DebugLog.h"
#include "platform/pure/FileNames.h"
#include "platform/PhaseLog.h"
#include "platform/Files.h"
#include "platform/NtfsVolume.h"
#include "platform/Process.h"
#include "platform/pure/ShownInput.h"
#include "scan/Drives.h"
#include "scan/NtfsFiles.h"
#include "scan/ScanError.h"

namespace veltrum::mainwindow::exports {
namespace {

// One line of standard error, whatever a name in it holds: no byte of it can break the
// line or reach the terminal as a control sequence.
std::string OneLine(std::string_view text) { return platform::TerminalLine(text); }

// A warning in the interface language, marked as one ("warning: ...").
std::string WarningLine(const platform::TMessageText& warning) {
  return l10n::TranslateMessage(platform::Said("warning: %1").Part(warning)).toStdString();
}

}  // namespace

std::vector<TTargetEntry> BuildTargetEntries(const scan::TDriveTable& drives,
                                             const scan::TDriveSwitchLists& handedOver) {
  std::vector<TTargetEntry> entries;
  for (const std::string& mountPoint : drives.GetDriveList(handedOver)) {
    const bool ntfs = drives.GetDriveKind(mountPoint) == scan::dkFixed &&
                      drives.GetDriveFileSystemName(mountPoint) == "NTFS" && drives.IsNotSubstDrive(mountPoint);
    entries.push_back({ntfs ? DT_NTFSDRIVE : DT_DRIVE, mountPoint});
  }
  for (const TScanTargetType type : {DT_FOLDER, DT_MFTFILE, DT_CSVFILE}) entries.push_back({type, {}});
  return entries;
}

TUnattendedRun::TUnattendedRun(TExportSwitches switches, Seams seams)
    : switches_(std::move(switches)), seams_(std::move(seams)) {
  const scan::TVolumeAccess system = scan::SystemVolumeAccess();
  if (!seams_.Volumes.NtfsVolumeOf) seams_.Volumes.NtfsVolumeOf = system.NtfsVolumeOf;
  if (!seams_.Volumes.MayReadRaw) seams_.Volumes.MayReadRaw = system.MayReadRaw;
  if (!seams_.TypeNames) seams_.TypeNames = std::make_shared<TMimeFileTypeNames>();
}

TUnattendedRun::~TUnattendedRun() = default;

std::unique_ptr<scan::TNTFS_FILES> TUnattendedRun::MakeEngine(const TCommandLineTarget& target) const {
  // A device target's path is the place on the device.
  scan::TScanSource source =
      scan::ChooseTargetSource(target.Type, target.Path, platform::DecodeFileName(target.Path), seams_.Volumes);
  if (auto* slow = std::get_if<scan::TSlowSource>(&source)) slow->Devices = seams_.Devices;
  return std::visit([](const auto& chosen) { return std::make_unique<scan::TNTFS_FILES>(chosen, false); }, source);
}

void TUnattendedRun::Mark(std::string_view phase) const {
  if (seams_.Phases != nullptr) seams_.Phases->Mark(phase);
}

std::vector<const scan::TFinishedScan*> TUnattendedRun::Engines() const {
  if (!result_) return {};
  return {result_.get()};
}

TStepError TUnattendedRun::Scan(const TCommandLineTarget& target) {
  result_.reset();  // a failed target loads nothing
  try {
    std::unique_ptr<scan::TNTFS_FILES> engine = MakeEngine(target);
    engine->ProcessMFTRecords(true);
    Mark("records");
    const scan::TFinishedScan scanned(*engine);
    if (scanned.Failed()) return target.Path + ": " + l10n::TranslateMessage(scanned.ErrorMessage()).toStdString();
    // The totals tell what they find too (an upper-case file whose sizes name no
    // cluster size): the warnings are taken once they are added up.
    engine->CalculateDirSizes(true);
    for (const platform::TMessageText& warning : scanned.Warnings()) warnings_.push_back({target.Path, warning});
    // A listing whose rows say the scan that wrote it did not read everything is no
    // whole result, though reading it lost nothing; rows its export left out on purpose
    // are no failure.
    if (const std::uint64_t marked = engine->ListingMarkedRows(); marked > 0) {
      warnings_.push_back({target.Path, platform::Counted("the listing marks %1 row as a lower bound: the scan that "
                                                          "wrote it did not read all of it",
                                                          "the listing marks %1 rows as lower bounds: the scan that "
                                                          "wrote it did not read all of them",
                                                          marked)});
    }
    // The warning names the first few folders it could not read; a log names them all.
    const std::vector<std::u16string>& unread = scanned.UnreadFolders();
    if (unread.size() > scan::TFinishedScan::kUnreadFoldersNamed) {
      for (const std::u16string& folder : unread) {
        warnings_.push_back({target.Path, platform::Said("could not read %1")
                                              .Text(platform::ShownInput(platform::EncodeFileName(folder),
                                                                         std::string_view::npos))});
      }
    }
    result_ = std::make_unique<scan::TFinishedScan>(std::move(engine));
    Mark("totals");
  } catch (const std::exception& error) {
    return target.Path + ": " + l10n::TranslateMessage(scan::FailureMessage(error)).toStdString();
  }
  return {};
}

TStepError TUnattendedRun::ExportFilesCsv(const std::string& fileName) {
  const std::vector<const scan::TFinishedScan*> engines = Engines();
  const TRecordExportTree tree(engines, TreeSortFromSwitch(switches_.SortBy));
  TFilesCsvOptions options;
  options.CommandLineMode = true;
  options.Switches = switches_;
  options.FolderSizes = seams_.FolderSizes;
  options.Locale = CurrentCsvLocale();
  try {
    for (std::string& file : ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, fileName, options)) {
      written_.push_back(std::move(file));
    }
    Mark("files-export");
  } catch (const std::exception& error) {
    return l10n::TranslateMessage(ExportFailureMessage(error)).toStdString();
  }
  return {};
}

TStepError TUnattendedRun::ExportFileTypesCsv(const std::string& fileName) {
  const std::vector<const scan::TFinishedScan*> engines = Engines();
  const TRecordExportTree tree(engines, TreeSortFromSwitch(switches_.SortBy));
  const std::vector<TExportNode> roots = tree.TopLevel();
  const TExportFilters filters(switches_.Filter, switches_.FilterExclude, seams_.FolderSizes);
  TFileTypeTable table;
  table.Build(engines, &filters, roots);
  table.SortForExport(switches_.SortByFileTypes);
  try {
    ExportFileTypes(table.Rows(), *seams_.TypeNames, fileName, CurrentCsvLocale(), table.LowerBounds());
    written_.push_back(fileName);
    Mark("file-types-export");
  } catch (const std::exception& error) {
    return l10n::TranslateMessage(ExportFailureMessage(error)).toStdString();
  }
  return {};
}

TStepError TUnattendedRun::Dump(const TCommandLineTarget& target, const std::string& fileNameTemplate) {
  TDumpRequest request;
  request.CommandLineMode = true;
  request.FileNameTemplate = fileNameTemplate;
  request.Volume = DumpedVolume(target.Type, target.Path, seams_.Volumes);
  if (!request.Volume) return DumpRefusal(target);
  const std::string device = request.Volume->Device;
  TDumpSeams seams;
  seams.IsElevated = [&] { return device.empty() || seams_.Volumes.MayReadRaw(device); };
  const TDumpResult result = DumpMFTFile(request, seams);
  if (result.Outcome != TDumpOutcome::Written) return l10n::TranslateMessage(result.Message).toStdString();
  written_.push_back(result.FileName);
  return {};
}

int RunUnattended(const scan::CommandLineSwitches& arguments, const scan::TDriveTable& drives,
                  TUnattendedRun::Seams seams, std::ostream& errors) {
  return RunUnattended(ReadExportSwitches(arguments), arguments, drives, std::move(seams), errors);
}

int RunUnattended(const TExportSwitches& switches, const scan::CommandLineSwitches& arguments,
                  const scan::TDriveTable& drives, TUnattendedRun::Seams seams, std::ostream& errors) {
  // A file that may not grow further is a failed export with its one line, not a
  // process killed without a word.
  platform::IgnoreFileSizeLimitSignal();
  if (const std::string extra = ExtraArgumentsError(arguments, switches.Target); !extra.empty()) {
    errors << "veltrum: " << OneLine(extra) << '\n';
    return kExitNoTarget;
  }
  const scan::TDriveSwitchLists handedOver = switches.HandedOverDrives();
  const std::vector<TTargetEntry> entries = BuildTargetEntries(drives, handedOver);
  std::string argument = switches.Target;
  if (seams.ShellPathToDevicePath) {
    argument = platform::EncodeFileName(seams.ShellPathToDevicePath(platform::DecodeFileName(argument)));
  }
  const TDevicePathResolver resolveDevicePath = NativeDevicePathResolver(seams.ResolveDevicePath);
  const TCommandLineTarget target = SelectCommandLineTarget(argument, entries, handedOver, resolveDevicePath);
  const std::function<void(int)> outputsClosed = std::move(seams.OutputsClosed);
  TUnattendedRun run(switches, std::move(seams));
  TCommandLineOutcome outcome = RunCommandLine(switches, target, run);
  // What a scan left out is told, also when the run succeeded; an export that holds a
  // partial result is written, and the run does not end as a success.
  for (const TUnattendedRun::TTargetWarning& warning : run.Warnings()) {
    errors << "veltrum: " << OneLine(WarningLine(platform::Said("%1: %2").Text(warning.Target).Part(warning.Text)))
           << '\n';
  }
  // An earlier run cut short beside what was written: where its whole content is. It is
  // not this run's failure.
  std::set<std::string> notes;
  for (const std::string& file : run.WrittenFiles()) {
    for (const platform::TMessageText& note : WholeCopiesLeftNotes(file)) notes.insert(WarningLine(note));
  }
  for (const std::string& note : notes) errors << "veltrum: " << OneLine(note) << '\n';
  const bool exported = !switches.Export.empty() || !switches.ExportFileTypes.empty();
  if (outcome.ExitCode == kExitSuccess && exported && !run.Warnings().empty()) outcome.ExitCode = kExitFailed;
  if (!outcome.ErrorLine.empty()) {
    std::string line = outcome.ErrorLine;
    if (outcome.ExitCode == kExitNoTarget) {
      line += ": " + (switches.Target.empty() ? l10n::TranslateMessage(platform::Said("none given")).toStdString()
                                              : switches.Target);
    }
    line = OneLine(std::move(line));
    errors << "veltrum: " << line << '\n';
    platform::DebugLog("Command line: " + line);
  }
  if (outputsClosed) outputsClosed(outcome.ExitCode);
  return outcome.ExitCode;
}

}  // namespace veltrum::mainwindow::exports
