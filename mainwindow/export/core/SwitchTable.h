// Every word the command line knows, one row each: its name, the field of
// TExportSwitches it fills, the text an absent switch reads as, its conversion and its
// line in `veltrum --help`. The switch reader (ExportSwitches.h), the usage text and the
// misspelt-switch check all walk this table, so a switch is a field and a row here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrum::scan {
struct TDriveSwitchLists;
}

namespace veltrum::mainwindow::exports {

// The values of the switches and the target, as ReadExportSwitches fills them.
struct TExportSwitches {
  // Every field at its switch's default.
  TExportSwitches();

  std::string Target;           // the first plain argument: what to scan; empty when none
  std::string Export;           // CSV of files and folders; "%d" and "%t" stand for date and time
  std::string ExportFileTypes;  // CSV of the file-type table
  std::string Filter;           // include filter (search-filter language)
  std::string FilterExclude;    // exclude filter
  bool ExportFolders;
  bool ExportFiles;
  int SortBy;           // folder tree: 1 size, 2 allocated size, else name
  int SortByFileTypes;  // file types: 1 size, 2 allocated size, else extension
  bool ExportMftRecNo;
  bool ExportAllDates;
  bool ExportAllSizes;
  bool ExportSplitFileName;
  bool ExportDriveCapacity;
  bool ExportPercentOfParent;
  int ExportMaxDepth;       // deepest level below each exported node; 0 = all
  std::string DumpMftFile;  // MFT dump of the target instead of a scan
  bool Debug;               // write the debug log
  bool Admin;               // restart elevated first
  bool Help;                // print the usage text and end
  bool RunningAs;           // this is the elevated copy a restart started
  std::string SubstList;    // the bind mounts the restarting instance saw ("mount point=target*...")
  std::string NetworkList;  // its network mounts, alike
  // Every switch as written, in order: what an elevated copy is started with.
  std::vector<std::string> SwitchArguments;

  // The drives a restarting instance handed over (SubstList and NetworkList parsed).
  scan::TDriveSwitchLists HandedOverDrives() const;

  // An export or dump switch makes command-line mode.
  bool CommandLineMode() const { return !Export.empty() || !ExportFileTypes.empty() || !DumpMftFile.empty(); }
};


enum class TSwitchConversion {
  Text,           // the value as written
  OnUnlessZero,   // on unless exactly "0" ("00" is on)
  OnWhenNonZero,  // on when the integer conversion is not 0 ("00" and any word are off)
  Number,         // the integer conversion; the default for text that is no number
  OnWhenOne,      // on only when exactly "1", what a bare switch reads
  OnWhenGiven,    // on when the value is not empty, or the row's short form is given
  Verb,           // a single-dash word ("-uninstall"), not a --switch
};

enum class TSwitchSection {
  Export,  // "Export switches" in the usage text
  Other,   // "Other" in the usage text
  Hidden,  // read, never shown: what an elevated restart is handed
};

// The field a switch fills; monostate for the single-dash words, which the program entry
// reads as a verb and its argument.
using TSwitchField = std::variant<std::monostate, std::string TExportSwitches::*, bool TExportSwitches::*,
                                  int TExportSwitches::*>;

struct TSwitchRow {
  std::string_view Name;      // without dashes, matched without regard to case
  TSwitchSection Section;
  TSwitchConversion Conversion;
  std::string_view Default;   // the text an absent switch reads as
  TSwitchField Field;
  std::string_view Value;     // the usage text's placeholder ("FILE"); flags show the non-default value
  std::string_view Help;      // the usage text's description
  std::string_view ShortForm = {};  // another spelling, shown first ("-h"); it sets the field on
};

std::span<const TSwitchRow> SwitchTable();

// The row's usage line: two spaces, the spelling padded to a column, the description,
// a line break.
std::string UsageLine(const TSwitchRow& row);

// The row of the --switch called `name` (any case); nullptr when there is none.
const TSwitchRow* FindSwitch(std::string_view name);

}  // namespace veltrum::mainwindow::exports
