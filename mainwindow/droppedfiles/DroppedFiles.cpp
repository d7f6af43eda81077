#include "mainwindow/droppedfiles/DroppedFiles.h"

#include "platform/Files.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::mainwindow {

std::optional<scan::TScanTargetType> KindOfDroppedName(const QString& path) {
  return scan::ListingTypeOfName(path.toStdU16String());
}

DropDecision DecideDrop(const QList<QUrl>& urls, bool busy) {
  if (busy || urls.isEmpty() || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  const std::optional<scan::TScanTargetType> kind = KindOfDroppedName(path);
  if (!kind) return {};
  // A folder named "x.csv" is no export; the scan would only fail on it.
  if (platform::KindOf(platform::NativePath(path)) == platform::FileKind::Folder) return {};
  return {kind, path};
}

}  // namespace veltrum::mainwindow
