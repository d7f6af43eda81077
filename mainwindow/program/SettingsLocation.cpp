#include "mainwindow/program/SettingsLocation.h"

#include <array>

#include "mainwindow/shared/StartupValues.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/pure/PathParts.h"

namespace veltrum::mainwindow {

std::span<const std::string_view> SystemPrefixes() {
  static constexpr std::array<std::string_view, 2> kPrefixes{"/usr", "/opt"};
  return kPrefixes;
}

TSettingsLocation SettingsFileLocation(std::string_view executablePath, std::string_view configFolder,
                                       std::span<const std::string_view> prefixes,
                                       const std::function<bool(const std::string&)>& mayWriteFolder) {
  const std::string userFile =
      platform::JoinPath(platform::JoinPath(configFolder, kSettingsFolderName), kSettingsFileName);
  for (const std::string_view prefix : prefixes) {
    if (platform::IsStrictlyBelow(executablePath, prefix)) return {userFile, {}};
  }
  // The store replaces its file through a temporary file beside it: the folder itself
  // must be writable, a writable file in it is not enough.
  std::string folder(platform::FolderOf(executablePath));
  if (mayWriteFolder(folder)) return {platform::JoinPath(folder, kSettingsFileName), {}, true};
  return {userFile, std::move(folder)};
}

std::string GetSettingsFolder() {
  std::string folder = platform::JoinPath(platform::UserConfigFolder(), kSettingsFolderName);
  platform::MakeFolders(folder);
  return folder;
}

std::string GetIniFileName() {
  TSettingsLocation location = SettingsFileLocation(platform::ExecutablePath(), platform::UserConfigFolder(),
                                                    SystemPrefixes(), platform::MayWriteFolder);
  // Told once: the first time the settings go to the user's folder instead.
  const bool firstMove = !location.UnwritableFolder.empty() && platform::KindOf(location.FileName) == platform::FileKind::Missing;
  if (firstMove) Startup().SettingsNotice = {location.UnwritableFolder, location.FileName};
  Startup().IsPortable = location.Portable;
  return location.FileName;
}

}  // namespace veltrum::mainwindow
