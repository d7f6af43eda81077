#include "mainwindow/export/core/CommandLineDriver.h"

#include <cerrno>
#include <climits>
#include <optional>

#include "localisation/MessageTranslation.h"
#include "mainwindow/export/core/ExportFile.h"
#include "platform/ErrorText.h"
#include "platform/pure/FileNames.h"
#include "platform/Files.h"
#include "platform/Mounts.h"
#include "platform/pure/ShownInput.h"
#include "platform/pure/PathParts.h"

namespace veltrum::mainwindow::exports {
namespace {

std::string WithoutTrailingSlash(std::string path) {
  return std::string(platform::WithoutTrailingSlashes(path));
}

// The position of the handed-over root that holds path (the longest), -1 when none.
int HandedOverRootOf(const std::string& path, const std::vector<std::string>& roots) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string_view root = platform::WithoutTrailingSlashes(roots[i]);
    if (platform::IsPathOrBelow(path, root) && (best < 0 || root.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = root.size();
    }
  }
  return best;
}

// The line a person reads, in the interface language.
std::string InWords(const platform::TMessageText& message) { return l10n::TranslateMessage(message).toStdString(); }

int FirstEntryOfType(std::span<const TTargetEntry> entries, TScanTargetType type) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Type == type) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

TDevicePathResolver NativeDevicePathResolver(std::function<std::u16string(std::u16string_view)> resolve) {
  if (!resolve) return {};
  return [resolve = std::move(resolve)](const std::string& path) {
    try {
      return platform::EncodeFileName(resolve(platform::DecodeFileName(path)));
    } catch (const std::exception&) {
      return std::string();
    }
  };
}

TCommandLineTarget SelectCommandLineTarget(const std::string& plainArgument, std::span<const TTargetEntry> entries,
                                           const scan::TDriveSwitchLists& handedOver,
                                           const TDevicePathResolver& resolveDevicePath) {
  TCommandLineTarget target;
  std::string path = WithoutTrailingSlash(plainArgument);
  if (path.empty()) return target;
  const platform::FileKind kind = platform::KindOf(path);
  if (kind == platform::FileKind::Missing && errno == ENAMETOOLONG) {
    // Longer than the system takes a path (or with a name longer than a name may be):
    // said so, not "no scannable target".
    target.Refusal = InWords(platform::Said("%1: the path is too long (%2 bytes; the system reads paths of up to %3)")
                                 .Text(platform::ShownInput(path))
                                 .Text(std::to_string(path.size()))
                                 .Text(std::to_string(PATH_MAX)));
    return target;
  }
  // A place given relative to the current folder ("./") is named from the root once,
  // here, so records, exports and the drive match all see the path it is; a name that
  // is nothing on disk may be a device path and stays as given.
  if (kind != platform::FileKind::Missing) path = platform::AbsolutePath(path);

  // A mount the unelevated instance saw and handed over: the network list first.
  int network = -1;
  int subst = -1;
  if (kind != platform::FileKind::Folder) {
    network = HandedOverRootOf(path, handedOver.NetworkDriveRoots);
    subst = HandedOverRootOf(path, handedOver.SubstDriveRoots);
    const bool useNetwork = network >= 0;
    if (useNetwork || subst >= 0) {
      const std::size_t i = static_cast<std::size_t>(useNetwork ? network : subst);
      const std::string& root =
          WithoutTrailingSlash((useNetwork ? handedOver.NetworkDriveRoots : handedOver.SubstDriveRoots)[i]);
      const std::string& mapped = (useNetwork ? handedOver.NetworkTargets : handedOver.SubstTargets)[i];
      if (path.size() > root.size()) {
        path = WithoutTrailingSlash(mapped) + path.substr(root == "/" ? 0 : root.size());
        target.ModifiedFolderParam = path;
      }
    }
  }

  const std::optional<TScanTargetType> listing = scan::ListingTypeOfName(path);
  const bool ntfsVolume = kind == platform::FileKind::BlockDevice ||
                          (kind == platform::FileKind::Regular && !listing && platform::HasNtfsBootSector(path));
  // Only a path that is nothing on disk may be a device path: asking the devices about
  // every folder would open them for nothing.
  const bool device =
      kind == platform::FileKind::Missing && resolveDevicePath && !resolveDevicePath(path).empty();
  if (kind == platform::FileKind::Folder || network >= 0 || subst >= 0 || ntfsVolume || device) {
    target.Found = true;
    target.Path = path;
    const std::string match = target.ModifiedFolderParam.empty() ? path : WithoutTrailingSlash(plainArgument);
    for (std::size_t i = 0; i < entries.size() && target.EntryIndex < 0; ++i) {
      if (scan::IsMountEntryType(entries[i].Type) && WithoutTrailingSlash(entries[i].RootPath) == match) {
        target.EntryIndex = static_cast<int>(i);
      }
    }
    if (target.EntryIndex < 0 && ntfsVolume) {
      target.Type = DT_NTFSDRIVE;  // an image or device named directly
    } else if (target.EntryIndex < 0) {
      target.EntryIndex = FirstEntryOfType(entries, device ? DT_DEVICE : DT_FOLDER);
      target.Type = device ? DT_DEVICE : DT_FOLDER;
    } else {
      target.Type = entries[static_cast<std::size_t>(target.EntryIndex)].Type;
    }
    return target;
  }
  if (kind == platform::FileKind::Regular && !listing && !platform::IsReadable(path)) {
    // Perhaps an image: what stops it being read is the answer, not "no target".
    const int error = errno;
    target.Refusal =
        InWords(platform::Said("%1: %2").Text(platform::ShownInput(path)).Part(platform::ErrorReason(error)));
    return target;
  }
  if (kind == platform::FileKind::Regular && listing) {
    target.Found = true;
    target.Path = path;
    target.Type = *listing;
    target.EntryIndex = FirstEntryOfType(entries, target.Type);
  }
  return target;
}

