// Where the settings file lies: beside the executable for a portable copy, under the
// user's configuration folder for an installed one (an executable below a system
// prefix such as /usr or /opt).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace veltrum::mainwindow {

inline constexpr std::string_view kSettingsFileName = "Veltrum3.ini";
inline constexpr std::string_view kSettingsFolderName = "Veltrum3";

// The prefixes an installed program lives under.
std::span<const std::string_view> SystemPrefixes();

struct TSettingsLocation {
  std::string FileName;
  bool IsPortable = false;
};

// The rule itself, for a canonical executable path: below one of the prefixes (as a
// whole path component, so "/home/x/usr/bin" is not installed) the file lies in
// configFolder/Veltrum3, else beside the executable.
TSettingsLocation SettingsFileLocation(std::string_view executablePath, std::string_view configFolder,
                                       std::span<const std::string_view> prefixes);

// The running program's settings file; sets Startup().IsPortable. Creates nothing: an
// unattended run writes nothing in the settings folder, the window makes it.
std::string GetIniFileName();

// The user's settings folder ($XDG_CONFIG_HOME/Veltrum3), created with its parents.
std::string GetSettingsFolder();

}  // namespace veltrum::mainwindow
