// Which dropped file becomes the scan target. Only the first dropped item counts; it
// must be a local file (a file: URL) that a listing file's name tells (scan::
// ListingTypeOfName: ".mft" a table dump, ".csv" a CSV export, without regard to case),
// and no folder. A drop while the window is busy
// (scan, tree loading, list building, treemap drawing, dump) is ignored. The window
// then selects the matching target entry and starts the scan kDropScanDelayMs later,
// after the drop has returned to its source.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include "scan/ScanTargetType.h"

namespace veltrum::mainwindow {

inline constexpr int kDropScanDelayMs = 10;

// The kind of target entry a dropped file selects, by the name of its last path part
// alone; nothing for a name no listing file has.
std::optional<scan::TScanTargetType> KindOfDroppedName(const QString& path);

struct DropDecision {
  std::optional<scan::TScanTargetType> kind;  // the entry it selects
  QString path;                               // the local file to scan
  bool Accepted() const { return kind.has_value(); }
};

// What a drop of `urls` does while the window is `busy` or not.
DropDecision DecideDrop(const QList<QUrl>& urls, bool busy);

}  // namespace veltrum::mainwindow
