// Which dropped file becomes the scan target. Only the first dropped item counts; it
// must be a local file (a file: URL) named ".mft" (an MFT dump) or ".csv" (a CSV
// export), without regard to case, and no folder. A drop while the window is busy
// (scan, tree loading, list building, treemap drawing, dump) is ignored. The window
// then selects the matching target entry and starts the scan kDropScanDelayMs later,
// after the drop has returned to its source.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace veltrum::mainwindow {

inline constexpr int kDropScanDelayMs = 10;

// The scan-target entries a dropped file selects (their target-type tags).
enum class DroppedFileKind { None = 0, MftDump = 3, CsvFile = 4 };

// By the name alone: the extension after the last "." of the last path part.
DroppedFileKind KindOfDroppedName(const QString& path);

struct DropDecision {
  DroppedFileKind kind = DroppedFileKind::None;
  QString path;  // the local file to scan
  bool Accepted() const { return kind != DroppedFileKind::None; }
};

// What a drop of `urls` does while the window is `busy` or not.
DropDecision DecideDrop(const QList<QUrl>& urls, bool busy);

}  // namespace veltrum::mainwindow
