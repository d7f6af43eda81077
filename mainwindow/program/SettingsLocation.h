// Where the settings file lies: beside the executable for a portable copy, under the
// user's configuration folder for an installed one (an executable below a system
// prefix such as /usr or /opt). A portable copy in a folder the user cannot write (the
// build folder of another user) keeps them in the user's folder too, and says so.
#pragma once

#include <functional>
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
  // The executable's folder when the settings could not be kept there; empty otherwise.
  std::string UnwritableFolder;
  // The settings lie beside the executable: a portable copy.
  bool Portable = false;
};

// The rule itself, for a canonical executable path: below one of the prefixes (as a
// whole path component, so "/home/x/usr/bin" is not installed) the file lies in
// configFolder/Veltrum3, else beside the executable when mayWriteFolder says that
// folder can be written, else in configFolder/Veltrum3 as well.
TSettingsLocation SettingsFileLocation(std::string_view executablePath, std::string_view configFolder,
                                       std::span<const std::string_view> prefixes,
                                       const std::function<bool(const std::string&)>& mayWriteFolder);

// The running program's settings file; sets Startup().IsPortable, and when the
// executable's folder cannot be written and no settings file waits in the user's folder
// yet, Startup().SettingsNotice.
// Creates nothing: an unattended run writes nothing in the settings folder, the window
// makes it.
std::string GetIniFileName();

// The user's settings folder ($XDG_CONFIG_HOME/Veltrum3), created with its parents.
std::string GetSettingsFolder();

}  // namespace veltrum::mainwindow
