#include "mainwindow/folderrows/FolderRows.h"

#include <algorithm>
#include <cstring>

#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

bool HasRows(const scan::TMFT_RECORD& record, bool grouping) {
  if (grouping) return true;
  return scan::IsFolder(record) && record.Children != nullptr && !record.Children->empty();
}

void FolderRows(const scan::TMFT_RECORD& folder, bool grouping, std::vector<TFolderRow>& rows) {
  rows.clear();
  ForEachFolderRow(folder, grouping, [&rows](const TFolderRow& row) { rows.push_back(row); });
}

scan::TMFT_RECORD GroupingRecordOf(const scan::TMFT_RECORD& folder) {
  scan::TMFT_RECORD group;
  std::memcpy(static_cast<void*>(&group), &folder, sizeof(scan::TMFT_RECORD));
  group.Children = nullptr;
  group.DataRuns = nullptr;
  group.AttribList = nullptr;
  scan::SetGroupingTotals(group, folder);
  group.Deleted = false;
  return group;
}

std::unique_ptr<scan::TMFT_RECORD> MakeGroupingRecord(const scan::TMFT_RECORD& folder) {
  return std::make_unique<scan::TMFT_RECORD>(GroupingRecordOf(folder));
}

double NewestFileDate(const scan::TMFT_RECORD& folder) {
  double newest = 0;
  if (folder.Children == nullptr) return newest;
  for (scan::PMFT_RECORD child : *folder.Children) {
    if (!scan::IsFolder(*child)) newest = std::max(newest, scan::FieldValue(child->ModifiedDate));
  }
  return newest;
}

}  // namespace veltrum::mainwindow
