#include "mainwindow/droppedfiles/DroppedFiles.h"

#include "platform/AsciiText.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "scan/ScanSourceChoice.h"

namespace veltrum::mainwindow {

DroppedFileKind KindOfDroppedName(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return DroppedFileKind::None;
  // ASCII letters only, as the scan tells a dump or an export by its name.
  const std::u16string extension = name.mid(dot).toStdU16String();
  if (platform::EqualsIgnoringAsciiCase(extension, ".mft")) return DroppedFileKind::MftDump;
  if (scan::IsCsvExportName(extension)) return DroppedFileKind::CsvFile;
  return DroppedFileKind::None;
}

DropDecision DecideDrop(const QList<QUrl>& urls, bool busy) {
  if (busy || urls.isEmpty() || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  const DroppedFileKind kind = KindOfDroppedName(path);
  if (kind == DroppedFileKind::None) return {};
  // A folder named "x.csv" is no export; the scan would only fail on it.
  if (platform::KindOf(platform::EncodeFileName(path.toStdU16String())) == platform::FileKind::Folder) return {};
  return {kind, path};
}

}  // namespace veltrum::mainwindow
