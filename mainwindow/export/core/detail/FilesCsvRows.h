// The rows of the CSV export of files and folders: formatting one node's row, with
// the filters and the optional groups of an unattended run. Internal to the export.
#pragma once

#include <memory>
#include <string>

#include "mainwindow/export/core/FilesCsvExport.h"

namespace veltrum::mainwindow::exports::detail {

class TFilesCsvRows {
 public:
  // tree: what the rows are of; it tells how shares compare and what a root's scan
  // knows of its capacity. partial: the file says it is partial, and each row whose
  // figures are lower bounds says why.
  TFilesCsvRows(const TFilesCsvOptions& options, const TExportTree& tree, bool partial);
  ~TFilesCsvRows();
  TFilesCsvRows(const TFilesCsvRows&) = delete;
  TFilesCsvRows& operator=(const TFilesCsvRows&) = delete;

  // Appends the node's row (CR LF included) when it passes the filters; false when
  // the row is left out. path: the record's full path as the OS's bytes.
  bool AppendRow(const TExportNode& node, std::string_view path, std::string& out);

 private:
  bool Passes(const scan::TMFT_RECORD& record) const;
  void AppendSplitName(std::string_view path, bool suffixed, std::string& out) const;
  void AppendDate(double utcDate, std::string& out);
  // The groups of an unattended run whose switches are on, in their order; false when the
  // row ends before the capacity column (it is not a root's, or its root has none).
  bool AppendOptionalGroups(const TExportNode& node, std::string_view path, bool suffixed, std::string& out);
  // A root row's capacity field; false when it has none.
  bool AppendCapacity(const TExportNode& root, std::string_view path, std::string& out);
  // Why the record's figures are lower bounds, in the PARTIAL column.
  void AppendPartialMark(const scan::TMFT_RECORD& record, bool capacityWritten, std::string& out) const;
  double ShareOfParent(const TExportNode& node) const;

  const TFilesCsvOptions& options_;
  const TExportTree& tree_;
  bool sortedByAllocated_;
  bool partial_;
  std::unique_ptr<TExportFilters> filters_;  // unattended runs only
  bool quoteDates_;                          // the regional separators hold a character CSV quotes
  std::string date_;
  std::string capacityPath_;
};

}  // namespace veltrum::mainwindow::exports::detail
