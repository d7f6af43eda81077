// DoFormLocalisation: every user-visible text of the main window through Translate.
// The English texts are the designed captions, so an English interface keeps them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "localisation/TextCatalog.h"
#include "mainwindow/FileListColumns.h"
#include "mainwindow/LanguageList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/MainWindowRules.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/ViewHeader.h"
#include "mainwindow/formatting/RecordText.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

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
  SetCaptionsOfMenus();
  SetCaptionsOfPanels();
  SetCaptionsOfPages();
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

void TfrmVeltrumMain::SetCaptionsOfMenus() {
  fileMenu->setTitle(T("File"));
  optionsMenu->setTitle(T("Options"));
  actScan->setText(T("Scan"));
  actOpen->setText(T("Open file or folder"));
  actProperties->setText(T("Properties"));
  actSelectMFT->setText(T("Select MFT"));
  newInstanceItem->setText(T("New Instance"));
  actExplorerHere->setText(T("Open in File Manager"));
  actCommandPromptHere->setText(T("Open Terminal Here"));
  actCopyPath->setText(T("Copy Path"));
  actDeleteRecycle->setText(T("Move to Trash"));
  actDeleteNoRecycle->setText(T("Delete (No undelete possible)"));
  dumpFileTableItem->setText(T("Dump MFT File"));
  exitItem->setText(T("Exit"));
  actDisplayDynamic->setText(T("Display Dynamic values"));
  actDisplayBytes->setText(T("Display Byte values"));
  actDisplayKB->setText(T("Display KB values"));
  actDisplayMB->setText(T("Display MB values"));
  actDisplayGB->setText(T("Display GB values"));
  actDisplayTB->setText(DisplayTbCaption(T("Display TB values"), QStringLiteral("Display TB values"),
                                         actDisplayGB->text()));
  actWindowsContextMenu->setText(T("Folder context menu"));
  actRunAsAdmin->setText(T("Always Run as root"));
  const QString& code = Startup().InterfaceLanguage;
  actLanguage->setText(LanguageCaption(T("Language"), code, GetLanguageOwnName(code.trimmed())));
  actCheckForUpdates->setText(T("Check for updates"));
  actCheckForUpdatesNow->setText(T("Check for updates now"));
  actShowTreemap->setText(T("Show Treemap"));
  actShowFileTypes->setText(T("Show File Types"));
  actResetTreeExpansion->setText(T("Reset tree expansion"));
  actSelectParent->setText(T("Select Parent"));
  actReselectChild->setText(T("Reselect Child"));
  actSelectFolder->setText(T("Select Folder") + QStringLiteral("..."));
  actSelectMultiple->setText(T("Select Multiple") + QStringLiteral("..."));
  actShowAllocatedSize->setText(T("Show Allocated Size on Treemap"));
  actAutoScan->setText(T("Auto scan after making selection"));
  actZoom->setText(T("Zoom Treemap"));
  actUnzoom->setText(T("Unzoom Treemap"));
  actShowFreeSpace->setText(T("Show Free Space on Treemap"));
  actExportTreemap->setText(T("Save Treemap Image as .png file"));
  actExportVisible->setText(T("Copy file and size info to clipboard"));
  actExport->setText(T("Export to CSV file") + QStringLiteral("..."));
  actExportFileTypes->setText(T("Export File Types to CSV file") + QStringLiteral("..."));
  actSetColors->setText(T("Colors") + QStringLiteral("..."));
  actSelectCSV->setText(T("Select CSV file") + QStringLiteral("..."));
  sbResetTreeExpansion->setToolTip(actResetTreeExpansion->text());
  sbUnzoom->setToolTip(actUnzoom->text());
  actShowTreemapFilenames->setText(T("Show Folder and File Names on Treemap"));
  mnuExtSelect->setText(T("Select"));
}

void TfrmVeltrumMain::SetCaptionsOfPanels() {
  actRestartAsAdmin->setText(T("Restart as root"));
  btnRestart->setText(actRestartAsAdmin->text());
  lblWarning->setText(
      T("Veltrum needs root rights to read this NTFS drive's device directly, which scans it at high speed and "
        "reaches all its files and folders. Click \"Restart as root\" to restart Veltrum with them."));
  cbDontShowWarning->setText(T("Don't show this again"));
  btnViewUpdate->setText(T("View Update"));
  btnDismiss->setText(T("Dismiss"));
  lblSelect->setText(T("Select:"));
  btnScan->setText(T("Scan"));
  btnCancel->setText(T("Cancel"));
  lblSelection->setText(T("Selection:"));
  lblTotal_Space->setText(T("Total Space:"));
  lblSpace_Used->setText(T("Space Used:"));
  lblSpace_Free->setText(T("Space Free:"));
}

void TfrmVeltrumMain::SetCaptionsOfPages() {
  pageTabs->setTabText(pageTabs->indexOf(tsTree), T("Tree View"));
  CaptionColumns(*vst, T);
  pageTabs->setTabText(pageTabs->indexOf(tsFiles), T("File View"));
  lblFileSearchFilter->setText(T("File Search Filter:"));
  btnClear->setText(T("Clear"));
  rbMatchFilename->setText(T("Match file name only"));
  rbMatchFilename->setToolTip(T("(Fast)"));
  rbMatchPath->setText(T("Match entire path"));
  rbMatchPath->setToolTip(T("(Warning: can be slow!)"));
  lblMaxFilesToDisplay->setText(T("Max files to display:"));
  cbMaxFiles->setToolTip(T("(Selecting ALL can be very slow!)"));
  if (cbMaxFiles->count() > 0) cbMaxFiles->setItemText(0, T("ALL"));
  CaptionColumns(*vstFiles, T);
  vstFiles->SetColumnText(list_column::Percent, FileListPercentTitle());
  pageTabs->setTabText(pageTabs->indexOf(tsAbout), T("About"));
  lblWhatIsVeltrum->setText(T("What is Veltrum?"));
  lblPara1->setText(T("Veltrum shows where the space on your drives has gone: every folder sorted by size, the "
                      "largest files, the space per file type and a treemap of it all.") +
                    QLatin1Char(' ') + T("A whole drive is usually scanned in seconds."));
  lblPara2->setText(T("WARNING: Take care not to remove any files that are required for the correct operation of "
                      "your computer! "));
  lblWhatMakes->setText(T("What makes Veltrum so fast?"));
  lblPara3->setText(T("On NTFS drives Veltrum reads the master file table directly instead of asking for every "
                      "folder in turn.") +
                    QLatin1Char(' ') + T("This needs read access to the drive's device."));
  lblPara4->setText(T("Folders, other drives, network shares, portable devices, saved MFT dumps and CSV files "
                      "written by an earlier export can be scanned as well."));
  CaptionColumns(*vstExt, T);
  cbShowFolders->setText(T("Folders"));
}

// The file list's percentages are of the scan root: a drive, or a folder.
QString TfrmVeltrumMain::FileListPercentTitle() const {
  if (!percentOfFolder_) return T("Percent of Drive");
  // xgettext:no-c-format
  return T("% of Folder");
}

}  // namespace veltrum::mainwindow
