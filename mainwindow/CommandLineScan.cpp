#include "mainwindow/CommandLineScan.h"

#include <algorithm>
#include <exception>

#include "mainwindow/fileops/FileCommands.h"
#include "platform/DebugLog.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow {

std::vector<exports::TTargetEntry> CommandLineEntries(std::span<const TScanTarget> targets) {
  std::vector<exports::TTargetEntry> entries;
  entries.reserve(targets.size());
  for (const TScanTarget& target : targets) entries.push_back({target.Type, target.RootPath});
  return entries;
}

TCommandLineScan CommandLineScanOf(const exports::TCommandLineTarget& chosen, std::span<const TScanTarget> targets) {
  if (!chosen.Found) return {};
  if (chosen.Type == DT_DEVICE) {
    const int device = FindDeviceTarget(targets, PathFromNative(chosen.Path));
    if (device < 0) return {};
    TScanTarget target = targets[static_cast<std::size_t>(device)];
    target.RootPath = chosen.Path;  // the place on the device
    target.Device = PathFromNative(chosen.Path);
    return {device, std::move(target)};
  }
  int index = chosen.EntryIndex;
  if (index < 0) index = FindTargetByType(targets, DT_FOLDER);  // an NTFS image named directly
  if (index < 0) return {};
  TScanTarget target = targets[static_cast<std::size_t>(index)];
  const bool rewritten = !chosen.ModifiedFolderParam.empty() || index != chosen.EntryIndex;
  // An entry that asks for its target takes the one named; one with a path of its own
  // keeps it unless the name was rewritten, and a drive keeps its mount point.
  if (AsksForTarget(target.Type) || (rewritten && !scan::IsDriveType(target.Type) &&
                                     TargetKindOf(target.Type).Pick == TTargetPick::OwnPath))
    target.RootPath = chosen.Path;
  if (scan::IsFolderEntryType(target.Type)) {
    const int drive = FindDriveTarget(targets, target.RootPath);
    if (drive >= 0) return {drive, targets[static_cast<std::size_t>(drive)]};
  }
  return {index, std::move(target)};
}

bool SameScanTargets(std::span<const TScanTarget> a, std::span<const TScanTarget> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TScanTarget& x, const TScanTarget& y) {
    return x.Type == y.Type && x.RootPath == y.RootPath && x.Device == y.Device;
  });
}

std::unique_ptr<TStartedScan> StartCommandLineScan(const std::string& argument, const TEngineOptions& options,
                                                   const scan::TDriveSwitchLists& handedOver) {
  if (argument.empty()) return nullptr;
  // The drives alone: devices and the user's folders join the list with the window, and
  // a command-line target never selects a user folder's entry.
  TScanTargetSources sources;
  AddDriveSources(scan::TDriveTable::Current(), handedOver, sources);
  const std::vector<TScanTarget> targets = BuildScanTargets(sources);
  const exports::TCommandLineTarget chosen =
      exports::SelectCommandLineTarget(argument, CommandLineEntries(targets), handedOver);
  if (chosen.Type == DT_DEVICE) return nullptr;
  TCommandLineScan scan = CommandLineScanOf(chosen, targets);
  if (scan.EntryIndex < 0) return nullptr;
  try {
    return std::make_unique<TStartedScan>(std::vector<TScanTarget>{std::move(scan.Target)}, options);
  } catch (const std::exception& error) {
    platform::DebugLog(std::string("Start-up scan not started: ") + error.what());
    return nullptr;
  }
}

}  // namespace veltrum::mainwindow
