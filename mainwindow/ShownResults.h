// The results the window shows: one entry per target scanned, what they were read from,
// the folder tree's grouping records, what the file list's percent is of, and the
// selected drive's space while nothing is loaded. The window owns one; a scan replaces
// it, the folder monitors strike removals out of it, and the views, the treemap and the
// commands read it. What follows from the loaded targets (their scans, the root record,
// the listings' names) is derived, never kept beside them. UI thread only.
//
// What happens to the results is announced (TResultsAnnouncements): whoever changes them
// announces, and those who show or follow them follow the announcements, so the one who
// changes them never calls them. The window makes them follow, in one list
// (MainWindowFollowers.cpp).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "mainwindow/Announcement.h"
#include "mainwindow/DiskSizeInfo.h"
#include "mainwindow/FileNodes.h"

namespace veltrum::scan {
class TFinishedScan;
}

namespace veltrum::mainwindow {

// Whoever makes, replaces or reads an entry of Loaded includes LoadedTarget.h.
struct TLoadedTarget;
struct TSavedPath;
struct TViewPlaces;

// What happens to the results shown, in the order a scan announces it. Each follower is
// called in the order it began to follow; the order stated at each announcement is the
// one the window makes them follow in.
struct TResultsAnnouncements {
  // A scan is about to start: the results shown may be replaced. Followers stop following
  // the disk and note in the places where the user is: the monitors stop, the views note
  // their open and selected rows and rest the search box, the treemap notes its zoom.
  TAnnouncement<TViewPlaces&> AboutToChange;
  // Fresh results have been read and are about to take the place of those shown: every
  // record shown goes. The views clear their rows, the treemap forgets its cells.
  TAnnouncement<> Replacing;
  // Fresh results are shown; the map comes back to the zoom given, when that place is
  // still there. In order: the views load the folder tree, the drive-space panel, the
  // treemap zooms and draws (the file-type table with it), the monitors start once that
  // picture is on screen, the views fit their numbers and build the file list when its
  // page shows, and the commands show their states.
  TAnnouncement<const TSavedPath&> Changed;
  // A scan replaced nothing (no target chosen, a target failed): the results shown stay.
  // The drive-space panel, then the monitors follow them again.
  TAnnouncement<> Kept;
  // The scan is over, its results changed or kept: the views wake the search box and
  // return to the places noted at AboutToChange, and with fresh results (true) the
  // keyboard starts at them.
  TAnnouncement<const TViewPlaces&, bool> Settled;
  // The monitors computed the totals again after removals: the views (their grouping
  // rows, status texts and rows), then the drive-space panel, then the treemap and the
  // file-type table.
  TAnnouncement<> TotalsChanged;
};

// Fresh results, read and checked, that are to replace those shown.
struct TFreshResults {
  std::vector<TLoadedTarget> Targets;
  QString CurrentDrive;
  bool PercentOfFolder = false;
};

struct TShownResults {
  // First, so it goes last: the grouping records point into its scans.
  std::vector<TLoadedTarget> Loaded;
  // What the results were read from: a path, a device or a listing's file.
  QString CurrentDrive;
  TFileNodes FileNodes;
  // The scanned roots are all folders: the file list's percent is of the folder, not
  // the drive.
  bool PercentOfFolder = false;
  std::optional<TDiskSizeInfo> UnloadedDriveSpace;
  TResultsAnnouncements Announcements;

  // Announces Replacing, lets go of every record shown and takes the fresh results.
  void Replace(TFreshResults fresh);

  // The loaded targets' scans in order, nil for a target that failed.
  std::vector<const scan::TFinishedScan*> Scans() const;
  // The first loaded target's root record, nil while none is loaded.
  scan::PMFT_RECORD RootRecord() const;
  // The CSV exports and dumps the loaded results were read back from.
  QStringList ListingNames() const;
  // The size records the drive-space panel and the treemap's free-space cell show.
  std::vector<TDiskSizeInfo> ShownSizes() const;
};

}  // namespace veltrum::mainwindow
