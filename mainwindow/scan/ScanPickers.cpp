#include "mainwindow/scan/ScanPickers.h"

#include <QFileDialog>

namespace veltrum::mainwindow {

namespace {
TScanPickers DialogPickers() {
  TScanPickers pickers;
  pickers.SelectFolder = [](QWidget* parent, const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, caption, start);
  };
  pickers.OpenFile = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
  };
  return pickers;
}

TScanPickers& Installed() {
  static TScanPickers pickers = DialogPickers();
  return pickers;
}
}  // namespace

TScanPickers& ScanPickers() { return Installed(); }

void SetScanPickers(TScanPickers pickers) {
  TScanPickers fallback = DialogPickers();
  if (!pickers.SelectFolder) pickers.SelectFolder = fallback.SelectFolder;
  if (!pickers.OpenFile) pickers.OpenFile = fallback.OpenFile;
  Installed() = std::move(pickers);
}

}  // namespace veltrum::mainwindow
