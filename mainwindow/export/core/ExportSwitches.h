// The command-line switches and the target, read once at start-up, and the file-name
// rules of the exports. This is the only reader of the switches and of the target: the
// program entry keeps its result and hands it to the debug log, the elevation, the
// window and its exports, the unattended run and the dump. The fields, their names,
// defaults and conversions are in SwitchTable.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/export/core/SwitchTable.h"
#include "platform/LocalTime.h"
#include "scan/CommandLineSwitches.h"
#include "scan/Filters.h"

namespace veltrum::mainwindow::exports {

TExportSwitches ReadExportSwitches(const scan::CommandLineSwitches& switches);

// The filter and filterexclude switches parsed as the unattended exports use them
// (upper-cased, wildcard patterns wrapped in "*"), released with the object. folderSizes:
// whether their size comparisons can match folders (the stored "Folders" box).
class TExportFilters {
 public:
  TExportFilters(std::string_view include, std::string_view exclude, scan::TFolderSizes folderSizes);
  ~TExportFilters();
  TExportFilters(const TExportFilters&) = delete;
  TExportFilters& operator=(const TExportFilters&) = delete;

  const scan::TFilters_AND& Include() const { return include_; }
  const scan::TFilters_AND& Exclude() const { return exclude_; }
  // Matches a non-empty include filter (an empty one matches everything) and no
  // non-empty exclude filter; both in path mode.
  bool Accepts(const scan::TMFT_RECORD& record) const;

 private:
  scan::TFilters_AND include_;
  scan::TFolderSizes folderSizes_;
  scan::TFilters_AND exclude_;
};

// The integer conversion of a switch: an optional sign and decimal digits that fit 32
// bits, nothing else; `fallback` for any other text.
int SwitchInteger(std::string_view text, int fallback);

// Every "%d" (any case) becomes the local date "yyyymmdd", every "%t" the local time
// "HHnnss".
std::string ExpandDateTimeMacros(std::string_view name, const platform::LocalDateTime& local);
// The same at the current local time.
std::string ExpandDateTimeMacros(std::string_view name);

// The name of the n-th file of an export of several roots: n = 0 the name itself, else
// its folder + base name + "_" + n + extension (report.csv, report_1.csv, ...).
std::string NumberedFileName(std::string_view name, int n);

// The extension of a file name's last part, dot included ("" when it has none).
std::string_view FileExtension(std::string_view name);

}  // namespace veltrum::mainwindow::exports
