// DoFormLocalisation: the window in the interface language, its captions (WindowCaptions.h)
// and what it shows made again from its state.
#include <QDate>
#include <QLabel>
#include <QLocale>

#include "localisation/TextCatalog.h"
#include "mainwindow/FileListColumns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/WindowCaptions.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/RecordText.h"

namespace veltrum::mainwindow {
namespace {

// The build date in the language's short form, with the whole year ("14.12.2026").
QString BuildDateText(const QLocale& locale) {
  const QDate built = QLocale::c().toDate(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
  QString format = locale.dateFormat(QLocale::ShortFormat);
  if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return locale.toString(built, format);
}

}  // namespace

void TfrmVeltrumMain::DoFormLocalisation(bool refreshTargets) {
  const l10n::TTextCatalogInstance* catalogue = l10n::DefaultCatalogInstance();
  datesLocale_ =
      formatting::DateLocale(catalogue ? catalogue->GetCurrentLanguage() : QString(), QLocale::system());
  // The chosen language's numbers and dates everywhere, in Qt's own dialogs too.
  QLocale::setDefault(datesLocale_);
  aboutVersionDate->setText(T("Version date:") + QLatin1Char(' ') + BuildDateText(datesLocale_));
  SetCaptions(*this, FileListPercentTitle(results_.PercentOfFolder));
  if (!refreshTargets) {
    // The window as it starts, or with no target: nothing done, nothing measured.
    StatusLine().Show([] { return T("Ready..."); });
    for (QLabel* value : {lblDrive, lblDriveSerial, lblTotalSpace, lblSpaceUsed, lblSpaceUsedPerc, lblSpaceFree,
                          lblSpaceFreePerc}) {
      value->setText(T("n/a"));
    }
    return;
  }
  // A language switch: the same window in the new words. The target list rebuilds its
  // fixed entries keeping the selection; what the window shows is made again from its
  // state, so the target, the figures, the status and the views stay as they were.
  RefreshDriveList();
  StatusLine().Refresh();
  UpdateDriveInfo();
  Views().UpdateStatusTexts();
}

}  // namespace veltrum::mainwindow
