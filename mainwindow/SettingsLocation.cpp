#include "mainwindow/SettingsLocation.h"

#include <array>

#include "mainwindow/StartupValues.h"
#include "platform/Folders.h"
#include "platform/PathParts.h"
#include "platform/Process.h"

namespace veltrum::mainwindow {

std::span<const std::string_view> SystemPrefixes() {
  static constexpr std::array<std::string_view, 2> kPrefixes{"/usr", "/opt"};
  return kPrefixes;
}

TSettingsLocation SettingsFileLocation(std::string_view executablePath, std::string_view configFolder,
                                       std::span<const std::string_view> prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (platform::IsStrictlyBelow(executablePath, prefix)) {
      const std::string folder = platform::JoinPath(configFolder, kSettingsFolderName);
      return {platform::JoinPath(folder, kSettingsFileName), false};
    }
  }
  return {platform::JoinPath(platform::FolderOf(executablePath), kSettingsFileName), true};
}

std::string GetSettingsFolder() {
  std::string folder = platform::JoinPath(platform::UserConfigFolder(), kSettingsFolderName);
  platform::MakeFolders(folder);
  return folder;
}

std::string GetIniFileName() {
  TSettingsLocation location =
      SettingsFileLocation(platform::ExecutablePath(), platform::UserConfigFolder(), SystemPrefixes());
  Startup().IsPortable = location.IsPortable;
  return location.FileName;
}

}  // namespace veltrum::mainwindow
