// The size record of one scan target: a drive's space, a device's capacity, and after
// the scan what its root allocates.
#pragma once

#include <QString>

#include <cstdint>

namespace veltrum::mainwindow {

struct TDiskSizeInfo {
  QString itempath;
  bool hastotalandfreespace = false;
  std::uint64_t totalspace = 0;
  std::uint64_t freespace = 0;      // free to an ordinary user
  std::uint64_t usedspace = 0;      // after the scan: what the scanned root allocates
  bool usedIsLowerBound = false;    // and the scan did not read all it holds
  std::uint64_t reservedspace = 0;  // free space only root may fill: neither used nor free
};

}  // namespace veltrum::mainwindow
