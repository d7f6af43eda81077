// How a chosen target is scanned: the engine's source and the paths the window keeps
// (the current target for F5, the folder the monitors watch). Window-free.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "mainwindow/results/DiskSizeInfo.h"
#include "mainwindow/shared/ScanTargets.h"
#include "platform/Mounts.h"
#include "scan/ScanSource.h"
#include "scan/VolumeAccess.h"

namespace veltrum::mainwindow {

struct TScanPlan {
  scan::TScanSource Source;
  QString CurrentDrive;
  QString WhatToWatch;  // empty: no folder monitor (devices, CSV files, dumps)
  bool KeepWhatToWatch = false;  // a dump leaves the previous value
};

// The plan for one target. path: the resolved path (the picked folder, the dump or CSV
// file, the drive's mount point). How a target is read is scan::ChooseTargetSource's
// decision, the same the command line takes; access: the system's, or a test's.
TScanPlan PlanScan(TScanTargetType type, const std::string& path, const QString& device,
                   const scan::TVolumeAccess& access);

// The debug log's line for the kind of entry a scan resolves (an entry of the multiple
// targets' list, ticked, marked so); a drive's has none.
void LogScanKind(TScanTargetType type, bool ticked);

// Total and free space of a drive (a mount point); folders below a mount, CSV files and
// dumps get none. isMountPoint tells a drive from a folder.
TDiskSizeInfo GetDiskSizeInfo(const std::string& path, bool isMountPoint);
// The size record of the drive at path with the space its file system told.
TDiskSizeInfo DriveSizeInfo(const std::string& path, const platform::DiskSpace& space);

}  // namespace veltrum::mainwindow
