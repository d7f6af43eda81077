// How a chosen target is scanned: the engine's source and the paths the window keeps
// (the current target for F5, the folder the monitors watch). Window-free.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "mainwindow/ScanTargets.h"
#include "platform/Mounts.h"
#include "scan/NtfsFiles.h"
#include "scan/ScanSourceChoice.h"

namespace veltrum::mainwindow {

struct TScanPlan {
  scan::TScanSource Source;
  QString CurrentDrive;
  QString WhatToWatch;  // empty: no folder monitor (devices, CSV files, dumps)
  bool KeepWhatToWatch = false;  // a dump leaves the previous value
  bool WasCsvFile = false;
};

// The plan for one target. path: the resolved path (the picked folder, the dump or CSV
// file, the drive's mount point). How a place is read is scan::ChoosePlaceSource's
// decision, the same the command line takes; access: the system's, or a test's.
TScanPlan PlanScan(TScanTargetType type, const std::string& path, const QString& device,
                   const scan::TVolumeAccess& access);

// The size record of one target.
struct TDiskSizeInfo {
  QString itempath;
  bool hastotalandfreespace = false;
  std::uint64_t totalspace = 0;
  std::uint64_t freespace = 0;      // free to an ordinary user
  std::uint64_t usedspace = 0;      // after the scan: what the scanned root allocates
  std::uint64_t reservedspace = 0;  // free space only root may fill: neither used nor free
};

// Total and free space of a drive (a mount point); folders below a mount, CSV files and
// dumps get none. isMountPoint tells a drive from a folder.
TDiskSizeInfo GetDiskSizeInfo(const std::string& path, bool isMountPoint);
// The size record of the drive at path with the space its file system told.
TDiskSizeInfo DriveSizeInfo(const std::string& path, const platform::DiskSpace& space);

}  // namespace veltrum::mainwindow
