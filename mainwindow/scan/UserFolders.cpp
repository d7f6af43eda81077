#include "mainwindow/scan/UserFolders.h"

#include "mainwindow/fileops/FileCommands.h"
#include "storage/VlAppIniStorage.h"

#include <algorithm>

namespace veltrum::mainwindow {

namespace {
constexpr std::u16string_view kSection = u"CustomFolders";
constexpr std::u16string_view kCountKey = u"CustomFolders\\NumCustomFolders";
std::u16string FolderKey(int n) { return u"CustomFolders\\CustomFolder" + QString::number(n).toStdU16String(); }
}  // namespace

std::vector<QString> ReadUserFolders(storage::TVlAppIniFileStorage& store) {
  std::vector<QString> folders;
  // The count as the file's own reader takes it: a value that is no number is none.
  const int count = store.IniFile().ReadInteger(kSection, u"NumCustomFolders", 0);
  for (int n = 1; n <= count; ++n) {
    const std::u16string value = store.ReadString(FolderKey(n), u"");
    if (!value.empty()) folders.push_back(QString::fromStdU16String(value));
  }
  return folders;
}

void WriteUserFolders(storage::TVlAppIniFileStorage& store, std::span<const QString> folders) {
  store.IniFile().EraseSection(kSection);
  int n = 0;
  for (const QString& folder : folders) store.WriteString(FolderKey(++n), folder.toStdU16String());
  store.WriteInteger(kCountKey, n);
}

QString ContainmentKey(const TScanTarget& target) {
  QString key = target.Type == DT_DEVICE ? target.Device : PathFromNative(target.RootPath);
  // A device path ("Phone\Storage\DCIM") lies inside its device's entry ("Phone").
  if (target.Type == DT_USERFOLDER && !key.startsWith(QLatin1Char('/'))) key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!key.endsWith(QLatin1Char('/'))) key += QLatin1Char('/');
  return key;
}

std::optional<std::pair<std::size_t, std::size_t>> FindContainedTarget(std::span<const TScanTarget> ticked,
                                                                       std::span<const std::string> mountPoints) {
  std::vector<QString> mountKeys;
  for (const std::string& mountPoint : mountPoints) mountKeys.push_back(ContainmentKey({DT_DRIVE, mountPoint, {}, {}}));
  for (const TScanTarget& target : ticked) {
    if (scan::IsMountEntryType(target.Type)) mountKeys.push_back(ContainmentKey(target));
  }
  // A scan of outer stops at a mount point below its root; inner at or below one is not read.
  auto mountedBetween = [&](const QString& outer, const QString& inner) {
    return std::any_of(mountKeys.begin(), mountKeys.end(), [&](const QString& mount) {
      return mount.size() > outer.size() && inner.startsWith(mount);
    });
  };
  for (std::size_t a = 0; a < ticked.size(); ++a) {
    const QString inner = ContainmentKey(ticked[a]);
    for (std::size_t b = 0; b < ticked.size(); ++b) {
      if (a == b) continue;
      const QString outer = ContainmentKey(ticked[b]);
      if (inner.startsWith(outer) && !mountedBetween(outer, inner)) return std::pair{a, b};
    }
  }
  return std::nullopt;
}

}  // namespace veltrum::mainwindow
