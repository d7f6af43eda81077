#include "mainwindow/export/CommandLineUsage.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "mainwindow/export/CommandLineDriver.h"
#include "platform/ShownInput.h"

namespace veltrum::mainwindow::exports {

std::string UsageText() {
  return "Usage: veltrum [TARGET]\n"
         "       veltrum --export=FILE.csv [--exportfiletypes=FILE.csv] [SWITCHES] TARGET\n"
         "       veltrum --dumpmftfile=FILE TARGET\n"
         "\n"
         "Without an export or dump switch the window opens and scans TARGET.\n"
         "\n"
         "TARGET is one of:\n"
         "  a folder or mount point           read folder by folder\n"
         "  an NTFS block device or image     read through its file table (needs read access)\n"
         "  a .mft dump or a .csv export      read back\n"
         "  a portable-device path            read from the device\n"
         "\n"
         "Export switches (an unattended run, no window):\n"
         "  --export=FILE              CSV of files and folders; %d and %t stand for date and time\n"
         "  --exportfiletypes=FILE     CSV of the space per file type\n"
         "  --filter=TEXT              include only what the search filter matches\n"
         "  --filterexclude=TEXT       leave out what the search filter matches\n"
         "  --exportfolders=0          no folder rows\n"
         "  --exportfiles=0            no file rows\n"
         "  --sortby=N                 folders: 1 by size, 2 by allocated size, else by name\n"
         "  --sortbyfiletypes=N        file types: 1 by size (default), 2 by allocated size, else by extension\n"
         "  --exportmftrecno=1         record-number columns\n"
         "  --exportalldates=1         last-access and creation dates\n"
         "  --exportallsizes=1         the folders' own sizes\n"
         "  --exportsplitfilename=1    root, folder, name and extension columns\n"
         "  --exportdrivecapacity=1    the drive's capacity\n"
         "  --exportpercentofparent=1  percent of the parent folder\n"
         "  --exportmaxdepth=N         levels below each exported row (0: all)\n"
         "  --dumpmftfile=FILE         save the file table of an NTFS volume (\".mft\" is added)\n"
         "\n"
         "Other:\n"
         "  --debug                    write a debug log\n"
         "  --admin                    restart with root's rights first\n"
         "  -setlanguage CODE          store the interface language and end\n"
         "  -uninstall                 remove the desktop entries and end\n"
         "  -h, --help                 show this text\n"
         "\n"
         "Exit codes of an unattended run:\n"
         "  " + std::to_string(kExitSuccess) + "  success\n"
         "  " + std::to_string(kExitFailed) + "  a scan, export or dump failed, or left something out\n"
         "  " + std::to_string(kExitNoTarget) + "  nothing to scan, or arguments that make no sense\n";
}

bool AsksForHelp(const scan::CommandLineSwitches& arguments) {
  if (!arguments.GetSwitchValue("help", "").empty()) return true;
  for (const std::string& argument : arguments.Arguments()) {
    if (argument == "-h") return true;
  }
  return false;
}

std::string UnknownSwitchError(const scan::CommandLineSwitches& arguments) {
  // Every switch the program reads: the export switches, the debug log, elevation and
  // the drive lists an elevated restart is handed, and help.
  static constexpr std::string_view kKnown[] = {
      "export",         "exportfiletypes",     "filter",         "filterexclude", "exportfolders",
      "exportfiles",    "sortby",              "sortbyfiletypes", "exportmftrecno", "exportalldates",
      "exportallsizes", "exportsplitfilename", "exportdrivecapacity", "exportpercentofparent",
      "exportmaxdepth", "dumpmftfile",         "debug",          "admin",         "runningas",
      "substlist",      "networklist",         "help"};
  for (const std::string& argument : arguments.GetSwitchArguments()) {
    const std::string_view name = std::string_view(argument).substr(2, argument.find('=') - 2);
    const bool known = std::any_of(std::begin(kKnown), std::end(kKnown), [&](std::string_view switchName) {
      return std::equal(name.begin(), name.end(), switchName.begin(), switchName.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    });
    if (!known) {
      return "unknown switch " + platform::QuotedInput("--" + std::string(name)) +
             " (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)";
    }
  }
  return {};
}

std::string ExtraArgumentsError(const scan::CommandLineSwitches& arguments) {
  const std::string extra = arguments.GetPlainArgument(2);
  if (extra.empty()) return {};
  return "one target at most, but " + platform::QuotedInput(extra) + " follows " +
         platform::QuotedInput(arguments.GetPlainArgument(1)) +
         " (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)";
}

}  // namespace veltrum::mainwindow::exports
