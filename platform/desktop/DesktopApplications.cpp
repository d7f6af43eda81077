#include "platform/desktop/DesktopApplications.h"

#include <QMimeDatabase>

#include <algorithm>

#include "platform/DebugLog.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::platform {
namespace {

// The type and every type it derives from, the type itself first.
std::vector<std::string> TypeWithAncestors(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(PathFromNative(path));
  std::vector<std::string> names{type.name().toStdString()};
  for (const QString& ancestor : type.allAncestors()) names.push_back(ancestor.toStdString());
  return names;
}

std::vector<std::string> ApplicationIdsForItem(const std::string& path, const MimeAppsIndex& index) {
  std::vector<std::string> ids;
  for (const std::string& type : TypeWithAncestors(path)) {
    for (std::string& id : index.ApplicationIdsFor(type)) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
    }
  }
  return ids;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::string MimeTypeOfItem(const std::string& path) { return TypeWithAncestors(path).front(); }

std::vector<DesktopEntry> ApplicationsForItems(const std::vector<std::string>& paths, const MimeAppsIndex& index) {
  if (paths.empty()) return {};
  std::vector<std::string> ids = ApplicationIdsForItem(paths.front(), index);
  for (std::size_t i = 1; i < paths.size() && !ids.empty(); ++i) {
    const std::vector<std::string> offered = ApplicationIdsForItem(paths[i], index);
    std::erase_if(ids, [&](const std::string& id) { return !Contains(offered, id); });
  }
  std::vector<DesktopEntry> applications;
  for (const std::string& id : ids) {
    const auto path = index.DesktopFilePath(id);
    if (!path) continue;
    auto entry = ReadDesktopEntry(*path, id);
    if (!entry || entry->hidden || entry->type != "Application" || entry->exec.empty()) continue;
    applications.push_back(std::move(*entry));
  }
  return applications;
}

bool LaunchApplication(const DesktopEntry& application, const std::vector<std::string>& paths, Launcher& launcher) {
  const auto commands = ExpandExecLine(application, paths);
  if (commands.empty()) {
    DebugLog("The Exec line of " + application.id + " cannot be used: " + application.exec);
    return false;
  }
  bool allStarted = true;
  for (const auto& command : commands) allStarted = launcher.StartProgram(command, {}) && allStarted;
  return allStarted;
}

}  // namespace veltrum::platform
