// What `veltrum --help` prints, and the one line an unattended run ends with when its
// arguments make no sense. Kept beside the driver so the text names the switches and
// exit codes the driver really has.
#pragma once

#include <string>
#include <string_view>

#include "scan/CommandLineSwitches.h"

namespace veltrum::mainwindow::exports {

// The usage text in the interface language: targets, the export and dump switches, the
// exit codes. Ends in a line break.
std::string UsageText();

// The error line, in the interface language, for plain arguments beyond the one target;
// empty when there are none.
std::string ExtraArgumentsError(const scan::CommandLineSwitches& arguments, std::string_view target);

// The error line, in the interface language, for the first switch the program does not
// know ("--exprot=x.csv" is a misspelt export, not a window to open); empty when every
// switch is known.
std::string UnknownSwitchError(const scan::CommandLineSwitches& arguments);

}  // namespace veltrum::mainwindow::exports
