#include "mainwindow/removals/RemovedRecords.h"

#include <vector>

namespace veltrum::mainwindow {

bool MarkRemoved(scan::TMFT_RECORD& removed, const TGroupingRecords& grouping) {
  if (removed.Deleted) return false;
  std::vector<scan::PMFT_RECORD> records{&removed};
  while (!records.empty()) {
    scan::PMFT_RECORD record = records.back();
    records.pop_back();
    if (record->Deleted) continue;
    record->Deleted = true;
    if (!record->Children) continue;
    records.insert(records.end(), record->Children->begin(), record->Children->end());
    if (const auto group = grouping.find(record); group != grouping.end()) group->second->Deleted = true;
  }
  return true;
}

}  // namespace veltrum::mainwindow
