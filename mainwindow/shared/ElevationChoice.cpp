#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/export/core/SwitchTable.h"

#include "platform/Elevation.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow {

bool WantsElevation(const TElevationRequest& request) {
  const bool wish = request.CommandLineMode ? request.DumpRequested : request.RunAsAdminSetting == "TRUE";
  return request.AdminSwitch || wish;
}

bool IsRunningAsAdmin(bool checkSwitch, const exports::TExportSwitches& switches) {
  if (checkSwitch && switches.RunningAs) return true;
  return platform::Elevation().CanReadRawVolumes();
}

std::vector<std::string> RestartArguments(const std::string& target,
                                          const std::vector<std::string>& switchArguments,
                                          const std::vector<std::string>& substList,
                                          const std::vector<std::string>& networkList) {
  std::vector<std::string> arguments;
  if (!target.empty()) arguments.push_back(target);
  arguments.insert(arguments.end(), switchArguments.begin(), switchArguments.end());
  arguments.emplace_back("--runningas");
  if (!substList.empty()) arguments.push_back("--substlist=" + scan::TDriveTable::JoinDriveSwitchValue(substList));
  if (!networkList.empty()) {
    arguments.push_back("--networklist=" + scan::TDriveTable::JoinDriveSwitchValue(networkList));
  }
  return arguments;
}

std::optional<int> RestartElevated(const std::string& target, const std::vector<std::string>& switchArguments) {
  const scan::TDriveTable drives = scan::TDriveTable::Current();
  const std::vector<std::string> arguments =
      RestartArguments(target, switchArguments, drives.GetSubstDriveList(), drives.GetNetworkDriveList());
  platform::DebugLog("Restarting elevated");
  std::optional<int> code = platform::Elevation().RunElevated(platform::ExecutablePath(), arguments);
  if (!code) platform::DebugLog("The elevated restart was refused or failed; running unelevated");
  return code;
}

}  // namespace veltrum::mainwindow
