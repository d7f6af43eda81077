// The road of one scan in the window: the target-list entry resolved into the targets
// scanned, the scanning state, the wait with its progress, the failures told, and the
// fresh results put in place of those shown (or those shown kept when a target failed;
// a cancelled scan shows what it read). The run writes the results and announces what
// happens to them (TResultsAnnouncements); the views, the treemap, the monitors and the
// drive-space panel follow, and the run never calls them. The window owns one and hands
// it what it needs of the window in a TScanRunWindow. UI thread only.
//   ScanRun.cpp          starting, waiting for and finishing a scan
//   ScanRunTargets.cpp   the targets an entry stands for (the pickers, the dialog)
//   ScanRunResults.cpp   the fresh results adopted and loaded, or those shown kept
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/results/DiskSizeInfo.h"
#include "mainwindow/scan/ScanProgress.h"
#include "mainwindow/shared/ScanTargets.h"

class QWidget;

namespace veltrum::storage {
class TVlAppIniFileStorage;
}

namespace veltrum::mainwindow {

class TStartedScan;
class TStatusLine;
class TWindowSettings;
class TfrmSelectMultiple;
struct TBusyState;
struct TEngineOptions;
struct TFreshResults;
struct TBannerControls;
struct TTopPanelControls;
struct TWindowTimers;
struct TShownResults;
struct TStatusWarning;
struct TViewPlaces;
struct TSavedPath;
struct TWindowSeams;

// What a scan uses of the window: its controls, the state a scan replaces (held by
// reference: the window outlives its run) and the few things only the window does.
struct TScanRunWindow {
  QWidget& Window;  // the dialogs' parent; closed when a close waited for the scan
  TTopPanelControls& TopPanel;
  TBannerControls& Banners;
  TWindowTimers& Timers;

  // ---- The window's state a scan reads and replaces ----
  TShownResults& Results;
  TBusyState& BusyState;
  const std::vector<TScanTarget>& Targets;  // the target list's entries, parallel to cbDrive's
  const std::vector<std::string>& MountPoints;  // every mount point when the list was built
  const QString& DragDropFilename;
  const bool& ClosePending;  // a close waits for the scan to end
  const bool& ShowMaxModifiedDate;

  // ---- What the window does for it ----
  TWindowSeams& Seams;
  TWindowSettings& Settings;
  storage::TVlAppIniFileStorage& Store;
  TStatusLine& StatusLine;
  std::function<const TScanTarget*()> SelectedTarget;
  std::function<void(int index)> SelectTargetByCode;
  std::function<TDiskSizeInfo(const TScanTarget& target)> TargetSizeInfo;
  std::function<void()> ShowCommandStates;
};

class TScanRun {
 public:
  explicit TScanRun(TScanRunWindow window);
  ~TScanRun();
  TScanRun(const TScanRun&) = delete;
  TScanRun& operator=(const TScanRun&) = delete;

  // The Scan command on the selected entry, as `sender` asked for it.
  void Start(TScanSender sender);
  // A dropped listing's scan, once the drop has returned: only while the selected entry
  // is still a listing's (the user may have chosen another meanwhile).
  void ScanDroppedListing();
  // Scans targets already resolved; their engines are made here unless started already
  // runs them.
  void RunTargets(std::span<const TScanTarget> targets, std::unique_ptr<TStartedScan> started);
  void Cancel();
  // A scan's threads run (Escape and Cancel stop it).
  bool Running() const { return scanning_ != nullptr; }

  // A scan the program started before the window was built, until the window takes it.
  void TakeOver(std::unique_ptr<TStartedScan> scan);
  bool StartupScanWaits() const { return startupScan_ != nullptr; }
  std::unique_ptr<TStartedScan> TakeStartupScan();

  // The multiple-target dialog, made on first use and kept (its ticks persist).
  TfrmSelectMultiple* SelectMultipleDialog() const { return selectMultiple_; }
  // The status line's warnings whole, with every folder the scans could not read.
  void ShowStatusWarnings();

 private:
  // ---- The targets (ScanRunTargets.cpp) ----
  // The targets the entry stands for; none when the user chose none.
  std::vector<TScanTarget> ResolvedTargets(TScanSender sender, TScanTarget target);
  bool ResolveTarget(TScanSender sender, const TScanTarget& target, std::string& path);
  std::vector<TScanTarget> MultipleTargets(TScanSender sender);

  // ---- The scan (ScanRun.cpp) ----
  // Announces that the results shown may be replaced; where the user was comes back.
  TViewPlaces AnnounceAboutToChange();
  void Run(std::span<const TScanTarget> targets, const TViewPlaces& places, std::unique_ptr<TStartedScan> started);
  TEngineOptions EngineOptions() const;
  void TakeEngines(TStartedScan& scan, TFreshResults& fresh) const;
  void ShowScanControls(bool scanning);
  void EnterScanningState();
  void ScanFinished();
  void ShowScanProgress(const TCombinedProgress& progress);

  // ---- The results (ScanRunResults.cpp) ----
  // A scan's results are held apart from those shown until they have been read without
  // a failure, so a target that fails leaves the views, the drive-space panel and the
  // target list as they were.
  void ReportFailedTargets(TFreshResults& fresh, bool& anyFailed);
  // Whether the user stopped the scan (Cancel, Escape, closing the window).
  static bool AnyCancelled(const TFreshResults& fresh);
  // The fresh results replace those shown (announced); the target list's entry is
  // remembered.
  void AdoptResults(TFreshResults& fresh);
  // After a failure: the entry of the results shown is selected again, and they are
  // announced kept.
  void KeepShownResults();
  // The status of the scan, then the fresh results announced shown. cancelled: the user
  // stopped the scan, and the results are what it read. The map comes back zoomed where
  // it was, when that place is still there.
  void LoadResults(std::int64_t elapsedMs, bool cancelled, const TSavedPath& zoom);
  // Lists every folder the loaded scans could not read, when the status names only some.
  void ShowUnreadFolders();
  // Every folder the loaded scans could not read; allNamed: the status line names them all.
  QStringList UnreadFolderPaths(bool& allNamed) const;

  TScanRunWindow window_;
  TTopPanelControls& topPanel_;
  TBannerControls& banners_;
  TWindowTimers& timers_;
  TStartedScan* scanning_ = nullptr;          // the scan under way, for Cancel
  std::unique_ptr<TStartedScan> startupScan_;
  std::optional<TScanTarget> resultsEntry_;   // the target-list entry of the results shown
  std::vector<TStatusWarning> scanWarnings_;  // of the scan being loaded
  TProgressThrottle progressThrottle_;
  TfrmSelectMultiple* selectMultiple_ = nullptr;  // owned by the window
};

}  // namespace veltrum::mainwindow
