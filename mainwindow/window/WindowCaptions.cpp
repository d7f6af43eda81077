#include "mainwindow/window/WindowCaptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/window/ActionTable.h"
#include "mainwindow/window/LanguageList.h"

namespace veltrum::mainwindow {
namespace {

void SetCaptionsOfMenus(TMainWindowControls& c) {
  c.fileMenu->setTitle(T("File"));
  c.optionsMenu->setTitle(T("Options"));
  for (const TActionEntry& entry : ActionEntries()) (c.*entry.Member)->setText(ActionCaption(entry, T));
  // Two captions say more than their row: TB as the translation says GB, the language
  // command the language chosen.
  c.actDisplayTB->setText(
      DisplayTbCaption(c.actDisplayTB->text(), QStringLiteral("Display TB values"), c.actDisplayGB->text()));
  const QString& code = Startup().InterfaceLanguage;
  c.actLanguage->setText(LanguageCaption(T("Language"), code, GetLanguageOwnName(code.trimmed())));
  c.newInstanceItem->setText(T("New Instance"));
  c.dumpFileTableItem->setText(T("Dump MFT File"));
  c.exitItem->setText(T("Exit"));
  c.sbResetTreeExpansion->setToolTip(c.actResetTreeExpansion->text());
  c.sbUnzoom->setToolTip(c.actUnzoom->text());
  c.mnuExtSelect->setText(T("Select"));
}

void SetCaptionsOfPanels(TMainWindowControls& c) {
  c.btnRestart->setText(c.actRestartAsAdmin->text());
  c.lblWarning->setText(
      T("Veltrum needs root rights to read this NTFS drive's device directly, which scans it at high speed and "
        "reaches all its files and folders. Click \"Restart as root\" to restart Veltrum with them."));
  c.cbDontShowWarning->setText(T("Don't show this again"));
  c.btnViewUpdate->setText(T("View Update"));
  c.btnDismiss->setText(T("Dismiss"));
  c.lblSelect->setText(T("Select:"));
  c.btnScan->setText(T("Scan"));
  c.btnCancel->setText(T("Cancel"));
  c.lblSelection->setText(T("Selection:"));
  c.lblTotal_Space->setText(T("Total Space:"));
  c.lblSpace_Used->setText(T("Space Used:"));
  c.lblSpace_Free->setText(T("Space Free:"));
}

void SetCaptionsOfPages(TMainWindowControls& c, const QString& percentTitle) {
  c.pageTabs->setTabText(c.pageTabs->indexOf(c.tsTree), T("Tree View"));
  CaptionColumns(*c.vst, T);
  c.pageTabs->setTabText(c.pageTabs->indexOf(c.tsFiles), T("File View"));
  c.lblFileSearchFilter->setText(T("File Search Filter:"));
  c.btnClear->setText(T("Clear"));
  c.rbMatchFilename->setText(T("Match file name only"));
  c.rbMatchFilename->setToolTip(T("(Fast)"));
  c.rbMatchPath->setText(T("Match entire path"));
  c.rbMatchPath->setToolTip(T("(Warning: can be slow!)"));
  c.lblMaxFilesToDisplay->setText(T("Max files to display:"));
  c.cbMaxFiles->setToolTip(T("(Selecting ALL can be very slow!)"));
  // The limits in the language's digits ("1.000" in German), "ALL" in its words.
  const std::vector<TMaxFilesItem> limits = MaxFilesItems(QLocale());
  for (int i = 0; i < c.cbMaxFiles->count() && i < static_cast<int>(limits.size()); ++i) {
    const TMaxFilesItem& limit = limits[static_cast<std::size_t>(i)];
    c.cbMaxFiles->setItemText(i, limit.Limit == 0 ? T("ALL") : limit.Text);
  }
  CaptionColumns(*c.vstFiles, T);
  c.vstFiles->SetColumnText(list_column::Percent, percentTitle);
  c.pageTabs->setTabText(c.pageTabs->indexOf(c.tsAbout), T("About"));
  c.lblWhatIsVeltrum->setText(T("What is Veltrum?"));
  c.lblPara1->setText(T("Veltrum shows where the space on your drives has gone: every folder sorted by size, the "
                      "largest files, the space per file type and a treemap of it all.") +
                    QLatin1Char(' ') + T("A whole drive is usually scanned in seconds."));
  c.lblPara2->setText(T("WARNING: Take care not to remove any files that are required for the correct operation of "
                      "your computer! "));
  c.lblWhatMakes->setText(T("What makes Veltrum so fast?"));
  c.lblPara3->setText(T("On NTFS drives Veltrum reads the master file table directly instead of asking for every "
                      "folder in turn.") +
                    QLatin1Char(' ') + T("This needs read access to the drive's device."));
  c.lblPara4->setText(T("Folders, other drives, network shares, portable devices, saved MFT dumps and CSV files "
                      "written by an earlier export can be scanned as well."));
  CaptionColumns(*c.vstExt, T);
  c.cbShowFolders->setText(T("Folders"));
}

}  // namespace

void SetCaptions(TMainWindowControls& controls, const QString& fileListPercentTitle) {
  SetCaptionsOfMenus(controls);
  SetCaptionsOfPanels(controls);
  SetCaptionsOfPages(controls, fileListPercentTitle);
}

}  // namespace veltrum::mainwindow
