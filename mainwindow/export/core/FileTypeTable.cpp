#include "mainwindow/export/core/FileTypeTable.h"

#include <algorithm>
#include <map>

#include "mainwindow/export/core/ExportSwitches.h"
#include "mainwindow/export/core/ExportTree.h"
#include "platform/pure/AsciiText.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"
#include "scan/FinishedScan.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow::exports {

std::string ExtensionKey(std::u16string_view fileName) {
  return platform::EncodeFileName(platform::TypeExtensionKey(fileName));
}

void TFileTypeTable::Build(std::span<const scan::TFinishedScan* const> engines, const TExportFilters* filters,
                           std::span<const TExportNode> roots) {
  // Gathered by key, then ordered by size; equal sizes keep the keys' order.
  std::map<std::string, TFileTypeRow> byKey;
  for (const scan::TFinishedScan* engine : engines) {
    if (engine == nullptr) continue;
    for (const scan::PMFT_RECORD record : engine->Records()) {
      // A file removed since the scan takes no space any more.
      if (record == nullptr || scan::IsRemoved(*record) || scan::IsFolder(*record)) continue;
      if (filters != nullptr && !filters->Accepts(*record)) continue;
      TFileTypeRow& row = byKey[ExtensionKey(scan::RecordName(*record))];
      row.Size += scan::CountedSize(*record);
      row.Allocated += scan::CountedAllocated(*record);
      row.Count += 1;
    }
  }
  rows_.clear();
  rows_.reserve(byKey.size());
  std::uint64_t total = 0;
  lowerBounds_ = false;
  for (const TExportNode& root : roots) {
    if (root.Record == nullptr) continue;
    total += scan::SubtreeTotal(*root.Record, false);
    lowerBounds_ = lowerBounds_ || scan::TotalsAreLowerBound(*root.Record);
  }
  for (auto& [key, row] : byKey) {
    row.Ext = key;
    row.Percent =
        total == 0 ? 0.0f : static_cast<float>(static_cast<float>(row.Size) / static_cast<float>(total) * 100.0f);
    rows_.push_back(std::move(row));
  }
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const TFileTypeRow& a, const TFileTypeRow& b) { return a.Size > b.Size; });
}

std::vector<std::string> TFileTypeTable::Top12() const {
  std::vector<std::string> top;
  for (const TFileTypeRow& row : rows_) {
    if (top.size() == 12) break;
    top.push_back(row.Ext);
  }
  top.resize(12, "*");
  return top;
}

void TFileTypeTable::SortForExport(int sortByFileTypes) {
  if (sortByFileTypes == 1) {
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.Size > b.Size; });
  } else if (sortByFileTypes == 2) {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const auto& a, const auto& b) { return a.Allocated > b.Allocated; });
  } else {
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.Ext < b.Ext; });
  }
}

}  // namespace veltrum::mainwindow::exports
