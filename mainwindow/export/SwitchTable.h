// Every word the command line knows, one row each: its name, the field it fills, the
// text an absent switch reads as, its conversion and its line in `veltrum --help`.
// The switch reader, the usage text and the misspelt-switch check all walk this table,
// so a switch is added (or its default changed) in one place.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace veltrum::mainwindow::exports {

struct TExportSwitches;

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
