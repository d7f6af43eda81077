#include "mainwindow/ShownResults.h"

#include <utility>

#include "mainwindow/LoadedTarget.h"
#include "scan/FolderMon.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

void TShownResults::Replace(TFreshResults fresh) {
  Announcements.Replacing();
  FileNodes.Clear();
  Loaded.clear();
  UnloadedDriveSpace.reset();
  Loaded = std::move(fresh.Targets);
  CurrentDrive = fresh.CurrentDrive;
  PercentOfFolder = fresh.PercentOfFolder;
}

std::vector<const scan::TFinishedScan*> TShownResults::Scans() const {
  std::vector<const scan::TFinishedScan*> scans;
  for (const TLoadedTarget& target : Loaded) scans.push_back(target.Scan.get());
  return scans;
}

scan::PMFT_RECORD TShownResults::RootRecord() const {
  return !Loaded.empty() && Loaded.front().Scan ? Loaded.front().Scan->Root() : nullptr;
}

QStringList TShownResults::ListingNames() const {
  QStringList names;
  for (const TLoadedTarget& target : Loaded) {
    if (!target.ListingName.isEmpty()) names << target.ListingName;
  }
  return names;
}

void TakeScannedSpace(TLoadedTarget& target) {
  const scan::PMFT_RECORD root = target.Scan ? target.Scan->Root() : nullptr;
  if (root == nullptr) return;
  target.Size.usedspace = target.Scan->AllocatedTotal();
  target.Size.usedIsLowerBound = scan::TotalsAreLowerBound(*root);
}

std::vector<TDiskSizeInfo> TShownResults::ShownSizes() const {
  std::vector<TDiskSizeInfo> sizes;
  for (const TLoadedTarget& target : Loaded) sizes.push_back(target.Size);
  if (sizes.empty() && UnloadedDriveSpace) sizes.push_back(*UnloadedDriveSpace);
  return sizes;
}

}  // namespace veltrum::mainwindow
