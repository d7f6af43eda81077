// Folder monitoring of the loaded targets: a removal outside the program strikes its
// node out and, once the burst is over (the window's timRefreshTree), the totals of
// every target it touched are computed again, and with them the views. Each target's
// monitor lives in its TLoadedTarget. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace veltrum::mainwindow {

class TStatusLine;
struct TBusyState;
struct TFilePageControls;
struct TShownResults;
struct TTreePageControls;
struct TWindowTimers;
struct TWindowSeams;

// What the monitors ask of the window. The window fills one in; every reference
// outlives the monitors.
struct TFolderMonitorsHost {
  TTreePageControls& TreePage;
  TFilePageControls& FilePage;
  TWindowTimers& Timers;
  // The loaded targets hold their monitors and are struck out in place.
  TShownResults& Results;
  const TWindowSeams& Seams;  // the watch budget
  TStatusLine& StatusLine;
  const TBusyState& BusyState;
  // A new map is about to be painted on the screen.
  std::function<bool()> PicturePending;
  // The figures, the statuses, the type table and the treemap after the totals changed.
  std::function<void()> ShowNewTotals;
};

class TFolderMonitors {
 public:
  explicit TFolderMonitors(TFolderMonitorsHost host);

  // One monitor per loaded target, its watches a share of the user's budget.
  void Start();
  void Stop();
  // After a scan, once the new map is on screen: the monitors' walk never holds it up.
  void StartAfterPicture();
  // The map asked for by StartAfterPicture is on the screen.
  void PictureShown();
  void OnFolderRemoved(const std::u16string& folder, const std::u16string& name);
  // The monitor of the target scanned at folder lost changes: the views no longer follow
  // the disk, which the status line says once, asking for a new scan.
  void OnChangesLost(const std::u16string& folder);
  // Runs a refresh still due now, so an export's totals agree with the rows it leaves out.
  void SettlePendingRemovals();

 private:
  void RecomputeAfterRemovals();

  TFolderMonitorsHost host_;
  bool awaitPicture_ = false;
};

}  // namespace veltrum::mainwindow
