// How a chosen target is scanned: the engine's source and the paths the window keeps
// (the current target for F5, the folder the monitors watch). Window-free.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "mainwindow/ScanTargets.h"
#include "scan/NtfsFiles.h"

namespace veltrum::mainwindow {

struct TScanPlan {
  scan::TScanSource Source;
  QString CurrentDrive;
  QString WhatToWatch;  // empty: no folder monitor (devices, CSV files, dumps)
  bool KeepWhatToWatch = false;  // a dump leaves the previous value
  bool WasCsvFile = false;
};

// Resolves an NTFS volume for a path (the path itself when it is an NTFS device or
// image, the device of an NTFS mount point); replaceable in tests.
using TNtfsResolver = std::function<std::optional<std::string>(const std::string& path)>;

// The plan for one target. path: the resolved path (the picked folder, the dump or CSV
// file, the drive's mount point). elevated: raw volumes may be read.
TScanPlan PlanScan(TScanTargetType type, const std::string& path, const QString& device, bool elevated,
                   const TNtfsResolver& ntfs);

// The size record of one target.
struct TDiskSizeInfo {
  QString itempath;
  bool hastotalandfreespace = false;
  std::uint64_t totalspace = 0;
  std::uint64_t freespace = 0;
  std::uint64_t usedspace = 0;
};

// Total and free space of a drive (a mount point); folders below a mount, CSV files and
// dumps get none. isMountPoint tells a drive from a folder.
TDiskSizeInfo GetDiskSizeInfo(const std::string& path, bool isMountPoint);

}  // namespace veltrum::mainwindow
