// The drive-space panel's texts from the size records of the last scan. Window-free.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

#include "mainwindow/scan/ScanPlan.h"

namespace veltrum::mainwindow {

// The space of the targets together, as df counts it: used is the total less everything
// free, the blocks reserved for root included, and shares are taken of used plus free
// (what the user's files can fill), so reserved blocks count as neither.
struct TSpaceSums {
  bool AllKnown = true;  // every target told its total and free space
  // Sums over the targets that told them.
  std::uint64_t Total = 0, Used = 0, Free = 0;
  std::uint64_t Scanned = 0;  // what the scanned roots allocate
  bool ScannedIsLowerBound = false;  // a scan did not read all its root holds
  std::uint64_t Usable() const { return Used + Free; }
};
TSpaceSums SumSpace(std::span<const TDiskSizeInfo> sizes);

struct TDriveSpaceTexts {
  QString Location;  // "[/home]" per target, a space between
  QString Total, Used, Free, UsedPercent, FreePercent;
  // The sums the treemap's free-space cell is drawn from; total and free are 0 when a
  // target's sizes are missing.
  std::uint64_t TotalSpace = 0, FreeSpace = 0, TotalSpaceUsed = 0;
};

// "(80.00%)" with the locale's decimal separator: bytes as a share of whole.
QString SpacePercent(std::uint64_t bytes, std::uint64_t whole, const QLocale& locale);

// notAvailable: the translated "n/a"; formatSize: a byte count in the display unit. The
// space the scans found stands for used space where a total is missing, marked as a
// lower bound where a scan did not read all.
TDriveSpaceTexts DriveSpaceTexts(std::span<const TDiskSizeInfo> sizes, const QString& notAvailable,
                                 const std::function<QString(std::uint64_t)>& formatSize,
                                 const QLocale& locale = QLocale());

}  // namespace veltrum::mainwindow
