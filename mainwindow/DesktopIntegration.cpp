#include "mainwindow/DesktopIntegration.h"

#include <QFile>

#include "platform/Folders.h"
#include "scan/DebugLog.h"

namespace veltrum::mainwindow {

std::vector<std::string> DesktopIntegrationFiles(const std::string& dataFolder) {
  return {platform::JoinPath(dataFolder, "applications/veltrum-folder.desktop"),
          platform::JoinPath(dataFolder, "applications/veltrum-mft.desktop"),
          platform::JoinPath(dataFolder, "mime/packages/veltrum-mft.xml")};
}

void RegisterExplorerMenu(bool install) {
  if (install) return;  // installing comes with the desktop-integration command
  for (const std::string& file : DesktopIntegrationFiles(platform::UserDataFolder())) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(file));
    if (QFile::exists(name) && !QFile::remove(name)) scan::DebugLog("Could not remove " + file);
  }
}

}  // namespace veltrum::mainwindow
