// The drive-space panel's texts from the size records of the last scan. Window-free.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

#include "mainwindow/ScanPlan.h"

namespace veltrum::mainwindow {

struct TDriveSpaceTexts {
  QString Location;  // "[/home] " per target
  QString Total, Used, Free, UsedPercent, FreePercent;
  // The sums the treemap's free-space cell is drawn from; total and free are 0 when a
  // target's sizes are missing.
  std::uint64_t TotalSpace = 0, FreeSpace = 0, TotalSpaceUsed = 0;
};

// "(80.00%)" with the locale's decimal separator.
QString SpacePercent(std::uint64_t bytes, std::uint64_t total, const QLocale& locale);

// notAvailable: the translated "n/a"; formatSize: a byte count in the display unit.
TDriveSpaceTexts DriveSpaceTexts(std::span<const TDiskSizeInfo> sizes, const QString& notAvailable,
                                 const std::function<QString(std::uint64_t)>& formatSize,
                                 const QLocale& locale = QLocale());

}  // namespace veltrum::mainwindow
