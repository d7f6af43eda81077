#include "mainwindow/export/ExportSeams.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/shared/StartupValues.h"
#include "platform/Files.h"

namespace veltrum::mainwindow {

TExportSeams DesktopExportSeams() {
  TExportSeams seams;
  seams.ChooseSaveFile = [](QWidget* parent, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), suggested, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };
  seams.SetClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  seams.CanReadVolume = [](const std::string& device) {
    return IsRunningAsAdmin(true, Startup().Switches) && platform::IsReadable(device);
  };
  return seams;
}

}  // namespace veltrum::mainwindow
