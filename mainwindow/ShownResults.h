// The results the window shows: one entry per target scanned, what they were read from,
// the folder to watch, the folder tree's grouping records, and the selected drive's space
// while nothing is loaded. The window owns one; the scan run replaces it, the views,
// the treemap, the monitors and the commands read it. What follows from the loaded
// targets (their scans, the root record, the listings' names) is derived, never kept
// beside them. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "mainwindow/DiskSizeInfo.h"
#include "mainwindow/FileNodes.h"

namespace veltrum::scan {
class TFinishedScan;
}

namespace veltrum::mainwindow {

// Whoever makes, replaces or reads an entry of Loaded includes LoadedTarget.h.
struct TLoadedTarget;

struct TShownResults {
  // First, so it goes last: the grouping records point into its scans.
  std::vector<TLoadedTarget> Loaded;
  // What the results were read from: a path, a device or a listing's file.
  QString CurrentDrive;
  // The folder the last scan named to watch (a dump leaves the one before).
  QString WhatToWatch;
  TFileNodes FileNodes;
  std::optional<TDiskSizeInfo> UnloadedDriveSpace;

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
