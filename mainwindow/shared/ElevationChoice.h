// Whether the program runs elevated and how it restarts itself elevated.
//
// Linux has no "Always Run as Administrator" habit: the wish is read from the settings
// with "FALSE" as the default, and a restart through pkexec that is refused or cannot
// start leaves this instance running unelevated (it shows its warning panel).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltrum::mainwindow::exports {
struct TExportSwitches;
}

namespace veltrum::mainwindow {

// The default of the "actRunAsAdmin_Checked" setting on Linux.
inline constexpr const char* kRunAsAdminDefault = "FALSE";

struct TElevationRequest {
  std::string RunAsAdminSetting;  // "actRunAsAdmin_Checked" as stored (exact "TRUE" wishes)
  bool CommandLineMode = false;
  bool DumpRequested = false;     // --dumpmftfile given
  bool AdminSwitch = false;       // --admin given as "1"
};

// Whether the run should be elevated: --admin always; in window mode the setting when
// it reads exactly "TRUE"; in command-line mode only a dump.
bool WantsElevation(const TElevationRequest& request);

// Whether the process may read raw volumes. With checkSwitch, a process started with
// --runningas counts as elevated without probing.
bool IsRunningAsAdmin(bool checkSwitch, const exports::TExportSwitches& switches);

// The arguments of the elevated copy: the target (when there is one), every switch
// of this run, --runningas, and the bind and network mounts it might not see.
std::vector<std::string> RestartArguments(const std::string& target,
                                          const std::vector<std::string>& switchArguments,
                                          const std::vector<std::string>& substList,
                                          const std::vector<std::string>& networkList);

// Starts the elevated copy with this run's switch arguments and waits for it. Its exit
// code, or nothing when the elevation was refused or failed (the caller then keeps
// running).
std::optional<int> RestartElevated(const std::string& target, const std::vector<std::string>& switchArguments);

}  // namespace veltrum::mainwindow
