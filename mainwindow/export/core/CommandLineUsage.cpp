#include "mainwindow/export/core/CommandLineUsage.h"

#include "mainwindow/export/core/CommandLineDriver.h"
#include "mainwindow/export/core/SwitchTable.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::mainwindow::exports {

namespace {

std::string UsageLines(TSwitchSection section) {
  std::string lines;
  for (const TSwitchRow& row : SwitchTable()) {
    if (row.Section == section) lines += UsageLine(row);
  }
  return lines;
}

}  // namespace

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
         "Export switches (an unattended run, no window):\n" +
         UsageLines(TSwitchSection::Export) +
         "\n"
         "Other:\n" +
         UsageLines(TSwitchSection::Other) +
         "\n"
         "Exit codes of an unattended run:\n"
         "  " + std::to_string(kExitSuccess) + "  success\n"
         "  " + std::to_string(kExitFailed) + "  a scan, export or dump failed, or left something out\n"
         "  " + std::to_string(kExitNoTarget) + "  nothing to scan, or arguments that make no sense\n";
}

std::string UnknownSwitchError(const scan::CommandLineSwitches& arguments) {
  for (const std::string& argument : arguments.GetSwitchArguments()) {
    const std::string_view name = std::string_view(argument).substr(2, argument.find('=') - 2);
    if (FindSwitch(name) == nullptr) {
      return "unknown switch " + platform::QuotedInput("--" + std::string(name)) +
             " (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)";
    }
  }
  return {};
}

std::string ExtraArgumentsError(const scan::CommandLineSwitches& arguments, std::string_view target) {
  const std::string extra = arguments.GetPlainArgument(2);
  if (extra.empty()) return {};
  return "one target at most, but " + platform::QuotedInput(extra) + " follows " +
         platform::QuotedInput(target) +
         " (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)";
}

}  // namespace veltrum::mainwindow::exports
