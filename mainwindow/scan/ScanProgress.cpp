#include "mainwindow/scan/ScanProgress.h"

#include <cmath>

namespace veltrum::mainwindow {

TCombinedProgress AggregateProgress(std::span<const TThreadProgress> threads) {
  TCombinedProgress combined;
  if (threads.empty()) return combined;
  bool allKnown = true;
  std::int64_t percentSum = 0;
  double records = 0;
  for (const TThreadProgress& thread : threads) {
    if (thread.TableRecords <= 0) allKnown = false;
    else records += thread.TableRecords;
    percentSum += thread.Percent;
    combined.Files += thread.Files;
    combined.Folders += thread.Folders;
  }
  if (!allKnown) {
    combined.Percent = static_cast<int>(percentSum / static_cast<std::int64_t>(threads.size()));
    return combined;
  }
  int weighted = 0;
  for (const TThreadProgress& thread : threads) {
    // nearbyint rounds halves to even under the default rounding mode.
    weighted += static_cast<int>(std::nearbyint(thread.Percent * (thread.TableRecords / records)));
  }
  combined.Percent = weighted > 100 ? 100 : weighted;
  return combined;
}

}  // namespace veltrum::mainwindow
