// Folder monitoring of the loaded targets: a removal outside the program is struck out
// in the views and, once the burst is over (the window's timRefreshTree), the totals of
// every target it touched are computed again and announced (TotalsChanged). Each
// target's monitor lives in its TLoadedTarget. UI thread only.
#pragma once

#include <QObject>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace veltrum::mainwindow {

class TResultViews;
class TStatusLine;
struct TBusyState;
struct TShownResults;
struct TWindowTimers;
struct TWindowSeams;

// What the monitors ask of the window. The window fills one in; every reference
// outlives the monitors.
struct TFolderMonitorsHost {
  TWindowTimers& Timers;
  // The loaded targets hold their monitors; their totals are computed again here.
  TShownResults& Results;
  TResultViews& Views;  // strike removals out
  const TWindowSeams& Seams;  // the watch budget
  TStatusLine& StatusLine;
  const TBusyState& BusyState;
};

class TFolderMonitors {
 public:
  explicit TFolderMonitors(TFolderMonitorsHost host);

  // One monitor per loaded target, its watches a share of the user's budget.
  void Start();
  void Stop();
  // After a scan, once the new map is on screen (when one is on its way there): the
  // monitors' walk never holds it up.
  void StartAfterPicture(bool picturePending);
  // Results kept after a scan are followed again while the views show them.
  void FollowAgain();
  // The map asked for by StartAfterPicture is on the screen.
  void PictureShown();
  void OnFolderRemoved(const std::u16string& folder, const std::u16string& name);
  // While a delete runs off the window's thread it reads the records a removal would
  // strike out: the removals reported meanwhile wait, and are struck out when it has
  // ended (ReleaseRemovals), as the delete's own are: a slice at a time, so that the
  // window goes on answering while a delete's hundred thousand are.
  void HoldRemovals();
  void ReleaseRemovals();
  // The monitor of the target scanned at folder lost changes: the views no longer follow
  // the disk, which the status line says once, asking for a new scan.
  void OnChangesLost(const std::u16string& folder);
  // The system refused to watch part of the target scanned at folder: the folder itself
  // (below empty), or folders below it for want of watches. Told in the status line, the
  // want of watches once, where the monitors' own cap on watches is told.
  void OnNotWatched(const std::u16string& folder, const std::u16string& below);
  // Runs a refresh still due now, so an export's totals agree with the rows it leaves out.
  void SettlePendingRemovals();

 private:
  void RecomputeAfterRemovals();
  void StrikeOutHeldRemovals();
  void TellWatchesShort();
  void TellNotFollowed(const std::u16string& folder);

  TFolderMonitorsHost host_;
  bool holdRemovals_ = false;
  std::deque<std::pair<std::u16string, std::u16string>> heldRemovals_;  // folder, name
  bool strikingOut_ = false;  // a slice of the held removals is due
  QObject slices_;             // goes with the monitors: a slice due then never runs
  bool awaitPicture_ = false;
  bool watchesShortTold_ = false;  // since the monitors last started
};

}  // namespace veltrum::mainwindow
