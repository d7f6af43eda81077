// DoFormLocalisation: the window in the interface language, its captions (WindowCaptions.h)
// and what it shows made again from its state.
#include <QDate>
#include <QLabel>
#include <QLocale>

#include "localisation/TextCatalog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/ScanRun.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/WindowCaptions.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/RecordText.h"

namespace veltrum::mainwindow {
namespace {

// The build date, "yyyy/mm/dd" with the locale's date separator.
QString BuildDateText() {
  const QDate built = QLocale::c().toDate(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
  const QString shortFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
  QChar separator = QLatin1Char('/');
  for (const QChar c : shortFormat) {
    if (!c.isLetter() && !c.isSpace()) {
      separator = c;
      break;
    }
  }
  return built.toString(QStringLiteral("yyyy/MM/dd")).replace(QLatin1Char('/'), separator);
}

}  // namespace

void TfrmVeltrumMain::DoFormLocalisation(bool refreshTargets) {
  const l10n::TTextCatalogInstance* catalogue = l10n::DefaultCatalogInstance();
  datesLocale_ = formatting::DateLocale(catalogue ? catalogue->GetCurrentLanguage() : QString());
  aboutVersionDate->setText(T("Version date:") + QLatin1Char(' ') + BuildDateText());
  SetCaptions(*this, FileListPercentTitle());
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

// The file list's percentages are of the scan root: a drive, or a folder.
QString TfrmVeltrumMain::FileListPercentTitle() const {
  if (!scanRun_->PercentOfFolder()) return T("Percent of Drive");
  // xgettext:no-c-format
  return T("% of Folder");
}

}  // namespace veltrum::mainwindow
