#include "mainwindow/droppedfiles/DroppedFiles.h"

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/toolkit/NativePath.h"
#include "scan/ScanSourceChoice.h"

namespace veltrum::mainwindow {

DroppedFileKind KindOfDroppedName(const QString& path) {
  // ASCII letters only, as the scan tells a dump or an export by its name.
  const std::u16string units = path.toStdU16String();
  if (platform::EndsWithIgnoringAsciiCase(units, ".mft")) return DroppedFileKind::MftDump;
  if (scan::IsCsvExportName(units)) return DroppedFileKind::CsvFile;
  return DroppedFileKind::None;
}

DropDecision DecideDrop(const QList<QUrl>& urls, bool busy) {
  if (busy || urls.isEmpty() || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  const DroppedFileKind kind = KindOfDroppedName(path);
  if (kind == DroppedFileKind::None) return {};
  // A folder named "x.csv" is no export; the scan would only fail on it.
  if (platform::KindOf(platform::NativePath(path)) == platform::FileKind::Folder) return {};
  return {kind, path};
}

}  // namespace veltrum::mainwindow
