#include "mainwindow/SettingsLocation.h"

#include <array>

#include "mainwindow/StartupValues.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace veltrum::mainwindow {
namespace {

bool IsBelow(std::string_view path, std::string_view prefix) {
  while (prefix.size() > 1 && prefix.back() == '/') prefix.remove_suffix(1);
  return path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix &&
         path[prefix.size()] == '/';
}

std::string_view FolderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace

std::span<const std::string_view> SystemPrefixes() {
  static constexpr std::array<std::string_view, 2> kPrefixes{"/usr", "/opt"};
  return kPrefixes;
}

TSettingsLocation SettingsFileLocation(std::string_view executablePath, std::string_view configFolder,
                                       std::span<const std::string_view> prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (IsBelow(executablePath, prefix)) {
      const std::string folder = platform::JoinPath(configFolder, kSettingsFolderName);
      return {platform::JoinPath(folder, kSettingsFileName), false};
    }
  }
  return {platform::JoinPath(FolderOf(executablePath), kSettingsFileName), true};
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