std::string PrepareCommandLineFileName(std::string_view fileNameTemplate) {
  std::string name = ExpandDateTimeMacros(fileNameTemplate);
  MakeFolderOf(name);
  return name;
}

std::string DumpRefusal(const TCommandLineTarget& target) {
  platform::TMessageText refusal =
      target.Type == DT_CSVFILE
          ? platform::Said("Cannot dump the MFT of %1: it is a CSV export; only an NTFS volume (its device, an image "
                           "or its mount point) has one")
      : target.Type == DT_MFTFILE
          ? platform::Said("Cannot dump the MFT of %1: it is an MFT dump; only an NTFS volume (its device, an image "
                           "or its mount point) has one")
          : platform::Said("Cannot dump the MFT of %1: it is no NTFS volume; only an NTFS volume (its device, an "
                           "image or its mount point) has one");
  return InWords(refusal.Text(platform::ShownInput(target.Path)));
}

TCommandLineOutcome RunCommandLine(const TExportSwitches& switches, const TCommandLineTarget& target,
                                   TCommandLineSteps& steps) {
  TCommandLineOutcome outcome;
  auto note = [&](const TStepError& error) {
    if (!error.empty() && outcome.ErrorLine.empty()) {
      outcome.ExitCode = kExitFailed;
      outcome.ErrorLine = error;
    }
  };
  if (!target.Found && !target.Refusal.empty()) {
    outcome.ExitCode = kExitFailed;
    outcome.ErrorLine = target.Refusal;
    return outcome;
  }
  if (!target.Found) {
    outcome.ExitCode = kExitNoTarget;
    outcome.ErrorLine = InWords(platform::Said("No scannable target"));
    return outcome;
  }
  // A dump replaces the scan of a volume. A target that has no file table to dump is
  // refused; a dump or CSV file named as the target is still scanned and exported when
  // exports are asked for.
  if (!switches.DumpMftFile.empty()) {
    const TStepError dumpError =
        scan::CanDumpFileTable(target.Type, target.Path) ? steps.Dump(target, switches.DumpMftFile) : DumpRefusal(target);
    note(dumpError);
    const bool exportsAsked = !switches.Export.empty() || !switches.ExportFileTypes.empty();
    if (dumpError.empty() || !scan::IsListingType(target.Type) || !exportsAsked) return outcome;
  }
  const TStepError scanError = steps.Scan(target);
  note(scanError);
  // A failed scan still writes its (empty) exports where there were none, but never
  // over the last good one: a scheduled job keeps its last report.
  auto keepsLastGood = [&](const std::string& fileName) {
    return !scanError.empty() && platform::KindOf(fileName) != platform::FileKind::Missing;
  };
  if (!switches.Export.empty()) {
    const std::string fileName = PrepareCommandLineFileName(switches.Export);
    if (!keepsLastGood(fileName)) note(steps.ExportFilesCsv(fileName));
  }
  if (!switches.ExportFileTypes.empty()) {
    const std::string fileName = PrepareCommandLineFileName(switches.ExportFileTypes);
    if (!keepsLastGood(fileName)) note(steps.ExportFileTypesCsv(fileName));
  }
  return outcome;
}

}  // namespace veltrum::mainwindow::exports
