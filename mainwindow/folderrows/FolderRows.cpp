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
  if (folder.Children == nullptr) return;
  const scan::TRecordList& children = *folder.Children;
  if (grouping) {
    for (scan::PMFT_RECORD child : children) {
      if (!scan::IsFolder(*child)) rows.push_back({child, false});
    }
    return;
  }
  if (!scan::IsFolder(folder)) return;
  for (scan::PMFT_RECORD child : children) {
    if (scan::IsFolder(*child)) rows.push_back({child, false});
  }
  if (scan::FieldValue(folder.ThisFolderNumFiles) > kMaxDirectFiles) {
    rows.push_back({const_cast<scan::PMFT_RECORD>(&folder), true});
    return;
  }
  for (scan::PMFT_RECORD child : children) {
    if (!scan::IsFolder(*child)) rows.push_back({child, false});
  }
}

std::unique_ptr<scan::TMFT_RECORD> MakeGroupingRecord(const scan::TMFT_RECORD& folder) {
  auto group = std::make_unique<scan::TMFT_RECORD>();
  std::memcpy(static_cast<void*>(group.get()), &folder, sizeof(scan::TMFT_RECORD));
  group->Children = nullptr;
  group->DataRuns = nullptr;
  group->AttribList = nullptr;
  scan::SetGroupingTotals(*group, folder);
  group->Deleted = false;
  return group;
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
