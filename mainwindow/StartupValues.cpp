#include "mainwindow/StartupValues.h"

#include <charconv>

namespace veltrum::mainwindow {
namespace {

// On unless the text is exactly "0".
bool OnUnlessZero(const std::string& text) { return text != "0"; }
// On when the text is a non-zero integer.
bool OnWhenNonZero(const std::string& text) { return SwitchInteger(text, 0) != 0; }

}  // namespace

int SwitchInteger(const std::string& text, int fallback) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return fallback;
  return value;
}

TSwitchValues ReadSwitchValues(const scan::CommandLineSwitches& switches) {
  const auto value = [&switches](std::string_view name, std::string_view fallback) {
    return switches.GetSwitchValue(name, fallback);
  };
  TSwitchValues result;
  result.Export = value("export", "");
  result.ExportFileTypes = value("exportfiletypes", "");
  result.Filter = value("filter", "");
  result.FilterExclude = value("filterexclude", "");
  result.ExportFolders = OnUnlessZero(value("exportfolders", "1"));
  result.ExportFiles = OnUnlessZero(value("exportfiles", "1"));
  result.SortBy = SwitchInteger(value("sortby", "0"), 0);
  result.SortByFileTypes = SwitchInteger(value("sortbyfiletypes", "1"), 1);
  result.ExportMftRecNo = OnWhenNonZero(value("exportmftrecno", "0"));
  result.ExportAllDates = OnWhenNonZero(value("exportalldates", "0"));
  result.ExportAllSizes = OnWhenNonZero(value("exportallsizes", "0"));
  result.ExportSplitFilename = OnWhenNonZero(value("exportsplitfilename", "0"));
  result.ExportDriveCapacity = OnWhenNonZero(value("exportdrivecapacity", "0"));
  result.ExportPercentOfParent = OnUnlessZero(value("exportpercentofparent", "0"));
  result.ExportMaxDepth = SwitchInteger(value("exportmaxdepth", "0"), 0);
  result.DumpMftFile = value("dumpmftfile", "");
  return result;
}

bool IsCommandLineMode(const TSwitchValues& values) {
  return !values.Export.empty() || !values.ExportFileTypes.empty() || !values.DumpMftFile.empty();
}

TStartupValues& Startup() {
  static TStartupValues values;
  return values;
}

}  // namespace veltrum::mainwindow
