// The pickers the scan command opens (a folder, a dump file, a CSV file): file dialogs
// unless a test installed answers, so no test ever waits on a modal window.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace veltrum::mainwindow {

struct TScanPickers {
  // The picked folder; empty when cancelled. start: an existing folder to begin in.
  std::function<QString(QWidget* parent, const QString& caption, const QString& start)> SelectFolder;
  // The picked file; empty when cancelled. start: the folder to begin in.
  std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>
      OpenFile;
};

TScanPickers& ScanPickers();
// Installs pickers; empty members fall back to the file dialogs.
void SetScanPickers(TScanPickers pickers);

}  // namespace veltrum::mainwindow
