#include "mainwindow/export/CommandLineUsage.h"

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

std::string ExtraArgumentsError(const scan::CommandLineSwitches& arguments) {
  const std::string extra = arguments.GetPlainArgument(2);
  if (extra.empty()) return {};
  return "one target at most, but " + platform::QuotedInput(extra) + " follows " +
         platform::QuotedInput(arguments.GetPlainArgument(1)) +
         " (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)";
}

}  // namespace veltrum::mainwindow::exports
