// The folder tree as the main window loads and sorts it, built straight from the
// engines' records: each root, below a folder first its sub-folders, then its own
// files, which sit below one grouping node when there are more than three; every level
// sorted as the tree's sort column says (name ascending, size or allocated size
// descending; grouping nodes after everything when sorted by name).
//
// Needs the records' Children lists (CalculateDirSizes fills them). The grouping
// records are owned by the tree.
#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "mainwindow/export/core/ExportTree.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow::exports {

enum class TTreeSort { ByName, BySize, ByAllocated };

// The command-line `sortby` value: 1 size, 2 allocated size, anything else name.
TTreeSort TreeSortFromSwitch(int sortby);

class TRecordExportTree final : public TExportTree {
 public:
  // The roots of the scans in order (TFinishedScan::Roots, as the window loads them);
  // an engine without records adds none.
  TRecordExportTree(std::span<const scan::TFinishedScan* const> engines, TTreeSort sort);
  ~TRecordExportTree() override;

  std::vector<TExportNode> TopLevel() const override;
  void Children(const TExportNode& node, std::vector<TExportNode>& children) const override;
  bool SortedByAllocated() const override { return sort_ == TTreeSort::ByAllocated; }
  std::size_t TargetOf(const TExportNode& topLevel) const override;
  scan::TScannedCapacity CapacityOf(const TExportNode& topLevel) const override;

 private:
  void Sort(std::vector<TExportNode>& nodes) const;
  const scan::TMFT_RECORD* GroupingRecordOf(const scan::TMFT_RECORD* folder) const;

  std::vector<const scan::TMFT_RECORD*> roots_;
  std::unordered_map<const scan::TMFT_RECORD*, std::size_t> targetOfRoot_;  // the engine's position
  std::vector<scan::TScannedCapacity> capacityOfTarget_;                    // by the engine's position
  TTreeSort sort_;
  // Grouping records made on first need, by folder; each a copy of its folder's record
  // holding the folder's own files' totals.
  mutable std::unordered_map<const scan::TMFT_RECORD*, std::unique_ptr<scan::TMFT_RECORD>> groups_;
};

}  // namespace veltrum::mainwindow::exports
